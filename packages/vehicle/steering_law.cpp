#include "packages/vehicle/steering_law.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vehicle {

namespace {

constexpr float PI = 3.14159265358979f;

engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

// Signed angle in degrees from a to b about +y (positive: b lies to the right of a).
float SignedYaw(engine::Vector3 a, engine::Vector3 b) {
    const float cross = a.z * b.x - a.x * b.z;
    const float dot = a.x * b.x + a.z * b.z;
    return std::atan2(cross, dot) * 180.0f / PI;
}

constexpr float MIN_SPEED = 15.0f;    // km/h the law never plans below on an open road
constexpr float PASS_MARGIN = 25.0f;  // km/h above a slow car while passing it
constexpr float PASS_STEER = 0.4f;    // of full lock, added towards the passing side

// Metres of gap at which following starts: two car lengths plus 1.2 s.
float SafeGap(const SteeringSituation& s) { return 6.0f + std::max(0.0f, s.speed) / 3.6f * 1.2f; }
bool Following(const SteeringSituation& s) { return std::isfinite(s.gapAhead) && s.gapAhead < SafeGap(s); }
bool Passing(const SteeringSituation& s, float roadSpeed) {
    return Following(s) && std::max(0.0f, s.speedAhead) < roadSpeed * 0.5f;
}

// The speed (km/h) at which the tyres hold the turn through the target, before any car ahead is
// taken into account. `toTarget` is the flat way to the target and `toTargetYaw` the heading's
// angle to it (SignedYaw of the flat nose and toTarget), which the caller has already worked out.
float RoadSpeed(const SteeringSituation& s, engine::Vector3 toTarget, float toTargetYaw) {
    const float distance = std::max(toTarget.Magnitude(), 1.0f);
    // How far the heading must turn from here to the road's direction at the target, through
    // the target: both the bend still to take and the angle to the target itself.
    const float bend = std::fabs(SignedYaw(Flat(s.forward), Flat(s.targetForward))) + 0.5f * std::fabs(toTargetYaw);
    const float radians = std::max(bend * PI / 180.0f, 1e-3f);
    const float radius = distance / radians;
    const float speed = std::sqrt(std::max(0.0f, s.cornerGrip) * radius) * 3.6f;
    return std::clamp(speed, MIN_SPEED, std::max(MIN_SPEED, s.maxSpeed));
}

// The road's speed capped for a car close ahead.
float FollowingSpeed(const SteeringSituation& s, float speed) {
    if (Following(s)) {
        // Closer than the safe gap, the speed falls towards the other car's (below it when
        // nearly touching); a car far slower than the road allows is passed at a bit above its
        // speed instead.
        const float ahead = std::max(0.0f, s.speedAhead);
        if (Passing(s, speed)) return std::min(speed, ahead + PASS_MARGIN);
        const float share = std::clamp((s.gapAhead - 3.0f) / (SafeGap(s) - 3.0f), 0.0f, 1.0f);
        speed = std::min(speed, ahead * share);
    }
    return speed;
}

}  // namespace

float DesiredSpeed(const SteeringSituation& s) {
    const engine::Vector3 toTarget = Flat(s.target - s.position);
    return FollowingSpeed(s, RoadSpeed(s, toTarget, SignedYaw(Flat(s.forward), toTarget)));
}

CarInput SteerTowards(const SteeringSituation& s) {
    CarInput input;
    const engine::Vector3 toTarget = Flat(s.target - s.position);
    if (!(toTarget.SqrMagnitude() >= 1e-6f)) {  // at the target, or a target that is not finite
        input.brake = s.speed > 0.5f ? 1.0f : 0.0f;
        input.handbrake = true;
        return input;
    }
    const float angle = SignedYaw(Flat(s.forward), toTarget);
    const float limit = std::max(s.steerLimit, 1.0f);
    input.steer = std::clamp(angle / limit, -1.0f, 1.0f);
    // The road's speed is the one the law plans on an open road: a car ahead far slower than
    // that is passed, on its side with room.
    const float road = RoadSpeed(s, toTarget, angle);
    if (Passing(s, road)) input.steer = std::clamp(input.steer + PASS_STEER * (s.passSide < 0 ? -1.0f : 1.0f), -1.0f, 1.0f);
    const float desired = FollowingSpeed(s, road);
    const float over = s.speed - desired;
    if (std::fabs(angle) > 100.0f && s.speed < 5.0f) {
        // Facing away: drive round on full lock.
        input.throttle = 0.5f;
    } else if (over > 2.0f) {
        input.brake = std::clamp(over / 25.0f, 0.15f, 1.0f);
    } else if (over > -4.0f) {
        input.throttle = std::clamp(-over / 4.0f, 0.0f, 1.0f) * 0.8f;
    } else {
        input.throttle = 1.0f;
    }
    return input;
}

}  // namespace vehicle
