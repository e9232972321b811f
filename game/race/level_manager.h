#pragma once
// LevelManager: the level-select screen. On its first frame it hides the level buttons that are
// still locked, shows the best trophy won on each level and hides the new-map badge of every
// level the player has opened. Everything it reads is a preference entry the race end writes.
//
// Button i of `buttons` opens level i + 1 and shows once "OpenLevel{i+1}" is 1; level 0 has a
// button of its own outside the list, always there, so that a fresh install can start a race.
//
// Preference entries (integers): "OpenLevel{0}" (1 = open), "Trophy{0}" (0 none, 1..3, 3 best),
// "NewMap{0}" (1 = opened, badge hidden), "SessionNumber".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"

class LevelManager : public engine::Component {
public:
    // The scene name of level {0}.
    static std::string LevelSceneName(int id) { return "Level" + std::to_string(id); }

    std::vector<std::shared_ptr<engine::Sprite>> trophySprite;  // [0] trophy 1 .. [2] trophy 3
    std::vector<engine::Ref<engine::Image>> trophyImages;       // per level, from 0
    std::vector<engine::Ref<engine::SceneObject>> buttons;      // button i opens level i + 1
    std::vector<engine::Ref<engine::SceneObject>> newMap;       // badge per level, from 0

    template <class F> void Fields(F&& f) {
        f("trophySprite", trophySprite);
        f("trophyImages", trophyImages);
        f("buttons", buttons);
        f("newMap", newMap);
    }

    LevelManager() = default;
    LevelManager(const LevelManager&) = default;
    ~LevelManager() override;

    void Start() override;

    // Reads the entries and sets the buttons, trophies and badges (run on the first frame).
    void Refresh();
    // Bound to a level button: the level's badge goes for good.
    void OpenNew(int id);
    // Bound to a level button: loads the scene "Level{id}" behind the scene's loading panel. The
    // level is found by name, so the build list's order is free; a level missing from the build
    // is logged and the screen stays.
    void LoadLevel(int id);
    // Bound to a button: locks the levels again so that they open anew by racing. Trophies and
    // badges stay.
    void ResetPrefs();

private:
    bool spritesReported_ = false;
};
