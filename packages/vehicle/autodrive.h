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

// The player's car of the running scene: the first car controller that is not a computer driver.
CarController* FindPlayerCar(engine::Runtime& runtime);
// Turns autodrive on or off for the player's car; "" on success, else what is missing.
std::string SetAutodrive(engine::Runtime& runtime, bool on);

}  // namespace vehicle
