#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/mathf.h"
#include "tests/engine/math/math_test_util.h"

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

struct EulerCase {
    Vector3 in;
    Vector3 expected;  // read back, each in [0, 360)
};

TEST(QuaternionEuler, RoundTripReadsBackInZeroTo360) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 0, 725}, {0, 0, 5}},
        {{45, -45, 180}, {45, 315, 180}},
        {{350, 720, -30}, {350, 0, 330}},
        {{-360, -720, 1080}, {0, 0, 0}},
        {{89, 179, 359}, {89, 179, 359}},
        {{300, 200, 100}, {300, 200, 100}},
        // X past 90 has the same rotation as (180 - X, Y + 180, Z + 180).
        {{100, 0, 0}, {80, 180, 180}},
        {{-100, 30, 40}, {280, 210, 220}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        const Quaternion q = Quaternion::Euler(c.in);
        const Vector3 out = q.EulerAngles();
        for (float a : {out.x, out.y, out.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(Near(out, c.expected, 2e-3f));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(out), q));
    }
}

TEST(QuaternionEuler, GimbalLockPutsTheWholeTurnInY) {
    // At X = 90 the Z turn happens about the same world axis as Y, in the opposite sense;
    // at X = 270 in the same sense.
    const EulerCase cases[] = {
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{270, 0, 45}, {270, 45, 0}},
        {{90, -40, 0}, {90, 320, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        const Quaternion q = Quaternion::Euler(c.in);
        const Vector3 out = q.EulerAngles();
        EXPECT_TRUE(Near(out, c.expected, 2e-3f));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(out), q));
    }
    // Just off the lock the angles are still a faithful description of the rotation.
    for (float x : {89.99f, 90.01f, 269.995f}) {
        const Quaternion q = Quaternion::Euler(x, 30, 20);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q, 1e-2f)) << x;
        EXPECT_FALSE(std::isnan(q.EulerAngles().y));
    }
}

TEST(QuaternionEuler, AppliesZThenXThenY) {
    // Worked by hand: Z 90 turns Right to Up; X 90 then turns Up to Forward.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 90) * Vector3::Right(), Vector3::Forward()));
    // The other order (X first) would leave Right alone and then give Up.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * (Quaternion::Euler(90, 0, 0) * Vector3::Right()),
                     Vector3::Up()));
    // All three: Up -Z-> Left -X-> Left -Y-> Forward; Forward -Z-> Forward -X-> Down -Y-> Down.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 90) * Vector3::Up(), Vector3::Forward()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 90) * Vector3::Forward(), Vector3::Down()));
    // Single axes in the left-handed sense.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up()));
    // Same as composing the axis rotations.
    const Quaternion composed = Quaternion::AngleAxis(-70, Vector3::Up()) *
                                Quaternion::AngleAxis(25, Vector3::Right()) *
                                Quaternion::AngleAxis(130, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(25, -70, 130), composed));
}

TEST(Quaternion, ComposeRotateAndInverse) {
    const Quaternion a = Quaternion::Euler(30, 40, 50);
    const Quaternion b = Quaternion::Euler(-15, 100, 5);
    const Vector3 v{1.5f, -2, 0.25f};
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-5f));
    EXPECT_TRUE(Near(a.Inverse() * (a * v), v, 1e-5f));
    EXPECT_NEAR((a * v).Magnitude(), v.Magnitude(), 1e-5f);
    // The inverse of a non-unit quaternion is still its true inverse.
    const Quaternion scaled{a.x * 3, a.y * 3, a.z * 3, a.w * 3};
    const Quaternion one = scaled * scaled.Inverse();
    EXPECT_NEAR(one.w, 1.0f, 1e-6f);
    EXPECT_NEAR(one.x * one.x + one.y * one.y + one.z * one.z, 0.0f, 1e-10f);
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Inverse(), Quaternion::Identity());
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
    EXPECT_NEAR(Quaternion(1, 2, 3, 4).Normalized().Magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(Quaternion(), Quaternion::Identity());
    EXPECT_FALSE(Quaternion(0, 0, 0, 1) == Quaternion(0, 0, 0, -1));  // exact, not "same rotation"
}

TEST(Quaternion, AngleAndAngleAxis) {
    const Vector3 axis{1, 2, -0.5f};
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(30, axis)), 30, 1e-4);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(10, axis), Quaternion::AngleAxis(190, axis)), 180, 1e-3);
    // 350 degrees one way is 10 the other.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(350, Vector3::Up())), 10, 1e-3);
    // Small angles stay accurate.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, axis)), 0.01f, 1e-5);
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3{0, 5, 0}) * Vector3::Forward(), Vector3::Right()));
}

TEST(Quaternion, LookRotationAndFromTo) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0.01f, -1, 0.2f}};
    for (Vector3 d : dirs) {
        SCOPED_TRACE(::testing::Message() << d.x << "," << d.y << "," << d.z);
        const Quaternion look = Quaternion::LookRotation(d);
        EXPECT_TRUE(Near(look * Vector3::Forward(), d.Normalized()));
        // Its up leans towards world up and its right stays level.
        EXPECT_GT((look * Vector3::Up()).y, 0.0f);
        EXPECT_NEAR((look * Vector3::Right()).y, 0.0f, 1e-5f);
        for (Vector3 from : {Vector3::Forward(), Vector3{2, -1, 0.5f}}) {
            EXPECT_TRUE(Near(Quaternion::FromToRotation(from, d) * from.Normalized(), d.Normalized()));
        }
    }
    const Quaternion tilted = Quaternion::LookRotation(Vector3::Forward(), Vector3{1, 1, 0});
    EXPECT_TRUE(Near(tilted * Vector3::Up(), Vector3{1, 1, 0}.Normalized()));
    // Degenerate inputs: looking straight up still faces up; no direction means no rotation.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up()));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Opposite directions: a half turn about up, so a car turned round keeps its wheels down.
    const Quaternion flip = Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back());
    EXPECT_TRUE(Near(flip * Vector3::Forward(), Vector3::Back()));
    EXPECT_TRUE(Near(flip * Vector3::Up(), Vector3::Up()));
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::Up(), Vector3::Down()) * Vector3::Up(), Vector3::Down()));
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(Quaternion, InterpolationClampsAndTakesTheShortWay) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(120, Vector3::Up());
    const Quaternion bNeg{-b.x, -b.y, -b.z, -b.w};
    for (auto lerp : {&Quaternion::Lerp, &Quaternion::Slerp}) {
        EXPECT_TRUE(SameRotation(lerp(a, b, -1), a));
        EXPECT_TRUE(SameRotation(lerp(a, b, 2), b));
        EXPECT_TRUE(SameRotation(lerp(a, b, 0.5f), Quaternion::AngleAxis(60, Vector3::Up())));
        // -b is the same rotation: still the 120 degree way, not the 240 one.
        EXPECT_TRUE(SameRotation(lerp(a, bNeg, 0.5f), Quaternion::AngleAxis(60, Vector3::Up())));
        EXPECT_NEAR(lerp(a, b, 0.3f).Magnitude(), 1.0f, 1e-6f);
    }
    // Slerp turns at a steady rate; the normalised lerp does not.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 30, 1e-3);
    EXPECT_GT(std::fabs(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.25f)) - 30), 1.0f);
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::AngleAxis(180, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::LerpUnclamped(a, b, 0), a));
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
    const Quaternion from = Quaternion::Euler(0, 10, 0);
    const Quaternion to = Quaternion::Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 40, 0)));
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 500), to);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, -30), Quaternion::Euler(0, -20, 0)));
    // Turning away stops once facing the opposite way.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(from, to, -1000), to), 180, 1e-2);
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The double-precision forms of LookRotation and AngleAxis that the float ones replaced: the
// float results must stay within float rounding of them.
Quaternion ReferenceLookRotation(Vector3 forward, Vector3 up) {
    double z[3] = {forward.x, forward.y, forward.z};
    const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    if (!(lz > 1e-12)) return Quaternion::Identity();
    for (double& c : z) c /= lz;
    double x[3] = {up.y * z[2] - up.z * z[1], up.z * z[0] - up.x * z[2], up.x * z[1] - up.y * z[0]};
    const double lx2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    const double lu2 = double(up.x) * up.x + double(up.y) * up.y + double(up.z) * up.z;
    if (!(lx2 > 1e-18 * lu2) || !(lu2 > 0.0)) return Quaternion::FromToRotation(Vector3::Forward(), forward);
    for (double& c : x) c /= std::sqrt(lx2);
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    // Rotation matrix to quaternion (Shepperd), the largest component dividing.
    const double m00 = x[0], m10 = x[1], m20 = x[2], m01 = y[0], m11 = y[1], m21 = y[2];
    const double m02 = z[0], m12 = z[1], m22 = z[2];
    const double trace = m00 + m11 + m22;
    double q[4];
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q[3] = 0.25 * s; q[0] = (m21 - m12) / s; q[1] = (m02 - m20) / s; q[2] = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q[3] = (m21 - m12) / s; q[0] = 0.25 * s; q[1] = (m01 + m10) / s; q[2] = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q[3] = (m02 - m20) / s; q[0] = (m01 + m10) / s; q[1] = 0.25 * s; q[2] = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q[3] = (m10 - m01) / s; q[0] = (m02 + m20) / s; q[1] = (m12 + m21) / s; q[2] = 0.25 * s;
    }
    return {float(q[0]), float(q[1]), float(q[2]), float(q[3])};
}

Quaternion ReferenceAngleAxis(float angleDeg, Vector3 axis) {
    const double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (!(len > 1e-12)) return Quaternion::Identity();
    const double half = angleDeg * (3.14159265358979323846 / 180.0) * 0.5;
    const double s = std::sin(half) / len;
    return {float(axis.x * s), float(axis.y * s), float(axis.z * s), float(std::cos(half))};
}

// Component-wise within tol, q and -q being the same rotation.
::testing::AssertionResult SameComponents(Quaternion a, Quaternion b, float tol) {
    auto within = [&](float sign) {
        return std::fabs(a.x - sign * b.x) <= tol && std::fabs(a.y - sign * b.y) <= tol &&
               std::fabs(a.z - sign * b.z) <= tol && std::fabs(a.w - sign * b.w) <= tol;
    };
    if (within(1.0f) || within(-1.0f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

TEST(QuaternionFloat, LookRotationStaysWithinFloatRoundingOfTheDoubleForm) {
    std::vector<Vector3> directions = {
        {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 1}, {-1, 0, -1}, {0.3f, 0, -1},
        // Near the half turn, where the largest quaternion component changes.
        {1e-4f, 0, -1}, {-1e-6f, 0, -1}, {0, 0.001f, -1},
        {1, 1, 1}, {-3, 0.5f, 2}, {0.01f, -1, 0.2f}, {0.2f, 0.97f, 0.05f}, {0, -0.99f, 0.1f},
        // Lengths far from 1, and a direction a few thousandths of a radian from vertical.
        {1e-5f, 0, 2e-5f}, {3e4f, -1e4f, 2e4f}, {1e-3f, 1, 0}, {0, -1, 2e-3f}};
    for (int i = 0; i < 72; ++i) {
        // A full turn of headings, the way the traffic drives, level and on a slope.
        const float a = static_cast<float>(i) * 5.0f * 3.14159265f / 180.0f;
        directions.push_back({std::sin(a), 0, std::cos(a)});
        directions.push_back({std::sin(a), 0.2f, std::cos(a)});
    }
    const Vector3 ups[] = {Vector3::Up(), {0, 2, 0}, {0, -1, 0}, {1, 1, 0}, {0.1f, 0.9f, -0.3f}};
    for (Vector3 up : ups)
        for (Vector3 d : directions) {
            SCOPED_TRACE(::testing::Message() << "forward " << d.x << "," << d.y << "," << d.z << " up " << up.x
                                              << "," << up.y << "," << up.z);
            const Quaternion q = Quaternion::LookRotation(d, up);
            EXPECT_TRUE(SameComponents(q, ReferenceLookRotation(d, up), 1e-6f));
            EXPECT_NEAR(q.Magnitude(), 1.0f, 1e-6f);
        }
}

TEST(QuaternionFloat, LookRotationKeepsItsDegenerateCases) {
    struct Case {
        const char* label;
        Vector3 forward, up;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no direction", {0, 0, 0}, Vector3::Up()},
        {"a direction too short to have one", {1e-13f, 0, 0}, Vector3::Up()},
        {"straight up", {0, 1, 0}, Vector3::Up()},
        {"straight down", {0, -3, 0}, Vector3::Up()},
        {"within 1e-9 of up", {1e-9f, 1, 0}, Vector3::Up()},
        {"along a tilted up", {1, 1, 0}, {2, 2, 0}},
        {"no up", {1, 0, 0}, {0, 0, 0}},
        {"a huge direction", {1e25f, 0, 1e25f}, Vector3::Up()},
        {"an infinite direction", {inf, 0, 0}, Vector3::Up()},
        {"not a number", {nan, 0, 1}, Vector3::Up()},
        {"a tiny up", {0, 0, 1}, {0, 1e-15f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Quaternion expected = ReferenceLookRotation(c.forward, c.up);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        if (std::isnan(expected.x)) {
            EXPECT_TRUE(std::isnan(q.x) || q == expected);
            continue;
        }
        EXPECT_TRUE(SameComponents(q, expected, 1e-6f));
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation({0, 1, 0}), Quaternion::FromToRotation(Vector3::Forward(), {0, 1, 0}));
}

TEST(QuaternionFloat, AngleAxisStaysWithinFloatRoundingOfTheDoubleForm) {
    const float angles[] = {0, 1e-4f, -0.5f, 12, 45, 90, 179.9f, 180, -180, 270, 359.99f, -359, 540, 719, -720,
                            1000, 5000, -123456};
    const Vector3 axes[] = {Vector3::Right(), Vector3::Up(), Vector3::Forward(), {0, 0, -1}, {0, 5, 0},
                            {1, 2, 3},       {1e-7f, 0, 0}, {1e-14f, 1e-14f, 0}, {3e20f, 0, 4e20f}};
    for (Vector3 axis : axes)
        for (float angle : angles) {
            SCOPED_TRACE(::testing::Message() << angle << " deg about " << axis.x << "," << axis.y << "," << axis.z);
            EXPECT_TRUE(SameComponents(Quaternion::AngleAxis(angle, axis), ReferenceAngleAxis(angle, axis), 1.2e-7f));
        }
    // Over the turns a wheel goes through the results are the double form's own floats, but for
    // the odd last unit where the exact value lies next to half a unit.
    int differing = 0, readings = 0;
    for (float angle = -800.0f; angle < 800.0f; angle += 0.0137f, ++readings)
        if (!(Quaternion::AngleAxis(angle, Vector3::Right()) == ReferenceAngleAxis(angle, Vector3::Right()))) ++differing;
    EXPECT_LE(differing, readings / 10000);
    for (Vector3 none : {Vector3::Zero(), Vector3{1e-13f, 0, 0}}) EXPECT_EQ(Quaternion::AngleAxis(30, none), Quaternion::Identity());
    EXPECT_EQ(Quaternion::AngleAxis(0, Vector3::Right()), Quaternion::Identity());
}

}  // namespace
}  // namespace engine
