/*
 * Checks Matrix4x4 against independent routes to the same answer: the product of its parts,
 * quaternion rotation, its own inverse and hand-worked projection values. Together the tests fix
 * the conventions other code relies on: column-major storage, column vectors with the rightmost
 * factor applied first, a camera looking along +Z, and clip depth from -1 to 1. NearMatrix
 * compares whole matrices, and Near compares transformed points.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/math_test_util.h"

namespace engine {
namespace {

using testing::Near;

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    // Stops at the first element out of tolerance. Index i in the message is row i % 4, column i /
    // 4.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
    return ::testing::AssertionSuccess();
}

TEST(Matrix4x4, ColumnMajorTrsMatchesItsParts) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Translation fills the fourth column, elements 12 to 14. The call operator takes row then
    // column, so t(0, 3) is m[12].
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);

    const Vector3 pos{4, -1, 2};
    const Quaternion rot = Quaternion::Euler(20, 130, -40);
    const Vector3 scale{2, 0.5f, 3};
    const Matrix4x4 trs = Matrix4x4::TRS(pos, rot, scale);
    // A point is scaled first, then rotated, then moved. Unequal scales and a three-axis rotation
    // make a wrong order show up.
    EXPECT_TRUE(NearMatrix(trs, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale), 1e-6f));
    const Vector3 p{0.3f, -2, 5};
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scale, p), 1e-5f));
    // The bottom row of a TRS is (0, 0, 0, 1), so w stays 1 and MultiplyPoint's divide changes
    // nothing.
    EXPECT_TRUE(Near(trs.MultiplyPoint(p), trs.MultiplyPoint3x4(p), 1e-5f));
    // MultiplyVector leaves out the translation, as fits a direction.
    EXPECT_TRUE(Near(trs.MultiplyVector(p), rot * Vector3::Scale(scale, p), 1e-5f));
    EXPECT_TRUE(Near(trs.GetPosition(), pos));
    // Rotation and translation leave volume alone, so only the scales count: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(trs.Determinant(), 3.0f, 1e-5f);
    EXPECT_EQ(trs.Transpose().Transpose(), trs);
    EXPECT_EQ(trs.Transpose()(3, 0), trs(0, 3));
}

TEST(Matrix4x4, QuaternionAndMatrixRotateAlike) {
    // Includes X at 90 degrees, where the Y and Z turns share an axis, and angles beyond 180.
    const Vector3 eulers[] = {{0, 0, 0}, {90, 0, 90}, {10, 20, 30}, {-75, 200, 310}, {90, 45, 0}};
    const Vector3 vectors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 3.5f, 0.25f}};
    for (Vector3 e : eulers)
        for (Vector3 v : vectors) {
            const Quaternion q = Quaternion::Euler(e);
            EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-5f))
                << e.x << "," << e.y << "," << e.z;
        }
}

TEST(Matrix4x4, InverseRoundTrip) {
    Matrix4x4 projective = Matrix4x4::Perspective(60, 1.5f, 0.3f, 500) *
                           Matrix4x4::TRS({10, -3, 250}, Quaternion::Euler(5, 80, 15), {1, 2, 0.5f});
    // Element (3, 0) is in the bottom row, so w now depends on x as well as on depth.
    projective(3, 0) += 0.2f;  // something no special-case inverse would handle
    const Matrix4x4 cases[] = {
        Matrix4x4::Identity(),
        Matrix4x4::TRS({100, 20, -300}, Quaternion::Euler(33, 44, 55), {2, 3, 4}),
        Matrix4x4::Scale({1e-3f, 1e3f, 1}),
        projective,
    };
    for (const Matrix4x4& m : cases) {
        const auto inv = m.TryInverse();
        // Must be an ASSERT, because the lines below dereference inv.
        ASSERT_TRUE(inv.has_value());
        // Both orders are checked, as each product exercises different rows and columns.
        EXPECT_TRUE(NearMatrix(m * *inv, Matrix4x4::Identity(), 1e-4f));
        EXPECT_TRUE(NearMatrix(*inv * m, Matrix4x4::Identity(), 1e-4f));
        const Vector3 p{1, 2, 3};
        // For the projective case each MultiplyPoint divides by w; the second divide cancels the
        // scale left by the first, so the point still returns.
        EXPECT_TRUE(Near(inv->MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f));
    }
    // A collapsed scale has no inverse: reported, not invented.
    const Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 0, 0), {1, 0, 1});
    EXPECT_FALSE(flat.TryInverse().has_value());
    // Inverse gives the zero matrix on failure, so a caller who must tell failure apart uses
    // TryInverse.
    EXPECT_EQ(flat.Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    const float fov = 60, aspect = 16.0f / 9.0f, n = 0.3f, f = 1000;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, n}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, f}).z, 1.0f, 1e-5f);
    // Depth isn't linear: at 10, only 1% of the way to the far plane, it's already about 0.94.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 10}).z, (f + n) / (f - n) - 2 * f * n / ((f - n) * 10), 1e-5f);
    // w is the depth in front of the camera.
    const Vector4 clip = p * Vector4{0, 0, 7, 1};
    EXPECT_NEAR(clip.w, 7.0f, 1e-6f);
    // The top edge of the view at depth d is d * tan(fov / 2); the right edge aspect times that.
    const float d = 25, half = d * std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    EXPECT_TRUE(Near(p.MultiplyPoint({aspect * half, half, d}), {1, 1, p.MultiplyPoint({0, 0, d}).z}, 1e-5f));
    EXPECT_TRUE(Near(p.MultiplyPoint({-aspect * half, -half, d}), {-1, -1, p.MultiplyPoint({0, 0, d}).z}, 1e-5f));

    // Bottom and top are -2 and 3, so the box is off centre and the matrix has to shift y as well
    // as scale it.
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 3, 0.5f, 50);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 3, 50}), {1, 1, 1}));
}

TEST(Matrix4x4, ViewMatrixPutsWhatTheCameraSeesOnItsPlusZ) {
    const Vector3 eye{5, 2, -3};
    const Quaternion rot = Quaternion::Euler(15, 90, 0);
    const Matrix4x4 view = Matrix4x4::WorldToCamera(eye, rot);
    EXPECT_TRUE(Near(view.MultiplyPoint(eye), Vector3::Zero(), 1e-5f));
    // A point 8 units ahead of the camera lands at z = +8, with no flip to a negative view axis.
    EXPECT_TRUE(Near(view.MultiplyPoint(eye + rot * Vector3{0, 0, 8}), {0, 0, 8}, 1e-5f));
    EXPECT_TRUE(Near(view.MultiplyPoint(eye + rot * Vector3{1, 2, 0}), {1, 2, 0}, 1e-5f));
    // The view matrix is the inverse of placing the camera in the world at unit scale.
    EXPECT_TRUE(NearMatrix(view, Matrix4x4::TRS(eye, rot, Vector3::One()).Inverse(), 1e-5f));

    const Vector3 target{0, 0, 10};
    const Matrix4x4 look = Matrix4x4::LookAt(eye, target);
    // The target lands on the view axis at its distance from the eye, sqrt(25 + 4 + 169), about
    // 14.07.
    EXPECT_TRUE(Near(look.MultiplyPoint(target), {0, 0, Vector3::Distance(eye, target)}, 1e-4f));
    // Something above the target shows above the centre.
    EXPECT_GT(look.MultiplyPoint(target + Vector3::Up()).y, 0.0f);
}

}  // namespace
}  // namespace engine
