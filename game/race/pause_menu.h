#pragma once
// PauseMenu: pauses a race. The back key (Escape) or the game losing the focus stops game time
// and shows the pause panel; the back key again or Resume goes on. The panel's other buttons
// (restart, garage) load a scene, which sets the time scale back to 1. Once the race has ended
// (the results panel is up) there is nothing to pause.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/shell/mobile_behaviour.h"

class GameOver;

class PauseMenu : public MobileBehaviour {
public:
    engine::Ref<engine::SceneObject> pausePanel;
    engine::Ref<::GameOver> gameOver;

    template <class F> void Fields(F&& f) {
        f("pausePanel", pausePanel);
        f("gameOver", gameOver);
    }

    PauseMenu() = default;
    PauseMenu(const PauseMenu&) = default;
    ~PauseMenu() override;

    void OnBackPressed() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationFocus(bool focused) override;

    // Bound to the panel's buttons.
    void Pause();
    void Resume();

    bool Paused() const { return paused_; }

private:
    bool RaceOver() const;

    bool paused_ = false;
};
