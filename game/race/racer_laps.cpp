/*
 * Keeps one racer's checkpoint flags and lap number, fed by Laps::Triggered, which has already
 * checked the order. A full set of flags at the line counts a lap, and the lap after the last one
 * leads to Completed. For the player that shows the results panel and has Rank settle the final
 * position.
 */
#include "game/race/racer_laps.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"
#include "game/race/game_over.h"
#include "game/race/laps.h"
#include "game/race/rank.h"
#include "packages/vehicle/car_ai_control.h"
#include "packages/vehicle/car_controller.h"

ENGINE_COMPONENT(RacerLaps);

RacerLaps::~RacerLaps() = default;

void RacerLaps::Start() {
    currentLap = 1;
    isPlayer = GetComponent<vehicle::CarAIControl>() == nullptr;
    if (Laps* laps = gameObject().scene().FindObjectOfType<Laps>(true)) SizeForCheckpoints(laps->checkPoints.size());
}

void RacerLaps::SizeForCheckpoints(size_t count) {
    // With an unchanged count the flags survive, so a call in mid-lap loses no progress.
    if (cpPassed.size() == count) return;
    cpPassed.assign(count, false);
}

void RacerLaps::ResetCpPass() { std::fill(cpPassed.begin(), cpPassed.end(), false); }

bool RacerLaps::AllCpPassed() const {
    return std::all_of(cpPassed.begin(), cpPassed.end(), [](bool passed) { return passed; });
}

void RacerLaps::CheckpointNonZeroPassed(engine::Transform& col, int32_t cpNum) {
    lastCheckpoint = &col;
    if (cpNum >= 0 && static_cast<size_t>(cpNum) < cpPassed.size()) cpPassed[static_cast<size_t>(cpNum)] = true;
}

void RacerLaps::CheckpointZeroPassed(engine::Transform& col, int32_t maxLaps, engine::Ref<engine::Text> lapsText) {
    lastCheckpoint = &col;
    // The first crossing after the start finds the other flags clear and counts nothing. With four
    // checkpoints, passing 1, 2 and 3 and then the line again takes currentLap from 1 to 2.
    if (AllCpPassed()) {
        ++currentLap;
        Laps* laps = gameObject().scene().FindObjectOfType<Laps>(true);
        // Stored before Completed runs, so the list already holds the final lap when the race
        // ends.
        lapEndTimes_.push_back(laps ? laps->RaceTime() : 0.0);
        // The display changes before the finish test: at the finish it reads maxLaps + 1.
        if (isPlayer && lapsText) lapsText->text = oneSpace + std::to_string(currentLap) + backSlash + std::to_string(maxLaps);
        // With maxLaps 2 this is true at currentLap 3. The equality makes the finish happen once,
        // even if the car crosses the line again later.
        if (currentLap == maxLaps + 1) Completed();
        ResetCpPass();
    }
    // Must follow the reset: this crossing also opens the next lap, and with flag 0 cleared the
    // next crossing would not count.
    if (!cpPassed.empty()) cpPassed[0] = true;
}

void RacerLaps::Completed() {
    if (auto* car = GetComponent<vehicle::CarController>()) {
        car->canControl = false;
        car->KillEngine();
    }
    // An opponent's finish stops only its own car; the race goes on.
    if (!isPlayer) return;
    engine::Scene& scene = gameObject().scene();
    if (auto* gameOver = scene.FindObjectOfType<GameOver>(true); gameOver && gameOver->gameOverGui)
        gameOver->gameOverGui->SetActive(true);
    if (auto* rank = scene.FindObjectOfType<Rank>(true)) rank->GameOver();
}
