#include "packages/vehicle/steering_law.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

float DesiredSpeed(const SteeringSituation& s) {
    const engine::Vector3 toTarget = Flat(s.target - s.position);
    const float distance = std::max(toTarget.Magnitude(), 1.0f);
    // How far the heading must turn from here to the road's direction at the target, through
    // the target: both the bend still to take and the angle to the target itself.
    const float bend = std::fabs(SignedYaw(Flat(s.forward), Flat(s.targetForward))) +
                       0.5f * std::fabs(SignedYaw(Flat(s.forward), toTarget));
    const float radians = std::max(bend * PI / 180.0f, 1e-3f);
    const float radius = distance / radians;
    float speed = std::sqrt(std::max(0.0f, s.cornerGrip) * radius) * 3.6f;
    speed = std::min(speed, s.maxSpeed);
    // Following: at two seconds' gap or more nothing changes; closer, the speed falls to the
    // other car's, and below it when nearly touching.
    if (std::isfinite(s.gapAhead)) {
        const float safe = 6.0f + std::max(0.0f, s.speed) / 3.6f * 1.2f;
        if (s.gapAhead < safe) {
            const float share = std::clamp((s.gapAhead - 3.0f) / (safe - 3.0f), 0.0f, 1.0f);
            speed = std::min(speed, std::max(0.0f, s.speedAhead) * share);
        }
    }
    return std::max(speed, 15.0f * (std::isfinite(s.gapAhead) && s.gapAhead < 5.0f ? 0.0f : 1.0f));
}

CarInput SteerTowards(const SteeringSituation& s) {
    CarInput input;
    const engine::Vector3 toTarget = Flat(s.target - s.position);
    if (toTarget.SqrMagnitude() < 1e-6f) {
        input.brake = 1.0f;
        return input;
    }
    const float angle = SignedYaw(Flat(s.forward), toTarget);
    const float limit = std::max(s.steerLimit, 1.0f);
    input.steer = std::clamp(angle / limit, -1.0f, 1.0f);
    const float desired = DesiredSpeed(s);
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
