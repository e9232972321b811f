#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Below this cos(X) the X axis counts as locked at +-90 degrees and Y and Z share one axis.
// Float rotations carry about 1e-7 of noise, so this is well above it.
constexpr double kGimbalCos = 1e-5;

// Degrees wrapped into [0, 360). Float noise just below 0 or 360 reads as 0, so an unrotated
// object shows 0 rather than 359.99998.
float WrapDegrees(double radians) {
    double deg = std::fmod(radians * kRadToDeg, 360.0);
    if (deg < 0.0) deg += 360.0;
    if (deg < 1e-4 || deg > 360.0 - 1e-4) return 0.0f;
    const float f = static_cast<float>(deg);
    return f >= 360.0f ? 0.0f : f;
}

// The rotation whose columns are the orthonormal axes x, y, z. The largest of the four
// candidates divides, which stays accurate for every rotation; from an orthonormal basis the
// quaternion comes out unit to double precision, so it is not normalised again.
Quaternion FromBasis(const double x[3], const double y[3], const double z[3]) {
    // m(row, col): column 0 is x, 1 is y, 2 is z.
    const double m00 = x[0], m10 = x[1], m20 = x[2];
    const double m01 = y[0], m11 = y[1], m21 = y[2];
    const double m02 = z[0], m12 = z[1], m22 = z[2];
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0, r = 1.0 / s;
        qw = 0.25 * s; qx = (m21 - m12) * r; qy = (m02 - m20) * r; qz = (m10 - m01) * r;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0, r = 1.0 / s;
        qw = (m21 - m12) * r; qx = 0.25 * s; qy = (m01 + m10) * r; qz = (m02 + m20) * r;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0, r = 1.0 / s;
        qw = (m02 - m20) * r; qx = (m01 + m10) * r; qy = 0.25 * s; qz = (m12 + m21) * r;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0, r = 1.0 / s;
        qw = (m10 - m01) * r; qx = (m02 + m20) * r; qy = (m12 + m21) * r; qz = 0.25 * s;
    }
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

// LookRotation in double, for the inputs that float would round badly.
[[gnu::noinline]] Quaternion LookRotationPrecise(Vector3 forward, Vector3 up) {
    double z[3] = {forward.x, forward.y, forward.z};
    const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    if (!(lz > 1e-12)) return Quaternion::Identity();
    const double rz = 1.0 / lz;
    for (double& c : z) c *= rz;
    // x = up x z (the rotated Right), y = z x x.
    double x[3] = {up.y * z[2] - up.z * z[1], up.z * z[0] - up.x * z[2], up.x * z[1] - up.y * z[0]};
    const double lx2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    const double lu2 = double(up.x) * up.x + double(up.y) * up.y + double(up.z) * up.z;
    if (!(lx2 > 1e-18 * lu2) || !(lu2 > 0.0)) return Quaternion::FromToRotation(Vector3::Forward(), forward);
    const double rx = 1.0 / std::sqrt(lx2);
    for (double& c : x) c *= rx;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    return FromBasis(x, y, z);
}

// Sine and cosine of x radians, for the rotations that several parts of a car turn through every
// frame. Within a few turns, x is brought to within an eighth of a turn of a multiple of a
// quarter turn and the Taylor series of both are summed to their r^12 and r^13 terms, which is
// about 1e-13 off at worst: far inside a float's rounding, so the floats made from them are those
// of the library's sine and cosine. Farther out the library's take over.
void SinCos(double x, double& s, double& c) {
    constexpr double kHalfPi = kPi / 2.0;
    if (!(std::fabs(x) <= 32.0)) {
        s = std::sin(x);
        c = std::cos(x);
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

Quaternion Negated(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const double hx = xDeg * kDegToRad * 0.5, hy = yDeg * kDegToRad * 0.5, hz = zDeg * kDegToRad * 0.5;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    // qY * qX * qZ expanded.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz),
            static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz),
            static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::EulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (!(n > 0.0) || !std::isfinite(n)) return {};
    qx /= n; qy /= n; qz /= n; qw /= n;
    // Rotation matrix elements m(row, col) of R = Ry * Rx * Rz; m12 = -sin(X).
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m01 = 2.0 * (qx * qy - qz * qw);
    const double m02 = 2.0 * (qx * qz + qy * qw);
    const double m10 = 2.0 * (qx * qy + qz * qw);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qx * qw);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);  // = |cos X|, X taken in -90..90
    if (cosX < kGimbalCos) {
        // Y and Z turn about the same world axis: report the whole turn in Y.
        const double yaw = m12 < 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
        return {m12 < 0.0 ? 90.0f : 270.0f, WrapDegrees(yaw), 0.0f};
    }
    const double ex = std::atan2(-m12, cosX);
    const double ey = std::atan2(m02, m22);
    const double ez = std::atan2(m10, m11);
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

float Quaternion::Magnitude() const { return std::sqrt(Dot(*this, *this)); }

Quaternion Quaternion::Inverse() const {
    const float n = Dot(*this, *this);
    if (!(n > 0.0f) || !std::isfinite(n)) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
    const float mag = Magnitude();
    if (!(mag > 1e-6f) || !std::isfinite(mag)) return Identity();
    return {x / mag, y / mag, z / mag, w / mag};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Angle of conj(a) * b from both its sine (vector part) and cosine (w), which keeps small
    // angles accurate; the ratio does not depend on the lengths of a and b. In doubles the
    // products of floats are exact, so a rotation compared with itself gives exactly 0.
    const double ax = a.x, ay = a.y, az = a.z, aw = a.w, bx = b.x, by = b.y, bz = b.z, bw = b.w;
    const double dx = aw * bx - ax * bw - ay * bz + az * by;
    const double dy = aw * by + ax * bz - ay * bw - az * bx;
    const double dz = aw * bz - ax * by + ay * bx - az * bw;
    const double dw = aw * bw + ax * bx + ay * by + az * bz;
    const double s = std::sqrt(dx * dx + dy * dy + dz * dz);
    return static_cast<float>(2.0 * std::atan2(s, std::fabs(dw)) * kRadToDeg);
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    const double len2 = double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z;
    if (!(len2 > 1e-24)) return Identity();
    double s, c;
    SinCos(angleDeg * kDegToRad * 0.5, s, c);
    // A unit axis, the usual one, has length 1 exactly and needs no division.
    if (len2 != 1.0) s /= std::sqrt(len2);
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(c)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    double a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(la > 1e-12) || !(lb > 1e-12)) return Identity();
    for (int i = 0; i < 3; ++i) { a[i] /= la; b[i] /= lb; }
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    if (d < -1.0 + 1e-9) {
        // Opposite directions: half a turn about any axis square to from. Take the one nearest
        // to up (so a horizontal direction turns about Y, wheels staying down), or nearest to
        // right when from itself is vertical.
        double axis[3];
        if (std::fabs(a[1]) < 0.9) {
            axis[0] = -a[0] * a[1]; axis[1] = 1.0 - a[1] * a[1]; axis[2] = -a[2] * a[1];
        } else {
            axis[0] = 1.0 - a[0] * a[0]; axis[1] = -a[1] * a[0]; axis[2] = -a[2] * a[0];
        }
        const double l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        return {static_cast<float>(axis[0] / l), static_cast<float>(axis[1] / l),
                static_cast<float>(axis[2] / l), 0.0f};
    }
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]};
    const double s = std::sqrt(2.0 * (1.0 + d));
    return {static_cast<float>(c[0] / s), static_cast<float>(c[1] / s),
            static_cast<float>(c[2] / s), static_cast<float>(0.5 * s)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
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

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = Negated(b);
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    double d = Dot(a, b);
    if (d < 0.0) { b = Negated(b); d = -d; }
    if (d > 0.9999995) return LerpUnclamped(a, b, t);  // too close for the sine ratio
    const double theta = std::acos(std::min(d, 1.0));
    const double s = std::sin(theta);
    const double wa = std::sin((1.0 - t) * theta) / s;
    const double wb = std::sin(t * theta) / s;
    return Quaternion{static_cast<float>(a.x * wa + b.x * wb), static_cast<float>(a.y * wa + b.y * wb),
                      static_cast<float>(a.z * wa + b.z * wb), static_cast<float>(a.w * wa + b.w * wb)}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return maxDegreesDelta >= 0.0f ? to : from;
    if (maxDegreesDelta >= angle) return to;
    // Turning away stops once facing the opposite way.
    const float t = std::max(maxDegreesDelta / angle, (angle - 180.0f) / angle);
    return SlerpUnclamped(from, to, t);
}

}  // namespace engine
