/*
 * Measures a car's progress by sampling the route at the progress distance and shifting that
 * distance according to where the car lies relative to the sampled point. Start prepares the
 * target and decides whether the car is the player's; Update then runs one of two styles, and both
 * leave the progress alone when UsableCircuit returns null. Each style moves the shared target
 * before ChackForWrongWay reads its heading, so that order matters. PlaceOnRoute rewrites the
 * progress together with the state the next update builds on.
 */
#include "game/race/waypoint_progress_tracker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/race/rank.h"
#include "packages/vehicle/car_ai_control.h"
#include "packages/vehicle/car_rigidbody.h"

ENGINE_COMPONENT(WaypointProgressTracker);
ENGINE_BIND_METHOD(WaypointProgressTracker, Reset);

namespace {
constexpr const char* LOG = "race";
constexpr int PROGRESS_INTERVAL = 5;      // SmoothAlongRoute updates on one frame in five
constexpr float FALL_BEHIND_METRES = 5.0f;
}  // namespace

WaypointProgressTracker::~WaypointProgressTracker() = default;

void WaypointProgressTracker::Start() {
    if (!myTransform) myTransform = &transform();
    // The new object belongs to the scene; the tracker only keeps a reference to its transform. It
    // must exist before Reset, which may move it.
    if (!target) {
        engine::SceneObject* holder = gameObject().scene().CreateObject(name() + " Waypoint Target");
        target = &holder->transform();
    }
    // The speed estimate starts from where the car stands, not from the origin.
    lastPosition = myTransform->position();
    Reset();

    Rank* rank = gameObject().scene().FindObjectOfType<Rank>();
    // The presence of a CarAIControl decides the role: a car without one is taken as the player's.
    if (auto* driver = GetComponent<vehicle::CarAIControl>()) {
        // Without a route the car is not in a race (a garage preview, the test track, whose
        // drivers follow a RouteTarget): the driver keeps the target it has.
        if (circuit) driver->target = target;
        if (rank) racerName = rank->GetRacerName();
    } else {
        isPlayer = true;
        if (rank) wrongwayText = rank->wrongwayText;
    }
}

// Clears only the distance and the waypoint index; the speed estimate, last position and wrong-way
// timer keep their values.
void WaypointProgressTracker::Reset() {
    progressDistance = 0.0f;
    progressNum = 0;
    if (progressStyle != ProgressStyle::PointToPoint || !target || !circuit) return;
    std::vector<engine::Transform*> waypoints = circuit->Waypoints();
    if (waypoints.empty()) return;
    target->SetPositionAndRotation(waypoints[0]->position(), waypoints[0]->rotation());
}

void WaypointProgressTracker::Update() {
    if (progressStyle == ProgressStyle::SmoothAlongRoute) {
        ++cycle;
        // Four frames return here and the fifth does the work. A direct call to UpdateProgress
        // bypasses this count.
        if (cycle < PROGRESS_INTERVAL) return;
        cycle = 0;
    }
    UpdateProgress();
}

void WaypointProgressTracker::UpdateProgress() {
    if (!myTransform) myTransform = &transform();
    if (progressStyle == ProgressStyle::PointToPoint) UpdatePointToPoint();
    else UpdateSmoothAlongRoute();
}

const WaypointCircuit* WaypointProgressTracker::UsableCircuit() {
    if (circuit && circuit->IsValid()) return circuit.Get();
    // No route at all is a car outside a race, which has no progress to keep; only a route that
    // is set but cannot be measured is a fault of the level.
    if (circuit && !circuitReported_) {
        circuitReported_ = true;
        engine::Log::WarningFormat(LOG, "{0} has no usable route: its progress stays at {1}", name(),
                                   progressDistance);
    }
    return nullptr;
}

void WaypointProgressTracker::UpdateSmoothAlongRoute() {
    const WaypointCircuit* route = UsableCircuit();
    if (!route || !target) return;
    const engine::Vector3 position = myTransform->position();
    const float dt = engine::Time::DeltaTime();
    // A frame of zero length would divide by zero, and a non-finite speed would spread through the
    // smoothed estimate into both look-ahead distances.
    if (dt > 0.0f) {
        const float measured = engine::Vector3::Distance(lastPosition, position) / dt;
        if (std::isfinite(measured)) speed = engine::Mathf::Lerp(speed, measured, dt);
    }

    // With the default settings, progress 100 and speed 20 put the target at 100 + 5 + 2 = 107,
    // facing the way the route runs at 100 + 10 + 4 = 114. Both use the progress from before this
    // update's correction.
    targetPoint_ = route->GetRoutePoint(progressDistance + lookAheadForTargetOffset + lookAheadForTargetFactor * speed);
    target->SetPosition(targetPoint_.position);
    speedPoint_ = route->GetRoutePoint(progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed);
    if (speedPoint_.direction.SqrMagnitude() > 0.0f) target->SetForward(speedPoint_.direction);

    progressPoint_ = route->GetRoutePoint(progressDistance);
    progressDelta = progressPoint_.position - position;
    // The gap projected on the route direction: negative when the car is ahead of the progress
    // point. Between 0 and 5 m behind, the progress stands still, so small slips do not move it
    // back.
    const float along = engine::Vector3::Dot(progressDelta, progressPoint_.direction);
    // The step uses the whole gap, sideways part included: a car 3 m ahead and 4 m to the side has
    // a gap of 5 and gains 2.5. Falling back near the start can take the progress below zero,
    // which the route wraps when sampled.
    if (along < 0.0f) progressDistance += progressDelta.Magnitude() * 0.5f;
    else if (along > FALL_BEHIND_METRES) progressDistance -= progressDelta.Magnitude() * 0.5f;

    lastPosition = position;
    if (isPlayer) ChackForWrongWay();
}

void WaypointProgressTracker::UpdatePointToPoint() {
    const WaypointCircuit* route = UsableCircuit();
    if (!route || !target) return;
    const engine::Vector3 position = myTransform->position();
    std::vector<engine::Transform*> waypoints = route->Waypoints();
    if (waypoints.empty()) return;

    targetDelta = target->position() - position;
    // Arriving within the threshold selects the next waypoint, and the last one leads back to the
    // first.
    if (targetDelta.Magnitude() < pointToPointThreshold)
        progressNum = (progressNum + 1) % static_cast<int32_t>(waypoints.size());
    // The index is a stored field and the list can shrink as waypoints disappear, so it is checked
    // before use.
    if (progressNum < 0 || progressNum >= static_cast<int32_t>(waypoints.size())) progressNum = 0;
    engine::Transform* waypoint = waypoints[static_cast<size_t>(progressNum)];
    target->SetPositionAndRotation(waypoint->position(), waypoint->rotation());

    progressPoint_ = route->GetRoutePoint(progressDistance);
    progressDelta = progressPoint_.position - position;
    // Here the progress takes the whole gap at once and does not move back when the car falls
    // behind.
    if (engine::Vector3::Dot(progressDelta, progressPoint_.direction) < 0.0f)
        progressDistance += progressDelta.Magnitude();

    lastPosition = position;
    if (isPlayer) ChackForWrongWay();
}

void WaypointProgressTracker::ChackForWrongWay() {
    if (!target || !myTransform) return;
    nodeAngle = target->eulerAngles().y;
    transformAngle = myTransform->eulerAngles().y;
    // The indicator follows the timer as it stood before this check.
    goingWrongway = wrongwayTimer >= WRONG_WAY_SECONDS;
    // The difference is not wrapped, hence the upper limit: headings of 350 and 10 differ by 340,
    // which is really 20 and passes as the right way, while 10 and 190 give 180 and count as
    // against the route.
    angleDifference = nodeAngle - transformAngle;
    const float a = std::fabs(angleDifference);
    if (a > WRONG_WAY_MAX_ANGLE || a < WRONG_WAY_MIN_ANGLE) {
        wrongwayTimer = 0.0f;
    } else {
        const vehicle::CarRigidbody* body = myTransform->GetComponent<vehicle::CarRigidbody>();
        // Slowing below the minimum speed, or having no body, restarts the count from zero.
        if (body && body->Speed() >= WRONG_WAY_MIN_SPEED) wrongwayTimer += engine::Time::DeltaTime();
        else wrongwayTimer = 0.0f;
    }
    if (wrongwayText) wrongwayText->SetActive(goingWrongway);
}

bool WaypointProgressTracker::PlaceOnRoute(float metresBehind) {
    const WaypointCircuit* route = UsableCircuit();
    if (!route) return false;
    if (!myTransform) myTransform = &transform();
    // A negative metresBehind counts as 0, and the result stops at the start of the route:
    // progress 120 with 10 behind gives 110, progress 4 gives 0. The distance is not wrapped, so
    // completed laps are kept.
    const float distance = std::max(0.0f, progressDistance - std::max(0.0f, metresBehind));
    const RoutePoint point = route->GetRoutePoint(distance);
    // Half a metre up, so that the wheels drop onto the road instead of starting inside it.
    myTransform->SetPosition(point.position + engine::Vector3::Up() * 0.5f);
    // Dropping the vertical part keeps the car level on a slope. A purely vertical direction has
    // no heading, so the car keeps its own.
    engine::Vector3 flat{point.direction.x, 0.0f, point.direction.z};
    if (flat.SqrMagnitude() > 0.0f) myTransform->SetForward(flat.Normalized());
    if (auto* body = myTransform->GetComponent<vehicle::CarRigidbody>()) {
        // Without this the car would carry its old motion and spin into the new place.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    progressDistance = distance;
    // Taken after the move, so that the next speed measurement does not count the jump as driving.
    lastPosition = myTransform->position();
    speed = 0.0f;
    wrongwayTimer = 0.0f;
    return true;
}
