#pragma once
// Autodrive: the player's car driven by the computer driver's steering law along the scene's
// road path, through the car's input (no computer driver is added, so the car stays the
// player's). Used by the automation's `autodrive on|off`.

#include <string>

namespace engine {
class Runtime;
}

namespace vehicle {

class CarController;
struct CarInput;

// Autodrive's memory of a jam: how long the car has been going nowhere, and the reversing left.
struct Unstick {
    float stuckFor = 0.0f;
    float backingOut = 0.0f;  // seconds of reversing left
    float steer = 0.0f;       // the steering held while reversing
};

// What autodrive asks of the car this step: the driving law's input, or, when the car has been
// asking to drive without moving for a while, a short reverse with the wheels turned away.
CarInput AutodriveStep(CarInput law, float speedKmh, bool canDrive, float dt, Unstick& unstick);

// The player's car of the running scene: the first car controller that is not a computer driver.
CarController* FindPlayerCar(engine::Runtime& runtime);
// Turns autodrive on or off for the player's car; "" on success, else what is missing.
std::string SetAutodrive(engine::Runtime& runtime, bool on);

}  // namespace vehicle
