#pragma once
// Laps: the checkpoints of a race level in track order (index 0 is the start and finish line),
// the number of laps to drive and the player's lap display. Checkpoint volumes report each pass
// here; a lap counts when a racer crosses the line with every checkpoint of the lap passed in
// order. It also keeps the race clock, which starts when the cars are released.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

class RacerLaps;

class Laps : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> checkPoints;
    int32_t maxLaps = 2;
    engine::Ref<engine::Text> lapsText;

    template <class F> void Fields(F&& f) {
        f("checkPoints", checkPoints);
        f("maxLaps", maxLaps);
        f("lapsText", lapsText);
    }

    Laps() = default;
    Laps(const Laps&) = default;
    ~Laps() override;

    // Shows lap 1 from the start, before the first counted lap.
    void Start() override;

    // Routes a pass of the checkpoint col by a racer. A transform that is not one of checkPoints,
    // or a checkpoint reached out of order, is ignored.
    void Triggered(engine::Transform& col, RacerLaps& racerLaps);

    // " 2  / 3": one blank, the lap, two blanks, a slash, a blank, the laps to drive.
    static std::string LapText(int32_t lap, int32_t maxLaps);

    // The race clock: started when the cars are released ("GO"). Until then it counts from the
    // level's load, so a race started without a countdown still has times.
    void StartClock();
    // Seconds of game time since the clock started.
    double RaceTime() const;

private:
    double clockStart_ = 0.0;  // Time::TimeSinceLevelLoad at "GO"
};
