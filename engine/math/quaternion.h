#pragma once
// Rotations as unit quaternions in the game's space: left-handed, Y up, Z forward. A positive
// angle about an axis turns clockwise when looking along the axis (Y: forward towards right,
// X: forward towards down, Z: right towards up). Angles in the interface are degrees.

#include <cmath>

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

private:
    // LookRotation in double, for the inputs that float would round badly.
    static Quaternion LookRotationPrecise(Vector3 forward, Vector3 up);
    static void SinCos(double x, double& s, double& c);
    static void LibrarySinCos(double x, double& s, double& c);
};

// LookRotation and AngleAxis are defined here so that the cars, followers and wheels that turn
// with them several times a frame have them inlined; their rare paths stay out of line.

// Sine and cosine of x radians, for the rotations that several parts of a car turn through every
// frame. Within a few turns, x is brought to within an eighth of a turn of a multiple of a
// quarter turn and the Taylor series of both are summed to their r^12 and r^13 terms, which is
// about 1e-13 off at worst: far inside a float's rounding, so the floats made from them are those
// of the library's sine and cosine but for a rare one a last bit off (a value that lies almost
// exactly between two floats). Farther out the library's take over.
inline void Quaternion::SinCos(double x, double& s, double& c) {
    constexpr double kHalfPi = 1.57079632679489661923;
    if (!(std::fabs(x) <= 32.0)) {
        LibrarySinCos(x, s, c);
        return;
    }
    // Rounded to the nearest whole number (ties to even): the constant pushes the fraction out.
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52
    const double k = (x * (1.0 / kHalfPi) + kRound) - kRound;
    const double r = x - k * kHalfPi;  // |r| <= pi / 4 (within rounding)
    const double z = r * r, z2 = z * z, z4 = z2 * z2;
    // sin r = r (1 - z/3! + z^2/5! - ...), cos r = 1 - z/2! + z^2/4! - ..., grouped in pairs so
    // the terms do not wait on one another all the way down.
    const double sinPoly = (1.0 - z * (1.0 / 6.0)) + z2 * ((1.0 / 120.0) - z * (1.0 / 5040.0)) +
                           z4 * ((1.0 / 362880.0) - z * (1.0 / 39916800.0)) + z4 * z2 * (1.0 / 6227020800.0);
    const double cosPoly = (1.0 - z * 0.5) + z2 * ((1.0 / 24.0) - z * (1.0 / 720.0)) +
                           z4 * ((1.0 / 40320.0) - z * (1.0 / 3628800.0)) + z4 * z2 * (1.0 / 479001600.0);
    const double sr = r * sinPoly, cr = cosPoly;
    // x = r + k quarter turns.
    switch (static_cast<long long>(k) & 3) {
        case 0: s = sr; c = cr; break;
        case 1: s = cr; c = -sr; break;
        case 2: s = -sr; c = -cr; break;
        default: s = -cr; c = sr; break;
    }
}

inline Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    const double len2 = double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z;
    if (!(len2 > 1e-24)) return Identity();
    double s, c;
    SinCos(angleDeg * (3.14159265358979323846 / 180.0) * 0.5, s, c);
    // A unit axis, the usual one, has length 1 exactly and needs no division.
    if (len2 != 1.0) s /= std::sqrt(len2);
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(c)};
}

inline Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    // Cars, followers and markers turn with this every frame, so it works in float, and the
    // square roots and divisions that make the axes unit do not wait for one another: the right
    // axis is made from forward before that is made unit (up x forward has the direction of
    // up x z), and each reciprocal root is a root times a reciprocal taken side by side.
    // Inputs that float handles poorly, or that lie near a degenerate case, take the double
    // path, which decides those cases as before: lengths far from 1 (squares outside 1e-10..1e10),
    // a forward within about 1e-7 radians of a vertical up, and within about 1e-5 radians of a
    // tilted up, where the float cross product would be mostly rounding.
    const float lz2 = forward.x * forward.x + forward.y * forward.y + forward.z * forward.z;
    const float lu2 = up.x * up.x + up.y * up.y + up.z * up.z;
    if (!(lz2 > 1e-10f && lz2 < 1e10f && lu2 > 1e-10f && lu2 < 1e10f)) return LookRotationPrecise(forward, up);
    // x = up x forward (the rotated Right, once unit), y = z x x.
    float xx = up.y * forward.z - up.z * forward.y, xy = up.z * forward.x - up.x * forward.z,
          xz = up.x * forward.y - up.y * forward.x;
    const float lx2 = xx * xx + xy * xy + xz * xz;
    const bool vertical = up.x == 0.0f && up.z == 0.0f;
    if (!(lx2 > (vertical ? 1e-14f : 1e-10f) * lu2 * lz2)) return LookRotationPrecise(forward, up);
    const float rz = std::sqrt(lz2) * (1.0f / lz2), rx = std::sqrt(lx2) * (1.0f / lx2);
    const float zx = forward.x * rz, zy = forward.y * rz, zz = forward.z * rz;
    xx *= rx; xy *= rx; xz *= rx;
    const float yx = zy * xz - zz * xy, yy = zz * xx - zx * xz, yz = zx * xy - zy * xx;
    // The rotation whose columns are x, y, z, m(row, col): the largest of w, x, y, z divides,
    // which stays accurate for every rotation. With t = 4 c^2 for that component c, c = root(t) / 2
    // and the others divide by 4 c, that is multiply by root(t) / (2 t).
    auto pivot = [](float t, float& half, float& factor) {
        const float root = std::sqrt(t), inverse = 1.0f / t;
        half = 0.5f * root;
        factor = half * inverse;
    };
    float c, k;
    const float trace = xx + yy + zz;
    if (trace > 0.0f) {
        pivot(trace + 1.0f, c, k);
        return {(yz - zy) * k, (zx - xz) * k, (xy - yx) * k, c};
    }
    if (xx > yy && xx > zz) {
        pivot(1.0f + xx - yy - zz, c, k);
        return {c, (yx + xy) * k, (zx + xz) * k, (yz - zy) * k};
    }
    if (yy > zz) {
        pivot(1.0f + yy - xx - zz, c, k);
        return {(yx + xy) * k, c, (zy + yz) * k, (zx - xz) * k};
    }
    pivot(1.0f + zz - xx - yy, c, k);
    return {(zx + xz) * k, (zy + yz) * k, c, (xy - yx) * k};
}

}  // namespace engine
