#include "packages/vehicle/car_controller.h"

#include "engine/core/component_registry.h"

namespace vehicle {

CarController::~CarController() = default;

void CarController::Awake() {
    if (engineRunning_ && engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

void CarController::KillEngine() {
    engineRunning_ = false;
    engineRPM = 0.0f;
    boostInput = 0.0f;
}

void CarController::StartEngine() {
    engineRunning_ = true;
    if (engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

std::vector<WheelCollider*> CarController::FrontWheels() const {
    std::vector<WheelCollider*> wheels;
    for (const auto* wheel : {&frontRightWheel, &frontLeftWheel})
        if (WheelCollider* w = wheel->Get()) wheels.push_back(w);
    return wheels;
}

std::vector<WheelCollider*> CarController::RearWheels() const {
    std::vector<WheelCollider*> wheels;
    for (const auto* wheel : {&rearRightWheel, &rearLeftWheel})
        if (WheelCollider* w = wheel->Get()) wheels.push_back(w);
    return wheels;
}

ENGINE_COMPONENT(vehicle::CarController);
ENGINE_BIND_METHOD(vehicle::CarController, KillEngine);
ENGINE_BIND_METHOD(vehicle::CarController, StartEngine);

}  // namespace vehicle
