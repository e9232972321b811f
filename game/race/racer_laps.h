#pragma once
// RacerLaps: the lap count of one racer car (the player's and every opponent's). One flag per
// checkpoint of the level records the checkpoints passed in this lap; crossing the line with all
// of them set counts the lap. After the last lap the car stops and, for the player, the race
// ends.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

class RacerLaps : public engine::Component {
public:
    // One flag per checkpoint. Four until the racer learns the level's checkpoint count, which
    // sizes it (at the racer's first frame, and at a pass should the count differ).
    std::vector<bool> cpPassed = std::vector<bool>(4, false);
    int32_t currentLap = 1;
    engine::Ref<engine::Transform> lastCheckpoint;

    template <class F> void Fields(F&& f) {
        f("cpPassed", cpPassed);
        f("currentLap", currentLap);
        f("lastCheckpoint", lastCheckpoint);
    }

    RacerLaps() = default;
    RacerLaps(const RacerLaps&) = default;
    ~RacerLaps() override;

    void Start() override;

    void ResetCpPass();
    // True when every flag is set (no flags count as all set).
    bool AllCpPassed() const;
    void CheckpointZeroPassed(engine::Transform& col, int32_t maxLaps, engine::Ref<engine::Text> lapsText);
    void CheckpointNonZeroPassed(engine::Transform& col, int32_t cpNum);
    // The last lap is done: the car stops; the player's finish ends the race.
    void Completed();

    // Gives cpPassed one flag per checkpoint; the flags start clear when the count changes.
    void SizeForCheckpoints(size_t count);

    // The player's car is the one without a computer driver.
    bool IsPlayer() const { return isPlayer; }
    // Race-clock seconds at which each counted lap ended, first lap first.
    const std::vector<double>& LapEndTimes() const { return lapEndTimes_; }

private:
    bool isPlayer = false;
    std::string oneSpace = " ";
    std::string twoSpace = "  ";
    std::string threeSpace = "  ";
    std::string backSlash = "  / ";
    std::vector<double> lapEndTimes_;
};
