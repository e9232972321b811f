/*
 * Turns a driver's input into forces on a raycast vehicle, once per physics step. BuildVehicle
 * makes the vehicle from the authored wheels and keeps one slot per usable wheel, in the vehicle's
 * own wheel order, so a slot's index addresses the same wheel in both. FixedUpdate builds the
 * vehicle when it is missing, then Drive works from speed through direction, gear, revs, boost and
 * force to the wheel controls; each stage reads what the earlier ones left. Update runs per frame
 * and only carries results out, to the wheel models and the engine sound.
 */
#include "packages/vehicle/car_controller.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/raycast_vehicle.h"

namespace vehicle {

namespace {
constexpr const char* LOG = "vehicle";

constexpr float KMH_PER_MS = 3.6f;
constexpr float PI = 3.14159265358979f;
// About 9.55: multiply rad/s by it for rpm, divide rpm by it for rad/s.
constexpr float RPM_PER_RADS = 60.0f / (2.0f * PI);
// Gear ratios, first to fifth (the final drive comes on top).
constexpr std::array<float, CarController::GEAR_COUNT> GEAR_RATIOS{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};
// Positive like the forward ratios; Drive negates the finished force instead, so revs and torque
// need no sign handling.
constexpr float REVERSE_RATIO = 3.0f;
// Top gear reaches the rev limit this much above the top speed, so the limiter, not the revs,
// sets the top speed.
constexpr float TOP_GEAR_MARGIN = 1.05f;
// The two shift points lie well apart so the gearbox does not hunt. With a top speed of 200 km/h
// first gear ends at 58.5 km/h: it shifts up above 53.8 and comes back from second only below
// 29.3.
constexpr float UPSHIFT_REVS = 0.92f;    // of the rev limit
constexpr float DOWNSHIFT_REVS = 0.5f;   // of the rev limit, in the next lower gear
constexpr float AIR_DRAG = 0.35f;        // N per (m/s)², half density × drag area
constexpr float ROLLING_RESISTANCE = 0.012f;  // of the weight
constexpr float GRAVITY = 9.81f;
constexpr float HANDBRAKE_GRIP = 0.55f;  // of the rear tyres' grip while the handbrake slides them

// Full torque at 65% of the rev limit, 45% at standstill revs, 84% at the limiter.
float TorqueCurve(float revFraction) {
    const float x = std::clamp(revFraction, 0.0f, 1.0f);
    const float d = (x - 0.65f) / 0.65f;
    return 1.0f - 0.55f * d * d;
}

}  // namespace

CarController::CarController() = default;

// Written out by hand: a new setting must be added here or copies lose it. The vehicle, wheel
// slots, cached body and running state (gear, revs, timers) are left at their defaults, so a copy
// builds a vehicle of its own rather than sharing one.
CarController::CarController(const CarController& other)
    : engine::Component(other), canControl(other.canControl), engineTorque(other.engineTorque),
      engineInertia(other.engineInertia), brakeTorque(other.brakeTorque), maxSpeed(other.maxSpeed),
      downForce(other.downForce), minEngineRPM(other.minEngineRPM), maxEngineRPM(other.maxEngineRPM),
      gearShiftingDelay(other.gearShiftingDelay), useExhaustFlame(other.useExhaustFlame),
      maxEngineSoundPitch(other.maxEngineSoundPitch), minEngineSoundPitch(other.minEngineSoundPitch),
      driveType(other.driveType), maxSteerAngle(other.maxSteerAngle), highSpeedSteerAngle(other.highSpeedSteerAngle),
      steerSpeed(other.steerSpeed), boostTorque(other.boostTorque), boostSpeed(other.boostSpeed),
      boostDuration(other.boostDuration), boostRefillTime(other.boostRefillTime),
      frontRightWheel(other.frontRightWheel), frontLeftWheel(other.frontLeftWheel),
      rearRightWheel(other.rearRightWheel), rearLeftWheel(other.rearLeftWheel), engineSound(other.engineSound),
      input(other.input), engineRunning_(other.engineRunning_) {}

CarController::~CarController() = default;

// A car that begins with its engine on starts at idle revs instead of climbing from zero.
void CarController::Awake() {
    if (engineRunning_ && engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

void CarController::Start() { BuildVehicle(); }

// The slots stay until the next BuildVehicle clears them, so the wheels can still be reached here
// to withdraw the driven flag that Update sets.
void CarController::OnDisable() {
    if (vehicle_) vehicle_->Destroy();
    for (auto& slot : slots_)
        if (WheelCollider* w = slot.wheel.Get()) w->driven = false;
}

// Revs drop to zero at once rather than through the inertia in Drive. The boost reserve is kept.
void CarController::KillEngine() {
    engineRunning_ = false;
    engineRPM = 0.0f;
    boostInput = 0.0f;
}

void CarController::StartEngine() {
    engineRunning_ = true;
    if (engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

// Right before left; a missing wheel is skipped, so the result holds none to two and an index does
// not tell the side.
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

// Looks the body up once and remembers it; while none is found, each call searches again, so a
// body added later is picked up.
CarRigidbody* CarController::rigidbody() const {
    if (CarRigidbody* body = body_.Get()) return body;
    CarRigidbody* body = GetComponent<CarRigidbody>();
    body_ = engine::Ref<CarRigidbody>(body);
    return body;
}

bool CarController::driving() const { return vehicle_ && vehicle_->valid(); }

// In km/h. The gear is clamped to the forward range, so reverse (-1) answers with first gear's
// speed. Means something only after UpdateGearing has run.
float CarController::GearTopSpeed(int g) const { return gearTopSpeeds_[static_cast<size_t>(std::clamp(g, 1, GEAR_COUNT) - 1)]; }

void CarController::UpdateGearing() {
    // From the values as they are now: the race set-up and the tuning change them after a start.
    const uint32_t topBits = std::bit_cast<uint32_t>(maxSpeed), revBits = std::bit_cast<uint32_t>(maxEngineRPM),
                   radiusBits = std::bit_cast<uint32_t>(wheelRadius_);
    // Compared by bits, not by value: a NaN never equals itself and would force the gearing to be
    // worked out again every step.
    if (gearingKnown_ && topBits == gearingTopBits_ && revBits == gearingRevBits_ && radiusBits == gearingRadiusBits_)
        return;
    gearingKnown_ = true;
    gearingTopBits_ = topBits;
    gearingRevBits_ = revBits;
    gearingRadiusBits_ = radiusBits;
    const float top = std::max(10.0f, std::isfinite(maxSpeed) ? maxSpeed : 10.0f);
    const float revLimit = std::max(1000.0f, std::isfinite(maxEngineRPM) ? maxEngineRPM : 1000.0f);
    // The final drive is solved backwards from the top gear. Example: 200 km/h, 7000 rpm and a
    // 0.35 m wheel give 166.7 rad/s at 210 km/h; 733 rad/s of engine over that is 4.40, and
    // divided by the 0.92 of fifth leaves 4.78.
    const float topWheelRads = top * TOP_GEAR_MARGIN / KMH_PER_MS / wheelRadius_;
    finalDrive_ = revLimit / RPM_PER_RADS / topWheelRads / GEAR_RATIOS.back();
    for (size_t i = 0; i < GEAR_RATIOS.size(); ++i) {
        // The speed at which each gear reaches the rev limit. The wheel radius cancels out: the
        // 200 km/h example gives 58.5, 92, 128.8, 168 and 210 km/h.
        const float wheelRads = maxEngineRPM / RPM_PER_RADS / (GEAR_RATIOS[i] * finalDrive_);
        gearTopSpeeds_[i] = wheelRads * wheelRadius_ * KMH_PER_MS;
    }
}

float CarController::SteerLimit() const {
    // The floor keeps the division below away from zero.
    const float top = maxSpeed > 1.0f ? maxSpeed : 1.0f;
    const float t = std::clamp(std::fabs(forwardSpeed_) / top, 0.0f, 1.0f);
    // Narrowing fast at first: most of the lock is gone by half the top speed.
    const float ease = 1.0f - (1.0f - t) * (1.0f - t);
    // Example: 35° at rest and 10° at top speed give 16.25° at half speed, where the ease is 0.75.
    // Backing up narrows the lock in the same way.
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * ease;
}

// Returns true only with a vehicle ready to drive. A failure sets buildFailed_, which keeps the
// error from being logged again and stops FixedUpdate from retrying every step.
bool CarController::BuildVehicle() {
    slots_.clear();
    CarRigidbody* body = rigidbody();
    if (!body) {
        if (!buildFailed_) engine::Log::ErrorFormat(LOG, "{0}: the car has no CarRigidbody; it cannot drive", name());
        buildFailed_ = true;
        return false;
    }
    // Not counted as a failure, so FixedUpdate builds the vehicle once the body stops being
    // kinematic.
    if (body->isKinematic) return false;  // moved by code (garage model, traffic on its path)
    std::vector<engine::VehicleWheelSetup> setups;
    float radiusSum = 0;
    const std::array<std::pair<const engine::Ref<WheelCollider>*, bool>, 4> wheels{
        {{&frontRightWheel, true}, {&frontLeftWheel, true}, {&rearRightWheel, false}, {&rearLeftWheel, false}}};
    for (auto [ref, front] : wheels) {
        WheelCollider* w = ref->Get();
        if (!w) continue;
        if (!w->Valid()) {
            engine::Log::ErrorFormat(LOG, "{0}: wheel {1} has a radius, mass or suspension that is zero, negative "
                                     "or not a number; it is left out", name(), w->name());
            continue;
        }
        engine::VehicleWheelSetup s;
        s.connectionPoint = transform().InverseTransformPoint(w->transform().position());
        s.restLength = w->suspensionDistance;
        s.radius = w->radius;
        s.isFront = front;
        s.suspensionStiffness = w->suspensionStiffness;
        s.dampingCompression = w->suspensionDamping;
        s.dampingRelaxation = w->suspensionRebound;
        s.frictionSlip = w->grip;
        s.maxSuspensionTravel = std::max(0.1f, w->suspensionDistance);
        // 60 kN per wheel up to a tonne, then in proportion to the mass: 90 kN for 1500 kg.
        s.maxSuspensionForce = 60000.0f * std::max(1.0f, body->mass / 1000.0f);
        setups.push_back(s);
        // Pushed together with its setup, and skipped together with it, which keeps the slot and
        // vehicle indices equal. The suspension values are remembered so that Drive can notice a
        // change.
        slots_.push_back({engine::Ref<WheelCollider>(w), front, w->suspensionDistance, w->suspensionStiffness,
                          w->suspensionDamping, w->suspensionRebound});
        radiusSum += w->radius;
    }
    if (setups.empty()) {
        if (!buildFailed_) engine::Log::ErrorFormat(LOG, "{0}: the car has no usable wheels; it cannot drive", name());
        buildFailed_ = true;
        return false;
    }
    // The mean radius serves the gearing and the engine force; brakes use each wheel's own.
    wheelRadius_ = radiusSum / static_cast<float>(setups.size());
    UpdateGearing();
    if (!vehicle_) vehicle_ = std::make_unique<engine::RaycastVehicle>();
    if (!vehicle_->Create(*body, setups)) {
        buildFailed_ = true;
        return false;
    }
    // A sleeping body is left out of the simulation, so a parked car could miss the throttle.
    body->SetNeverSleep(true);
    buildFailed_ = false;
    return true;
}

void CarController::FixedUpdate() {
    // Runs before Drive reads the input, so what it writes there counts in this same step.
    if (autopilot) autopilot(*this);
    if (!driving()) {
        CarRigidbody* body = rigidbody();
        if (buildFailed_ || !body || body->isKinematic) return;
        if (!BuildVehicle()) return;
    }
    Drive(engine::Time::FixedDeltaTime());
}

void CarController::Drive(float dt) {
    CarRigidbody* body = rigidbody();
    // The body can turn kinematic while driving. The vehicle is then given up, and FixedUpdate
    // builds a fresh one when the body is dynamic again.
    if (!body || body->isKinematic) {
        vehicle_->Destroy();
        for (auto& slot : slots_)
            if (WheelCollider* w = slot.wheel.Get()) w->driven = false;
        return;
    }
    // Suspension changes (the tuning's ride height) take effect at once.
    for (size_t i = 0; i < slots_.size(); ++i) {
        WheelSlot& slot = slots_[i];
        const WheelCollider* w = slot.wheel.Get();
        if (!w) continue;
        const bool changed = w->suspensionDistance != slot.builtDistance || w->suspensionStiffness != slot.builtStiffness ||
                             w->suspensionDamping != slot.builtDamping || w->suspensionRebound != slot.builtRebound;
        // Unusable values leave the last good suspension in force; as the built values are not
        // updated, the check repeats until they are valid.
        if (changed && w->Valid()) {
            vehicle_->SetSuspension(static_cast<int>(i), w->suspensionDistance, w->suspensionStiffness,
                                    w->suspensionDamping, w->suspensionRebound);
            slot.builtDistance = w->suspensionDistance;
            slot.builtStiffness = w->suspensionStiffness;
            slot.builtDamping = w->suspensionDamping;
            slot.builtRebound = w->suspensionRebound;
        }
    }

    UpdateGearing();
    // Along the nose only: a bounce or a slide sideways is not speed on the dial.
    const engine::Vector3 v = body->velocity();  // the wheel controls below leave it as it is
    // Signed, negative when rolling backwards; the direction choice below depends on the sign.
    forwardSpeed_ = engine::Vector3::Dot(v, body->rotation() * engine::Vector3::Forward()) * KMH_PER_MS;
    speed = std::fabs(forwardSpeed_);

    // What the driver asks, made safe.
    CarInput in = input;
    // Anything not finite counts as a released control.
    auto unit = [](float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f; };
    in.throttle = unit(in.throttle, 0.0f);
    in.brake = unit(in.brake, 0.0f);
    in.steer = unit(in.steer, -1.0f);
    if (!canControl) in = CarInput{};

    // Drive direction: brake held near a standstill (or already backing up) reverses.
    const bool backing = forwardSpeed_ < -1.0f;
    float throttle = 0, brake = 0;
    bool reverse = false;
    // The brake pedal changes meaning here: at 30 km/h it slows the car, and once the speed is
    // under 0.5 km/h the same held pedal becomes the reverse throttle.
    if (in.brake > 0 && forwardSpeed_ < 0.5f) {
        reverse = true;
        throttle = in.brake;
        if (in.throttle > 0) brake = in.throttle;  // both held: the throttle brakes the backing car
    } else if (in.throttle > 0 && backing) {
        brake = in.throttle;
    } else {
        throttle = in.throttle;
        brake = in.brake;
    }
    // Must follow the direction choice, which would otherwise overwrite it. With the engine off
    // the car is not held and may roll.
    if (!canControl && engineRunning_) brake = 1.0f;  // held at the start line
    if (!engineRunning_) throttle = 0;

    // Gearbox.
    if (shiftTimer_ > 0) shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    if (reverse) {
        // Reverse engages without a shift delay.
        gear = -1;
    } else {
        if (gear < 1) gear = 1;
        // One shift at a time: each must run out before the next, so a sudden speed change walks
        // through the gears.
        if (shiftTimer_ <= 0) {
            if (gear < GEAR_COUNT && speed > GearTopSpeed(gear) * UPSHIFT_REVS) {
                ++gear;
                shiftTimer_ = std::max(0.0f, gearShiftingDelay);
            } else if (gear > 1 && speed < GearTopSpeed(gear - 1) * DOWNSHIFT_REVS) {
                --gear;
                shiftTimer_ = std::max(0.0f, gearShiftingDelay) * 0.5f;
            }
        }
    }
    shifting = shiftTimer_ > 0;

    // Revs: from the wheels in gear, from the throttle while the clutch is out.
    const float ratio = gear < 0 ? REVERSE_RATIO : GEAR_RATIOS[static_cast<size_t>(gear - 1)];
    const float wheelRads = speed / KMH_PER_MS / wheelRadius_;
    // Example with the gearing above: 100 km/h in third gives about 5435 rpm.
    float targetRPM = wheelRads * ratio * finalDrive_ * RPM_PER_RADS;
    // Full throttle lifts the revs at most halfway from idle to the limit: 4000 rpm for 1000 and
    // 7000.
    if (shifting || speed < 3.0f) targetRPM = std::max(targetRPM, minEngineRPM + throttle * (maxEngineRPM - minEngineRPM) * 0.5f);
    // The idle revs must not exceed the limit, since std::clamp needs ordered bounds.
    targetRPM = std::clamp(targetRPM, minEngineRPM, maxEngineRPM);
    if (!engineRunning_) targetRPM = 0;
    // The share of the gap closed per step: inertia 0.5 at a 0.02 s step closes 12%. At inertia 1
    // the revs do not move.
    const float follow = std::clamp((1.0f - std::clamp(engineInertia, 0.0f, 1.0f)) * 12.0f * dt, 0.0f, 1.0f);
    engineRPM += (targetRPM - engineRPM) * follow;

    // Boost: drains while it drives, refills while it does not.
    // Once emptied, the boost waits for the button to be let go before it drives again.
    if (!in.boost) boostSpent_ = false;
    const bool boosting = in.boost && !boostSpent_ && boostReserve > 0 && engineRunning_ && !reverse;
    if (boosting) {
        // The reserve is a fraction, so a 5 s boost loses 0.004 per 0.02 s step. The floor guards
        // against a zero duration.
        boostReserve = std::max(0.0f, boostReserve - dt / std::max(0.1f, boostDuration));
        if (boostReserve <= 0) boostSpent_ = true;
    } else {
        boostReserve = std::min(1.0f, boostReserve + dt / std::max(0.1f, boostRefillTime));
    }
    boostInput = boosting ? 2.0f : 0.0f;

    // Engine force at the wheels.
    const float revFraction = maxEngineRPM > 0 ? engineRPM / maxEngineRPM : 0.0f;
    const float torque = std::isfinite(engineTorque) ? std::max(0.0f, engineTorque) : 0.0f;
    // Uses the smoothed revs, so the torque lags a little behind the wheels.
    float wheelTorque = torque * TorqueCurve(revFraction) * ratio * finalDrive_ * throttle;
    if (boosting) wheelTorque *= boostTorque;
    // No drive while the clutch is out. Reverse is exempt because a forward shift's timer may
    // still be running when it engages.
    if (shifting && !reverse) wheelTorque = 0;
    const float limit = reverse ? REVERSE_SPEED : maxSpeed + (boosting ? boostSpeed : 0.0f);
    // Fades over the last 2 km/h: 199 of 200 leaves half the torque. Above the limit it is zero,
    // never a braking force.
    wheelTorque *= std::clamp((limit - speed) / 2.0f, 0.0f, 1.0f);  // top-speed limiter
    float force = wheelTorque / wheelRadius_;
    if (reverse) force = -force;

    // The car has at most four wheel slots (one per wheel reference).
    std::array<bool, 4> driven{};
    size_t drivenCount = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const bool front = slots_[i].front;
        if (driveType == DriveType::AllWheels || (driveType == DriveType::FrontWheels) == front) {
            driven[i] = true;
            ++drivenCount;
        }
    }
    // Happens when the driven axle has no usable wheel. Every wheel then drives, which also keeps
    // the force split below from dividing by zero.
    if (drivenCount == 0) {
        driven.fill(true);
        drivenCount = slots_.size();
    }

    // Steering, rate-limited and narrowed with speed.
    float targetSteer = in.steer * SteerLimit();
    if (!std::isfinite(targetSteer)) targetSteer = 0;
    const float step = std::isfinite(steerSpeed) ? std::max(0.0f, steerSpeed) * dt : 0.0f;
    // The angle carries over between steps and moves by a bounded amount: 120° per second allows
    // 2.4° in a 0.02 s step.
    steer_ += std::clamp(targetSteer - steer_, -step, step);
    if (!std::isfinite(steer_)) steer_ = 0;
    // Catches a bad value from any factor above before it reaches the physics.
    if (!std::isfinite(force)) force = 0;

    // Torque times the step length; dividing by the wheel radius later makes it an impulse at the
    // tread.
    const float brakeImpulse = std::max(0.0f, std::isfinite(brakeTorque) ? brakeTorque : 0.0f) * dt;
    const float drivenForce = force / static_cast<float>(drivenCount);
    const float brakeWork = brake * brakeImpulse;
    const float handbrakeWork = 4.0f * brakeImpulse;
    // A little rolling resistance on every wheel.
    const float rolling = ROLLING_RESISTANCE * body->mass * GRAVITY * dt * 0.25f;
    const float steerRadians = steer_ * PI / 180.0f;
    engine::RaycastVehicle& vehicle = *vehicle_;
    for (size_t i = 0; i < slots_.size(); ++i) {
        WheelSlot& slot = slots_[i];
        const WheelCollider* w = slot.wheel.Get();
        const float radius = w ? w->radius : wheelRadius_;
        const int index = static_cast<int>(i);
        const float wheelForce = driven[i] ? drivenForce : 0.0f;
        float wheelBrake = brakeWork / radius;
        float grip = w ? w->grip : 1.6f;
        if (in.handbrake && !slot.front) {
            // The stronger of the two brakes wins; they do not add up. The lower grip lets the
            // rear slide.
            wheelBrake = std::max(wheelBrake, handbrakeWork / radius);
            grip *= HANDBRAKE_GRIP;
        }
        // Only with no brake applied, so a coasting car slows down gently.
        if (wheelBrake <= 0) wheelBrake = rolling;
        const float wheelSteer = slot.front ? steerRadians : 0.0f;
        // Each control goes to the vehicle when its bits changed (all of them to a new vehicle).
        const bool all = !slot.controlsSet;
        slot.controlsSet = true;
        auto send = [&](uint32_t& sentBits, float value, void (engine::RaycastVehicle::*set)(int, float)) {
            const uint32_t bits = std::bit_cast<uint32_t>(value);
            if (!all && bits == sentBits) return;
            (vehicle.*set)(index, value);
            sentBits = bits;
        };
        send(slot.forceBits, wheelForce, &engine::RaycastVehicle::SetEngineForce);
        send(slot.brakeBits, wheelBrake, &engine::RaycastVehicle::SetBrake);
        send(slot.gripBits, grip, &engine::RaycastVehicle::SetFrictionSlip);
        send(slot.steerBits, wheelSteer, &engine::RaycastVehicle::SetSteering);
    }

    // Downforce and air drag, applied every step (forces last one step).
    const float ms = v.Magnitude();
    // Pushes along the car's own down, not the world's, growing linearly with speed: a setting of
    // 20 gives 2000 N at 100 km/h.
    engine::Vector3 extra = transform().up() * -(std::max(0.0f, downForce) * ms * KMH_PER_MS);
    // Velocity times its own length gives the square law, pointing against the motion: 560 N at 40
    // m/s.
    if (ms > 0.01f) extra += v * (-AIR_DRAG * ms);
    body->AddForce(extra);

    braking = canControl && brake > 0.05f && speed > 0.5f;
    reversing = reverse && engineRunning_;
    if (!canControl) braking = engineRunning_;  // the lamps show the held brakes
}

void CarController::Update() {
    // The wheel models follow the rays, every frame.
    if (driving()) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            WheelSlot& slot = slots_[i];
            WheelCollider* w = slot.wheel.Get();
            if (!w) continue;
            const engine::VehicleWheelState s = vehicle_->Wheel(static_cast<int>(i));
            w->isGrounded = s.inContact;
            w->suspensionLength = s.suspensionLength;
            const uint32_t spinBits = std::bit_cast<uint32_t>(s.rotation);
            // The conversion is repeated only when the wheel has turned; a standing wheel reuses
            // its angle.
            if (!slot.spinKnown || spinBits != slot.spinRadiansBits) {
                slot.spinDegrees = WholeTurnsOff(s.rotation * 180.0f / PI);
                slot.spinRadiansBits = spinBits;
                slot.spinKnown = true;
            }
            w->spinDegrees = slot.spinDegrees;
            w->steerAngle = s.steering * 180.0f / PI;
            // The vehicle reports 1 for full grip, so it is turned round: 0 rolling, 1 sliding. A
            // wheel in the air does not skid.
            w->skid = s.inContact ? std::clamp(1.0f - s.skid, 0.0f, 1.0f) : 0.0f;
            w->driven = true;
            // Comes last, after this frame's wheel values have been written.
            w->PlaceModel();
        }
    }
    if (engine::AudioSource* sound = engineSound.Get()) {
        const float span = maxEngineRPM - minEngineRPM;
        // Idle revs map to the lowest pitch and the rev limit to the highest. A span of zero or
        // less stays at the lowest.
        const float t = span > 0 ? std::clamp((engineRPM - minEngineRPM) / span, 0.0f, 1.0f) : 0.0f;
        sound->pitch = engineRunning_ ? minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * t : 0.0f;
    }
}

ENGINE_COMPONENT(vehicle::CarController);
ENGINE_BIND_METHOD(vehicle::CarController, KillEngine);
ENGINE_BIND_METHOD(vehicle::CarController, StartEngine);

}  // namespace vehicle
