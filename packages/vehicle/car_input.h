#pragma once
// CarInput: what a driver asks of a car for the coming physics steps. Written by whoever drives
// the car (the player controls, the computer driver, the automation's autodrive) and read by the
// car controller in its fixed step, so every driver goes through the same driving model.

namespace vehicle {

struct CarInput {
    float throttle = 0.0f;   // 0..1, drive forward
    float brake = 0.0f;      // 0..1, brake; held at a standstill it drives backwards
    float steer = 0.0f;      // -1 full left .. 1 full right
    bool handbrake = false;  // locks the rear wheels
    bool boost = false;      // extra drive while the boost reserve lasts

    bool operator==(const CarInput&) const = default;
};

}  // namespace vehicle
