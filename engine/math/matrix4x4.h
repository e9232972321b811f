#pragma once
// 4x4 float matrices, column-major (element (row, col) at m[col * 4 + row], the layout OpenGL
// takes without transposing). Vectors are columns: M * v, and A * B applies B first.

#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};  // all zero by default; use Identity() for "no transform"

    friend constexpr bool operator==(const Matrix4x4&, const Matrix4x4&) = default;

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    const float* Data() const { return m; }

    // Translation part of an affine matrix.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    static Matrix4x4 Identity();
    static Matrix4x4 Zero() { return {}; }
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Scale first, then rotate, then translate: Translate(p) * Rotate(r) * Scale(s).
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& a, Vector4 v);

    Matrix4x4 Transpose() const;
    float Determinant() const;
    // General inverse; nullopt when the matrix is singular (determinant 0 or not finite).
    std::optional<Matrix4x4> TryInverse() const;
    // General inverse; the zero matrix when there is none (a collapsed scale, for one).
    Matrix4x4 Inverse() const;

    // Full transform of a point with the divide by w (for projections); w = 0 gives the
    // undivided result.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform of a point (rotation, scale and translation; bottom row ignored).
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Transform of a direction: rotation and scale, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    // Projections from the camera's view space (left-handed: +X right, +Y up, +Z forward, in
    // metres) to OpenGL clip space. After the divide by w, x and y run -1..1 across the view and
    // z runs -1 at the near plane to 1 at the far plane; w is the view-space depth. NDC is
    // left-handed too, so nothing is mirrored.
    // fovYDeg: full vertical field of view in degrees; aspect = width / height; 0 < near < far.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane);

    // World-to-camera (view) matrix of a camera at position with rotation; the camera looks
    // along its rotated +Z with its rotated +Y up.
    static Matrix4x4 WorldToCamera(Vector3 position, Quaternion rotation);
    // World-to-camera matrix of a camera at eye looking at target, its up as near to up as the
    // direction allows.
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up());
};

}  // namespace engine
