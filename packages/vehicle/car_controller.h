#pragma once
// CarController: drives one car. Whoever drives (the player controls, the computer driver, the
// automation's autodrive) writes `input`; every fixed step the controller turns it into engine
// force, brakes and steering on a raycast vehicle built on the car's CarRigidbody, and updates
// the state that the dashboard, the camera blur, the lamps and the engine sound read.
//
// The driving model, as a player expects it:
// - Engine and gearbox: `engineTorque` is the engine's torque at its peak (N·m); a five-speed
//   gearbox multiplies it at the wheels. The final drive is chosen from `maxSpeed`, the wheel
//   radius and `maxEngineRPM` so that top gear reaches the rev limit just above the top speed.
//   Gears change up near the rev limit and down when the revs drop, and every change takes
//   `gearShiftingDelay` seconds without drive.
// - Torque curve: full torque at 65% of the rev limit, less towards idle and the limiter.
// - Top speed: drive fades out over the last 2 km/h below `maxSpeed` (more while boosting).
// - Brakes: `brakeTorque` N·m on each wheel. Brake held at a standstill backs up (reverse up to
//   REVERSE_SPEED km/h); throttle while rolling backwards brakes.
// - Steering: full lock (`maxSteerAngle`) at walking pace, narrowing with speed down to
//   `highSpeedSteerAngle` at top speed, so the car stays stable at speed and turns when slow.
// - Handbrake: locks the rear wheels and lets them slide.
// - Boost: while held and the reserve lasts, `boostTorque` times the drive and a top speed
//   raised by `boostSpeed`; the reserve (`boostDuration` seconds) refills over
//   `boostRefillTime` seconds while not boosting.
// - Downforce: `downForce` newtons per km/h of speed, pressing the body down at its centre of
//   mass. Linear in speed (not square like real air) on purpose: the grip gained is gentle at
//   low speed and never runs away at top speed. The default 50 N per km/h equals a 1.3 t
//   car's weight at 250 km/h: there, the tyres grip about twice as hard as standing still.
// - Air drag and rolling resistance so a car lets off and coasts down.
// - `canControl` cleared: input is ignored; with the engine running the brakes are held (a car
//   waiting for the start), with the engine killed it rolls out freely (a finished racer).
//
// Units: torque N·m, speed km/h, revs per minute, time seconds, angles degrees.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "packages/vehicle/car_input.h"
#include "packages/vehicle/car_rigidbody.h"
#include "packages/vehicle/wheel_collider.h"

namespace engine {
class RaycastVehicle;
}

namespace vehicle {

class CarController : public engine::Component {
public:
    enum class DriveType { RearWheels = 0, FrontWheels = 1, AllWheels = 2 };

    static constexpr int GEAR_COUNT = 5;
    static constexpr float REVERSE_SPEED = 30.0f;  // km/h

    // ---- authored --------------------------------------------------------------------------
    bool canControl = true;             // the player (or the computer driver) may drive it
    float engineTorque = 300.0f;        // N·m of the engine at its peak
    float engineInertia = 0.3f;         // how slowly the revs follow, 0 at once .. 1 never
    float brakeTorque = 2000.0f;        // N·m per braked wheel
    float maxSpeed = 200.0f;            // km/h
    float downForce = 50.0f;            // N per km/h of speed pressing the car down
    float minEngineRPM = 800.0f;        // idle revs
    float maxEngineRPM = 7000.0f;       // rev limit
    float gearShiftingDelay = 0.25f;    // seconds without drive while a gear changes
    bool useExhaustFlame = false;       // flames from the exhaust when boosting or shifting
    float maxEngineSoundPitch = 1.5f;   // pitch of the engine sound at the rev limit
    float minEngineSoundPitch = 0.6f;   // pitch at idle
    DriveType driveType = DriveType::RearWheels;
    float maxSteerAngle = 32.0f;        // degrees of steering at walking pace
    float highSpeedSteerAngle = 7.0f;   // degrees at top speed
    float steerSpeed = 160.0f;          // degrees per second the steering turns
    float boostTorque = 1.6f;           // drive multiplied while boosting
    float boostSpeed = 25.0f;           // km/h above maxSpeed while boosting
    float boostDuration = 3.0f;         // seconds of boost in a full reserve
    float boostRefillTime = 8.0f;       // seconds to refill an empty reserve
    engine::Ref<WheelCollider> frontRightWheel;
    engine::Ref<WheelCollider> frontLeftWheel;
    engine::Ref<WheelCollider> rearRightWheel;
    engine::Ref<WheelCollider> rearLeftWheel;
    engine::Ref<engine::AudioSource> engineSound;  // pitch follows the revs; may be none

    // ---- input, written by the driver before the fixed step ---------------------------------
    CarInput input;
    // When set, called at the start of every fixed step to write `input` (the automation's
    // autodrive); it takes the place of whoever else writes the input. Not copied.
    std::function<void(CarController&)> autopilot;

    // ---- state, written by the driving model ----------------------------------------------
    float speed = 0.0f;       // km/h, never negative
    float engineRPM = 0.0f;   // revs now, minEngineRPM..maxEngineRPM while running
    float boostInput = 0.0f;  // 0 none; 2 while the boost is held and the reserve lasts
    bool braking = false;     // brake applied: brake lamps light up
    bool reversing = false;   // backing up: reverse lamps light up
    int gear = 1;             // 1..GEAR_COUNT forward, -1 reverse
    float boostReserve = 1.0f;  // 0 empty .. 1 full
    bool shifting = false;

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
        f("minEngineSoundPitch", minEngineSoundPitch);
        f("driveType", driveType);
        f("maxSteerAngle", maxSteerAngle);
        f("highSpeedSteerAngle", highSpeedSteerAngle);
        f("steerSpeed", steerSpeed);
        f("boostTorque", boostTorque);
        f("boostSpeed", boostSpeed);
        f("boostDuration", boostDuration);
        f("boostRefillTime", boostRefillTime);
        f("frontRightWheel", frontRightWheel);
        f("frontLeftWheel", frontLeftWheel);
        f("rearRightWheel", rearRightWheel);
        f("rearLeftWheel", rearLeftWheel);
        f("engineSound", engineSound);
    }

    CarController();
    // The copy drives its own vehicle, built when it starts.
    CarController(const CarController& other);
    ~CarController() override;

    // Stops the engine: no drive, no boost, revs fall to 0 (a finished racer rolls out).
    void KillEngine();
    // Starts it again at idle revs.
    void StartEngine();
    bool engineRunning() const { return engineRunning_; }

    // The rigid body on the same object, or nullptr.
    CarRigidbody* rigidbody() const;
    // The wheels that exist, front right then front left (and rear right then rear left).
    std::vector<WheelCollider*> FrontWheels() const;
    std::vector<WheelCollider*> RearWheels() const;

    // Signed speed along the car's nose, km/h (negative backing up).
    float ForwardSpeed() const { return forwardSpeed_; }
    // The steering angle the car allows at its present speed, degrees.
    float SteerLimit() const;
    // True once the raycast vehicle is built and driving.
    bool driving() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

private:
    struct WheelSlot {
        engine::Ref<WheelCollider> wheel;
        bool front = false;
        float builtDistance = -1, builtStiffness = -1, builtDamping = -1, builtRebound = -1;
        // The wheel's spin in radians as last read (bit pattern) and the degrees made from it:
        // a frame without a physics step reads the same spin again.
        bool spinKnown = false;
        uint32_t spinRadiansBits = 0;
        float spinDegrees = 0.0f;
        // What the wheel's engine force, brake, grip and steering were last set to on the vehicle
        // (bit patterns; none before the first step): the vehicle keeps them from step to step,
        // so only a change is handed on.
        bool controlsSet = false;
        uint32_t forceBits = 0, brakeBits = 0, gripBits = 0, steerBits = 0;
    };
    bool BuildVehicle();
    void Drive(float dt);
    float GearTopSpeed(int g) const;  // km/h at the rev limit in gear g
    void UpdateGearing();

    std::unique_ptr<engine::RaycastVehicle> vehicle_;
    std::vector<WheelSlot> slots_;
    // The rigid body last found on the object: the first one alive in component order, which it
    // stays while it lives (components only join at the end). Not copied.
    mutable engine::Ref<CarRigidbody> body_;
    // The values the final drive was last worked out from (bit patterns): it follows them when
    // the tuning or the race set-up changes the top speed or the rev limit.
    bool gearingKnown_ = false;
    uint32_t gearingTopBits_ = 0, gearingRevBits_ = 0, gearingRadiusBits_ = 0;
    std::array<float, GEAR_COUNT> gearTopSpeeds_{};  // km/h at the rev limit in each gear
    bool engineRunning_ = true;
    bool buildFailed_ = false;
    bool boostSpent_ = false;    // emptied while held: off until let go
    float steer_ = 0.0f;          // degrees now
    float shiftTimer_ = 0.0f;     // seconds left of a gear change
    float forwardSpeed_ = 0.0f;   // km/h, signed
    float finalDrive_ = 3.5f;
    float wheelRadius_ = 0.35f;
};

}  // namespace vehicle
