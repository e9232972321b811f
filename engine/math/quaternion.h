#pragma once
// Rotations as unit quaternions in the game's space: left-handed, Y up, Z forward. A positive
// angle about an axis turns clockwise when looking along the axis (Y: forward towards right,
// X: forward towards down, Z: right towards up). Angles in the interface are degrees.

#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
    // A default rotation is "no rotation" rather than the all-zero quaternion, which rotates
    // nothing sensibly and would poison every product it enters.
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    template <class F> void Fields(F&& f) { f("x", x); f("y", y); f("z", z); f("w", w); }

    // Exact comparison of the four components; use Angle() for "nearly the same rotation".
    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // Rotation by Euler angles in degrees: about Z first, then X, then Y (q = qY * qX * qZ).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles (degrees, each in [0, 360)) that give this rotation through Euler().
    // At X = 90 or 270 (gimbal lock) Y and Z turn about the same axis; the whole turn is then
    // reported in Y and Z reads 0.
    Vector3 EulerAngles() const;

    // a * b: the rotation that applies b first, then a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates a vector (the quaternion is taken to be unit length).
    friend Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    Quaternion& operator*=(Quaternion o) { return *this = *this * o; }

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The inverse rotation; for a non-unit quaternion the true inverse (conjugate / norm²).
    // The zero quaternion has none and gives Identity.
    Quaternion Inverse() const;
    // Unit length; a (near) zero quaternion gives Identity.
    Quaternion Normalized() const;
    float Magnitude() const;

    // Smallest angle in degrees (0..180) between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    // Rotation of angleDeg degrees about axis (need not be unit; a zero axis gives Identity).
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    // Rotation whose forward (Z) points along forward and whose up (Y) is as close to up as
    // possible. A zero forward gives Identity; a forward parallel to up keeps the shortest turn
    // from Z to forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Shortest rotation that turns direction from into direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // Normalised linear interpolation the short way round; t clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Spherical interpolation (constant angular speed) the short way round; t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta degrees, never past to. A negative
    // delta turns away from to, at most until it faces the opposite way.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

}  // namespace engine
