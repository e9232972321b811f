#include <gtest/gtest.h>

#include "packages/vehicle/autodrive.h"
#include "packages/vehicle/car_input.h"

namespace {

using vehicle::AutodriveStep;
using vehicle::CarInput;
using vehicle::Unstick;

constexpr float DT = 1.0f / 50.0f;

// Steps autodrive `seconds` long with the same law and speed; returns the last input.
CarInput Drive(Unstick& u, CarInput law, float speedKmh, float seconds, bool canDrive = true) {
    CarInput last;
    for (int i = 0; i < static_cast<int>(seconds / DT + 0.5f); ++i)
        last = AutodriveStep(law, speedKmh, canDrive, DT, u);
    return last;
}

// A car pinned in a jam (a pushed traffic car against a wall) must back out rather than push
// forever: the race would never end.
TEST(AutodriveUnstick, BacksOutOfAJamWithTheWheelsTurnedAwayThenDrivesOnAgain) {
    const CarInput law{.throttle = 1.0f, .steer = 0.4f};
    Unstick u;
    EXPECT_EQ(Drive(u, law, 1.0f, 1.9f), law) << "a short stop is not a jam";

    const CarInput backing = Drive(u, law, 1.0f, 0.2f);
    EXPECT_EQ(backing.throttle, 0.0f);
    EXPECT_EQ(backing.brake, 1.0f) << "a held brake at a standstill drives backwards";
    EXPECT_EQ(backing.steer, -1.0f) << "reversing with the wheels turned away swings the nose round";

    EXPECT_EQ(Drive(u, law, 1.0f, 1.2f).brake, 1.0f) << "still backing out";
    EXPECT_EQ(Drive(u, law, 1.0f, 0.5f), law) << "then the law drives again";
}

TEST(AutodriveUnstick, MovingWaitingOrCoastingIsNeverAJam) {
    struct Case {
        const char* what;
        CarInput law;
        float speedKmh;
        bool canDrive;
    } cases[] = {
        {"driving along", {.throttle = 1.0f}, 40.0f, true},
        {"waiting for the start", {.throttle = 1.0f}, 0.0f, false},
        {"braking to a stop on purpose", {.brake = 1.0f}, 0.0f, true},
    };
    for (const Case& c : cases) {
        Unstick u;
        EXPECT_EQ(Drive(u, c.law, c.speedKmh, 10.0f, c.canDrive), c.law) << c.what;
    }
}

}  // namespace
