/*
 * Checks a reported pass against the track order, hands a valid one to the racer's own lap record
 * and, for the player, plays the sound that fits the outcome.
 */
#include "game/race/laps.h"

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "game/audio/race_sounds.h"
#include "game/race/racer_laps.h"

ENGINE_COMPONENT(Laps);

Laps::~Laps() = default;

void Laps::Start() {
    if (lapsText) lapsText->text = LapText(1, maxLaps);
}

std::string Laps::LapText(int32_t lap, int32_t maxLaps) {
    return " " + std::to_string(lap) + "  / " + std::to_string(maxLaps);
}

void Laps::Triggered(engine::Transform& col, RacerLaps& racerLaps) {
    size_t cpNum = 0;
    while (cpNum < checkPoints.size() && checkPoints[cpNum].Get() != &col) ++cpNum;
    if (cpNum == checkPoints.size()) return;

    if (racerLaps.cpPassed.size() != checkPoints.size()) racerLaps.SizeForCheckpoints(checkPoints.size());
    // Read before the pass is handed on: CheckpointZeroPassed may raise currentLap, and the choice
    // of sound needs both values.
    const int32_t lapBefore = racerLaps.currentLap;
    bool inOrder = false;
    if (cpNum == 0) {
        // The line has no order test here; the racer's flags decide whether the lap counts.
        racerLaps.CheckpointZeroPassed(col, maxLaps, lapsText);
    } else if (racerLaps.lastCheckpoint && racerLaps.lastCheckpoint.Get() == checkPoints[cpNum - 1].Get()) {
        // After checkpoint 1, a pass of 3 changes nothing and lastCheckpoint stays at 1.
        racerLaps.CheckpointNonZeroPassed(col, static_cast<int32_t>(cpNum));
        inOrder = true;
    }
    if (racerLaps.IsPlayer())
        RaceSounds::Play(RaceSounds::MomentOfPass(static_cast<int>(cpNum), inOrder, lapBefore, racerLaps.currentLap, maxLaps));
}

void Laps::StartClock() { clockStart_ = engine::Time::TimeSinceLevelLoad(); }

double Laps::RaceTime() const { return engine::Time::TimeSinceLevelLoad() - clockStart_; }
