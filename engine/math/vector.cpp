#include "engine/math/vector.h"

#include <algorithm>

namespace engine {
namespace {

// The critically damped spring of Mathf::SmoothDamp on a whole vector: the step stays on the
// line to the target and maxSpeed caps its length.
template <class V>
V SmoothDampVector(V current, V target, V& velocity, float smoothTime, float deltaTime,
                   float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const V change = V::ClampMagnitude(current - target, maxSpeed * smoothTime);
    const V clampedTarget = current - change;
    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = clampedTarget + (change + temp) * decay;
    // Never past the target: stop on it.
    if (V::Dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = V{};
    }
    return output;
}

}  // namespace

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    return SmoothDampVector(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    return SmoothDampVector(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine
