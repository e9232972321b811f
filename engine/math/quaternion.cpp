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

}  // namespace

Quaternion Quaternion::LookRotationPrecise(Vector3 forward, Vector3 up) {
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

void Quaternion::LibrarySinCos(double x, double& s, double& c) {
    s = std::sin(x);
    c = std::cos(x);
}

namespace {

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
