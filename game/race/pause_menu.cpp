/*
 * Funnels the back key, application pause and focus loss into Pause and Resume, where paused_
 * makes repeated calls harmless.
 */
#include "game/race/pause_menu.h"

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "game/race/game_over.h"

ENGINE_COMPONENT(PauseMenu);
ENGINE_BIND_METHOD(PauseMenu, Pause);
ENGINE_BIND_METHOD(PauseMenu, Resume);

PauseMenu::~PauseMenu() = default;

bool PauseMenu::RaceOver() const { return gameOver && gameOver->RacePaid(); }

void PauseMenu::OnBackPressed() {
    if (paused_) Resume();
    else Pause();
}

void PauseMenu::OnApplicationPause(bool pause) {
    // Coming back does not resume: the race waits behind the panel for the player.
    if (pause) Pause();
}

void PauseMenu::OnApplicationFocus(bool focused) {
    if (!focused) Pause();
}

void PauseMenu::Pause() {
    // Losing the focus and being paused may both arrive; the second changes nothing.
    if (paused_ || RaceOver()) return;
    paused_ = true;
    engine::Time::SetTimeScale(0.0f);
    if (pausePanel) pausePanel->SetActive(true);
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    engine::Time::SetTimeScale(1.0f);
    if (pausePanel) pausePanel->SetActive(false);
}
