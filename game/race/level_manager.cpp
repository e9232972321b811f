/*
 * Turns stored progress into the state of the level-select screen and starts the chosen level.
 * Refresh reads the entries once at Start, while OpenNew and ResetPrefs only write entries, so
 * their effect shows at the next Refresh. LoadLevel needs none of these entries: it goes by scene
 * name alone.
 */
#include "game/race/level_manager.h"

#include <string>

#include "engine/content/scene_file.h"
#include "engine/content/scene_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "game/shell/scene_loader.h"

ENGINE_COMPONENT(LevelManager);
ENGINE_BIND_METHOD(LevelManager, OpenNew);
ENGINE_BIND_METHOD(LevelManager, ResetPrefs);
ENGINE_BIND_METHOD(LevelManager, Refresh);
ENGINE_BIND_METHOD(LevelManager, LoadLevel);

namespace {
constexpr const char* LOG = "race";
constexpr const char* SESSION_KEY = "SessionNumber";

std::string Key(const char* prefix, size_t number) { return prefix + std::to_string(number); }
}  // namespace

LevelManager::~LevelManager() = default;

void LevelManager::Start() { Refresh(); }

// This pass only switches objects off, so calling it again does not bring back a button that an
// earlier call hid.
void LevelManager::Refresh() {
    // A stored session count opens the levels up to it. Nothing counts sessions up, so only
    // an entry written elsewhere (or by an earlier version) has an effect.
    switch (engine::Prefs::GetInt(SESSION_KEY, 0)) {
        // The session entry is handled ahead of the button loop, so a level it opens keeps its
        // button in this same pass.
        case 4: engine::Prefs::SetInt("OpenLevel3", 1); break;
        case 3: engine::Prefs::SetInt("OpenLevel2", 1); break;
        case 2: engine::Prefs::SetInt("OpenLevel1", 1); break;
        default: break;
    }

    for (size_t i = 0; i < buttons.size(); ++i) {
        // Level 0 has no button in the list, hence the shift by one: buttons[0] depends on
        // "OpenLevel1". Trophies and badges below use their index unshifted.
        if (buttons[i] && engine::Prefs::GetInt(Key("OpenLevel", i + 1), 0) == 0) buttons[i]->SetActive(false);
    }

    for (size_t i = 0; i < trophyImages.size(); ++i) {
        if (!trophyImages[i]) continue;
        const int32_t trophy = engine::Prefs::GetInt(Key("Trophy", i), 0);
        if (trophy == 0) {
            trophyImages[i]->gameObject().SetActive(false);
        } else if (trophy >= 1 && trophy <= 3) {
            // Trophy 3 takes trophySprite[2]. If the list is too short the image keeps its
            // authored picture, and the warning is logged once per component, not once per level.
            const size_t sprite = static_cast<size_t>(trophy - 1);
            if (sprite < trophySprite.size()) {
                trophyImages[i]->sprite = trophySprite[sprite];
            } else if (!spritesReported_) {
                spritesReported_ = true;
                engine::Log::WarningFormat(LOG, "{0} has no trophy picture for trophy {1}", name(), trophy);
            }
        }
        // Any other value leaves the image as authored.
    }

    for (size_t j = 0; j < newMap.size(); ++j) {
        if (newMap[j] && engine::Prefs::GetInt(Key("NewMap", j), 0) == 1) newMap[j]->SetActive(false);
    }
}

void LevelManager::OpenNew(int id) {
    if (id < 0) {
        engine::Log::WarningFormat(LOG, "No level {0} to mark as opened", id);
        return;
    }
    engine::Prefs::SetInt("NewMap" + std::to_string(id), 1);
}

void LevelManager::ResetPrefs() {
    // Cleared along with the levels, or the next Refresh would open a level again from the stored
    // count.
    engine::Prefs::SetInt(SESSION_KEY, 0);
    for (size_t i = 1; i <= buttons.size(); ++i) engine::Prefs::SetInt(Key("OpenLevel", i), 0);
    // The first-completion record goes too, or a level finished before the reset could never
    // open the next button again. Levels are 0 .. the number of buttons.
    engine::Prefs::SetInt("NewLevel", 0);
    for (size_t level = 0; level <= buttons.size(); ++level) engine::Prefs::SetInt(Key("FirstPlay", level), 0);
}

void LevelManager::LoadLevel(int id) {
    const std::string scene = LevelSceneName(id);
    // The index is checked before any loading starts, so a missing scene leaves the current one
    // running.
    const int index = engine::BuildList::IndexOf(scene);
    if (index < 0) {
        engine::Log::ErrorFormat(LOG, "Level {0} cannot start: the build has no scene {1}", id, scene);
        return;
    }
    // A scene without a SceneLoader still starts the level, by a direct load.
    if (SceneLoader* loader = gameObject().scene().FindObjectOfType<SceneLoader>()) loader->LoadScene(index);
    else engine::SceneManager::LoadScene(index);
}
