#pragma once
// CarReset: the race's reset button and key (the "reset" control binding, R unless the controls
// file moves it). It puts the player's car, when stuck or overturned, back on
// the route a few metres behind its progress. Only while the car can be driven (not before "GO",
// not after the finish), and at most once per cooldown so that it cannot be used to skip ahead
// or to stop the car dead for free.

#include "engine/core/component.h"

class CarReset : public engine::Component {
public:
    float metresBehind = 5.0f;
    float cooldown = 3.0f;  // seconds of game time between resets

    template <class F> void Fields(F&& f) {
        f("metresBehind", metresBehind);
        f("cooldown", cooldown);
    }

    CarReset() = default;
    CarReset(const CarReset&) = default;
    ~CarReset() override;

    void Update() override;

    // Bound to the reset button; true when the car was moved.
    bool ResetPlayerCar();

private:
    double lastReset_ = -1e9;  // Time::TimeSinceLevelLoad of the last reset
};
