/*
 * Builds column-major transforms and projections, multiplies them and inverts them. Determinants,
 * inverses and perspective terms are worked out in double and narrowed to float at the end.
 * Determinant and TryInverse start from the same 2x2 minors, and Inverse only wraps TryInverse.
 * LookAt hands over to WorldToCamera, which composes Rotate and Translate.
 */
#include "engine/math/matrix4x4.h"

#include <cassert>
#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 r = Identity();
    r.m[12] = offset.x; r.m[13] = offset.y; r.m[14] = offset.z;
    return r;
}

// Expects a unit quaternion, since nothing is normalised here and another length would distort the
// result. A quarter turn about Y, (0, 0.7071, 0, 0.7071), has yy = wy = 0.5, so column 2 becomes
// (1, 0, 0) and +Z turns to +X.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = 1 - 2 * (yy + zz); r(0, 1) = 2 * (xy - wz);     r(0, 2) = 2 * (xz + wy);
    r(1, 0) = 2 * (xy + wz);     r(1, 1) = 1 - 2 * (xx + zz); r(1, 2) = 2 * (yz - wx);
    r(2, 0) = 2 * (xz - wy);     r(2, 1) = 2 * (yz + wx);     r(2, 2) = 1 - 2 * (xx + yy);
    r(3, 3) = 1;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z; r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns equals multiplying by Scale on the right, so scale acts along the
    // object's own axes before rotation.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = position.x; r.m[13] = position.y; r.m[14] = position.z;
    return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                          a(row, 3) * b(3, col);
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
    return r;
}

namespace {

// The twelve 2x2 minors of the top two and bottom two rows; the determinant and the adjugate
// are both built from them (Laplace expansion along the row pairs). Doubles keep the
// cancellation of large translations from eating the result.
struct Minors {
    double a[4][4];
    // s holds the top row pair and c the bottom one. The digit names the columns: 0 is (0,1), 1 is
    // (0,2), 2 is (0,3), 3 is (1,2), 4 is (1,3), 5 is (2,3). Digits adding up to 5 therefore cover
    // all four columns, which is how Determinant pairs them.
    double s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
    explicit Minors(const Matrix4x4& m) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) a[r][c] = m(r, c);
        s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    }
    double Determinant() const {
        return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    }
};

}  // namespace

// Narrowing can underflow: a uniform scale of 1e-20 has determinant 1e-60, which reads as 0 here
// although TryInverse still succeeds.
float Matrix4x4::Determinant() const { return static_cast<float>(Minors(*this).Determinant()); }

std::optional<Matrix4x4> Matrix4x4::TryInverse() const {
    const Minors n(*this);
    const double det = n.Determinant();
    if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
    const double k = 1.0 / det;
    const auto& a = n.a;
    double b[4][4];
    // b is the adjugate, the transposed cofactors. Its columns 0 and 1 combine the top rows of a
    // with the c minors, columns 2 and 3 the bottom rows with the s minors.
    b[0][0] = (a[1][1] * n.c5 - a[1][2] * n.c4 + a[1][3] * n.c3);
    b[0][1] = (-a[0][1] * n.c5 + a[0][2] * n.c4 - a[0][3] * n.c3);
    b[0][2] = (a[3][1] * n.s5 - a[3][2] * n.s4 + a[3][3] * n.s3);
    b[0][3] = (-a[2][1] * n.s5 + a[2][2] * n.s4 - a[2][3] * n.s3);
    b[1][0] = (-a[1][0] * n.c5 + a[1][2] * n.c2 - a[1][3] * n.c1);
    b[1][1] = (a[0][0] * n.c5 - a[0][2] * n.c2 + a[0][3] * n.c1);
    b[1][2] = (-a[3][0] * n.s5 + a[3][2] * n.s2 - a[3][3] * n.s1);
    b[1][3] = (a[2][0] * n.s5 - a[2][2] * n.s2 + a[2][3] * n.s1);
    b[2][0] = (a[1][0] * n.c4 - a[1][1] * n.c2 + a[1][3] * n.c0);
    b[2][1] = (-a[0][0] * n.c4 + a[0][1] * n.c2 - a[0][3] * n.c0);
    b[2][2] = (a[3][0] * n.s4 - a[3][1] * n.s2 + a[3][3] * n.s0);
    b[2][3] = (-a[2][0] * n.s4 + a[2][1] * n.s2 - a[2][3] * n.s0);
    b[3][0] = (-a[1][0] * n.c3 + a[1][1] * n.c1 - a[1][2] * n.c0);
    b[3][1] = (a[0][0] * n.c3 - a[0][1] * n.c1 + a[0][2] * n.c0);
    b[3][2] = (-a[3][0] * n.s3 + a[3][1] * n.s1 - a[3][2] * n.s0);
    b[3][3] = (a[2][0] * n.s3 - a[2][1] * n.s1 + a[2][2] * n.s0);
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const double v = b[row][col] * k;
            // A tiny determinant passes the test above, so each element is checked against the
            // float range before the cast. A uniform scale of 1e-39 would need 1e39 and gives
            // nullopt.
            if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return std::nullopt;
            r(row, col) = static_cast<float>(v);
        }
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const { return TryInverse().value_or(Zero()); }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 v = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // Only an exact 0 skips the divide. A point behind a perspective camera has negative w and
    // comes out with x and y mirrored.
    if (v.w == 0.0f) return {v.x, v.y, v.z};
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane) {
    assert(fovYDeg > 0.0f && fovYDeg < 180.0f && aspect > 0.0f);
    assert(nearPlane > 0.0f && farPlane > nearPlane);
    // Dividing by 360 halves the angle and converts it to radians: 90 degrees gives tan(45) = 1,
    // so f = 1.
    const double f = 1.0 / std::tan(fovYDeg * 3.14159265358979323846 / 360.0);
    const double depth = double(farPlane) - nearPlane;
    Matrix4x4 r;
    r(0, 0) = static_cast<float>(f / aspect);
    r(1, 1) = static_cast<float>(f);
    // z_clip = A z + B with w_clip = z: -near at z = near, +far at z = far.
    r(2, 2) = static_cast<float>((double(farPlane) + nearPlane) / depth);
    // For near 1 and far 3, A = 2 and B = -3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1.
    // Halfway, z = 2 gives 0.5, so depth is not linear.
    r(2, 3) = static_cast<float>(-2.0 * farPlane * nearPlane / depth);
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane) {
    assert(right != left && top != bottom && farPlane != nearPlane);
    Matrix4x4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (farPlane - nearPlane);
    // With left 0 and right 10 the scale is 0.2 and the offset -1, so x = 10 lands on 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::WorldToCamera(Vector3 position, Quaternion rotation) {
    // Inverse of the camera's rigid transform: rotate by the conjugate after moving the camera
    // to the origin. Scale plays no part in a view.
    const Quaternion r = rotation.Normalized();
    // The conjugate is the inverse only for a unit quaternion, hence the normalising. A camera at
    // (0, 0, -5) without rotation sees the world origin at (0, 0, 5), ahead of it.
    return Rotate({-r.x, -r.y, -r.z, r.w}) * Translate(-position);
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    return WorldToCamera(eye, Quaternion::LookRotation(target - eye, up));
}

}  // namespace engine
