#pragma once
// CarController: the driving values of one car, in one place: what the engine and brakes can do,
// the limits the tuning and the race set-up scale, and the state the driving model keeps up to
// date (speed, revs, brake and reverse flags that the lamps follow).
//
// Authored values come from the car's content and are changed by the tuning controller and the
// level spawner; the state values are written by the driving model (and read by the dashboard,
// the camera blur and the lamps). Units: torque N·m, speed km/h, revs per minute, time seconds.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "packages/vehicle/car_rigidbody.h"
#include "packages/vehicle/wheel_collider.h"

namespace vehicle {

class CarController : public engine::Component {
public:
    // ---- authored --------------------------------------------------------------------------
    bool canControl = true;             // the player (or the computer driver) may drive it
    float engineTorque = 300.0f;        // N·m at the wheels in first gear
    float engineInertia = 0.3f;         // how slowly the revs follow the throttle, 0..1
    float brakeTorque = 2000.0f;        // N·m per braked wheel
    float maxSpeed = 200.0f;            // km/h
    float downForce = 50.0f;            // N per km/h of speed pressing the car down
    float minEngineRPM = 800.0f;        // idle revs
    float maxEngineRPM = 7000.0f;       // rev limit
    float gearShiftingDelay = 0.25f;    // seconds without drive while a gear changes
    bool useExhaustFlame = false;       // flames from the exhaust when boosting or shifting
    float maxEngineSoundPitch = 1.5f;   // pitch of the engine sound at the rev limit
    engine::Ref<WheelCollider> frontRightWheel;
    engine::Ref<WheelCollider> frontLeftWheel;
    engine::Ref<WheelCollider> rearRightWheel;
    engine::Ref<WheelCollider> rearLeftWheel;

    // ---- state, written by the driving model ----------------------------------------------
    float speed = 0.0f;       // km/h, never negative
    float engineRPM = 0.0f;   // revs now, minEngineRPM..maxEngineRPM while running
    float boostInput = 0.0f;  // 0 none .. values above 1 while the boost is held
    bool braking = false;     // brake applied: brake lamps light up
    bool reversing = false;   // backing up: reverse lamps light up

    template <class F> void Fields(F&& f) {
        f("canControl", canControl);
        f("engineTorque", engineTorque);
        f("engineInertia", engineInertia);
        f("brakeTorque", brakeTorque);
        f("maxSpeed", maxSpeed);
        f("downForce", downForce);
        f("minEngineRPM", minEngineRPM);
        f("maxEngineRPM", maxEngineRPM);
        f("gearShiftingDelay", gearShiftingDelay);
        f("useExhaustFlame", useExhaustFlame);
        f("maxEngineSoundPitch", maxEngineSoundPitch);
        f("frontRightWheel", frontRightWheel);
        f("frontLeftWheel", frontLeftWheel);
        f("rearRightWheel", rearRightWheel);
        f("rearLeftWheel", rearLeftWheel);
    }

    CarController() = default;
    CarController(const CarController&) = default;
    ~CarController() override;

    // Stops the engine: no drive, no boost, revs fall to 0 (a finished racer rolls out).
    void KillEngine();
    // Starts it again at idle revs.
    void StartEngine();
    bool engineRunning() const { return engineRunning_; }

    // The rigid body on the same object, or nullptr.
    CarRigidbody* rigidbody() const { return GetComponent<CarRigidbody>(); }
    // The wheels that exist, front right then front left (and rear right then rear left).
    std::vector<WheelCollider*> FrontWheels() const;
    std::vector<WheelCollider*> RearWheels() const;

    void Awake() override;

private:
    bool engineRunning_ = true;
};

}  // namespace vehicle
