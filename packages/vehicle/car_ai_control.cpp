#include "packages/vehicle/car_ai_control.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/matrix4x4.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace vehicle {
constexpr const char* LOG = "vehicle";

namespace {

// GapAhead for a car whose placement and nose (forward) the caller has at hand.
float GapAlong(const CarController& car, const engine::Transform& t, engine::Vector3 forward, float range,
               float& speedAhead, int& passSide) {
    speedAhead = 0;
    passSide = 1;
    const engine::Rigidbody* own = car.rigidbody();
    float best = std::numeric_limits<float>::infinity();
    bool leftBlocked = false, rightBlocked = false;
    // Three rays at bonnet height: the middle and both front corners. Only other cars are in the
    // way: walls and the car itself are seen through.
    constexpr float SIDES[3] = {-0.8f, 0.0f, 0.8f};
    const engine::Matrix4x4& toWorld = t.localToWorldMatrix();
    std::array<engine::Vector3, 3> origins;
    for (size_t i = 0; i < 3; ++i) origins[i] = toWorld.MultiplyPoint3x4({SIDES[i], 0.7f, 0.0f});
    std::array<engine::RaycastHit, 3> hits;
    std::array<bool, 3> found{};
    engine::Physics::RaycastOtherBody(origins, forward, hits, found, range, own);
    for (size_t i = 0; i < 3; ++i) {
        if (!found[i]) continue;
        if (SIDES[i] < 0) leftBlocked = true;
        if (SIDES[i] > 0) rightBlocked = true;
        if (hits[i].distance < best) {
            best = hits[i].distance;
            speedAhead = engine::Vector3::Dot(hits[i].rigidbody->velocity(), forward) * 3.6f;
        }
    }
    passSide = rightBlocked && !leftBlocked ? -1 : 1;
    // From the car's middle: half a car length is the car itself.
    return std::isfinite(best) ? std::max(0.0f, best - 2.3f) : best;
}

}  // namespace

float GapAhead(const CarController& car, float range, float& speedAhead, int& passSide) {
    const engine::Transform& t = car.transform();
    return GapAlong(car, t, t.forward(), range, speedAhead, passSide);
}

SteeringSituation SituationFor(const CarController& car, engine::Vector3 target, engine::Vector3 targetForward,
                               float cornerGrip) {
    const engine::Transform& t = car.transform();
    SteeringSituation s;
    s.position = t.position();
    s.forward = t.forward();
    s.speed = car.ForwardSpeed();
    s.maxSpeed = car.maxSpeed;
    s.steerLimit = car.SteerLimit();
    s.target = target;
    s.targetForward = targetForward;
    s.cornerGrip = cornerGrip;
    const float range = 8.0f + std::max(0.0f, s.speed) / 3.6f * 2.0f;
    s.gapAhead = GapAlong(car, t, s.forward, range, s.speedAhead, s.passSide);
    return s;
}

SteeringSituation CarAIControl::Situation(engine::Vector3 targetPosition, engine::Vector3 targetForward) const {
    return SituationFor(*this, targetPosition, targetForward, cornerGrip);
}

void CarAIControl::Recover() {
    engine::Vector3 position = transform().position() + engine::Vector3(0, 1, 0);
    engine::Vector3 facing = transform().forward();
    if (engine::Transform* t = target.Get()) facing = t->position() - transform().position();
    facing.y = 0;
    engine::Quaternion rotation = facing.SqrMagnitude() > 1e-6f ? engine::Quaternion::LookRotation(facing)
                                                                 : engine::Quaternion::Identity();
    if (auto* recovery = GetComponent<CarRecovery>()) {
        engine::Vector3 p;
        engine::Quaternion r;
        if (recovery->RecoveryPose(*this, p, r)) {
            position = p;
            rotation = r;
        }
    }
    engine::Log::InfoFormat(LOG, "{0}: stuck or overturned; put back on the route", name());
    if (engine::Rigidbody* body = rigidbody()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->MovePosition(position, rotation);
    } else {
        transform().SetPositionAndRotation(position, rotation);
    }
    ++recoveries;
    stuckTimer_ = 0;
}

void CarAIControl::FixedUpdate() {
    engine::Transform* t = target.Get();
    if (!t) {
        // Nowhere to go: brake to a stop and stay (a held brake at a standstill would back up).
        input = CarInput{.brake = ForwardSpeed() > 0.5f ? 1.0f : 0.0f, .handbrake = true};
    } else {
        input = SteerTowards(Situation(t->position(), t->forward()));
    }
    CarController::FixedUpdate();

    // Stuck (asking to drive, going nowhere) or on its roof, for a while: put back.
    const float dt = engine::Time::FixedDeltaTime();
    const bool overturned = transform().up().y < 0.3f;
    const bool stuck = canControl && engineRunning() && t && speed < 3.0f && input.throttle > 0.2f;
    if (overturned || stuck) stuckTimer_ += dt;
    else stuckTimer_ = 0;
    if (stuckTimer_ > stuckSeconds) Recover();
}

ENGINE_COMPONENT(vehicle::CarAIControl);

}  // namespace vehicle
