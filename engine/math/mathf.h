#pragma once
// Scalar maths of the game. Angles are degrees unless a name says radians.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float: the finest difference from zero a float can hold.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Clamp tests min first, then max, so a reversed range gives min for anything below it.
    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // Of an empty list: 0.
    static constexpr float Min(std::initializer_list<float> values) {
        return values.size() == 0 ? 0.0f : std::min(values);
    }
    static constexpr float Max(std::initializer_list<float> values) {
        return values.size() == 0 ? 0.0f : std::max(values);
    }

    static float Abs(float v) { return std::fabs(v); }
    // 1 for zero and positive values, -1 for negative ones (a zero speed counts as forward).
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Steps current towards target by at most maxDelta, never past it. A negative maxDelta
    // steps away.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // t wrapped into [0, length); 0 when length is not positive.
    static float Repeat(float t, float length) {
        if (!(length > 0.0f)) return 0.0f;
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // t bouncing between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // Shortest signed turn in degrees from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // Lerp between angles in degrees the short way round; t clamped to 0..1.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }

    // Critically damped spring towards target, reaching it in roughly smoothTime seconds and
    // never overshooting. velocity (units per second) is carried between calls by the caller.
    // deltaTime is the step in seconds; a step of 0 or less changes nothing.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Infinity);

    // Equal within a millionth of the larger magnitude (or a few of the smallest floats near 0).
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    // Nearest integer; halves go to the even neighbour so rounded columns do not drift upward.
    // Values beyond int range (and NaN, as 0) saturate instead of overflowing.
    static int RoundToInt(float v) { return ToInt(std::nearbyint(v)); }
    static int FloorToInt(float v) { return ToInt(std::floor(v)); }
    static int CeilToInt(float v) { return ToInt(std::ceil(v)); }

private:
    static int ToInt(float whole) {
        if (std::isnan(whole)) return 0;
        if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(whole);
    }
};

inline float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                               float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Padé-style approximation of exp(-x), good to well under a percent for the steps a frame takes.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = clampedTarget + (change + temp) * decay;
    // Never past the real target: stop on it with the velocity that would have carried there.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace engine
