#pragma once
// Vectors of the game's space: left-handed, Y up, Z forward; distances in metres.

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    template <class F> void Fields(F&& f) { f("x", x); f("y", y); }
    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    float SqrMagnitude() const { return x * x + y * y; }
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    // t clamped to 0..1.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Steps current towards target by at most maxDistance, never past it.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
        const Vector2 d = target - current;
        const float dist = d.Magnitude();
        if (dist <= maxDistance || dist == 0.0f) return target;
        return current + d / dist * maxDistance;
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        const float sqr = v.SqrMagnitude();
        if (sqr <= maxLength * maxLength) return v;
        return v / std::sqrt(sqr) * maxLength;
    }
    // Unsigned angle in degrees (0..180); 0 when either vector is zero.
    static float Angle(Vector2 from, Vector2 to) { return std::fabs(SignedAngle(from, to)); }
    // Signed angle in degrees (-180..180], positive counter-clockwise (from +X towards +Y).
    static float SignedAngle(Vector2 from, Vector2 to) {
        const float cross = from.x * to.y - from.y * to.x;
        const float dot = Dot(from, to);
        if (cross == 0.0f && dot == 0.0f) return 0.0f;
        return std::atan2(cross, dot) * (180.0f / 3.14159265358979323846f);
    }
    // Mirror of inDirection off a surface with the given unit normal.
    static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 normal) {
        return inDirection - normal * (2.0f * Dot(normal, inDirection));
    }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    // Critically damped spring per component (see Mathf::SmoothDamp); velocity is carried by
    // the caller, deltaTime in seconds, maxSpeed caps the length of the step's speed.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                              float deltaTime,
                              float maxSpeed = std::numeric_limits<float>::infinity());
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    template <class F> void Fields(F&& f) { f("x", x); f("y", y); f("z", z); }
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Left-handed cross product: Cross(Right, Up) = Forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    // t clamped to 0..1.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Steps current towards target by at most maxDistance (metres), never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
        const Vector3 d = target - current;
        const float dist = d.Magnitude();
        if (dist <= maxDistance || dist == 0.0f) return target;
        return current + d / dist * maxDistance;
    }
    // v shortened to maxLength if longer; direction kept.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        const float sqr = v.SqrMagnitude();
        if (sqr <= maxLength * maxLength) return v;
        return v / std::sqrt(sqr) * maxLength;
    }
    // Unsigned angle in degrees (0..180); 0 when either vector is zero. Taken from both the
    // sine and the cosine so that tiny and near-180 angles stay accurate.
    static float Angle(Vector3 from, Vector3 to) {
        const float sine = Cross(from, to).Magnitude();
        const float cosine = Dot(from, to);
        if (sine == 0.0f && cosine == 0.0f) return 0.0f;
        return std::atan2(sine, cosine) * (180.0f / 3.14159265358979323846f);
    }
    // Angle in degrees, positive when turning from -> to is a positive (clockwise) turn about
    // axis: SignedAngle(Forward, Right, Up) is +90.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        const float angle = Angle(from, to);
        return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
    }
    // The part of v along onNormal (any length); zero for a zero normal.
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        const float sqr = Dot(onNormal, onNormal);
        if (sqr < std::numeric_limits<float>::min()) return Zero();
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    // v with its part along planeNormal removed.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    // Mirror of inDirection off a surface with the given unit normal.
    static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 normal) {
        return inDirection - normal * (2.0f * Dot(normal, inDirection));
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // Critically damped spring (see Mathf::SmoothDamp) acting on the whole vector, so the
    // motion stays on the line to the target; velocity (metres per second) is carried by the
    // caller, deltaTime in seconds, maxSpeed caps the speed.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime,
                              float maxSpeed = std::numeric_limits<float>::infinity());
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    template <class F> void Fields(F&& f) { f("x", x); f("y", y); f("z", z); f("w", w); }
    friend constexpr bool operator==(const Vector4&, const Vector4&) = default;
};

}  // namespace engine
