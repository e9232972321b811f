/*
 * Checks the scalar helpers of Mathf together with the Color, Vector2 and Vector3 functions that
 * follow the same rules. Most checks feed in literal inputs and compare with results worked by
 * hand, exactly where the value is representable and with a tolerance where rounding enters. The
 * edge cases are part of the contract: empty ranges, zero lengths, zero time steps, NaN and values
 * too big for an int each have a fixed answer. Only the smoothing test carries state, feeding
 * position and velocity from one call into the next.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/math/math_test_util.h"

namespace engine {
namespace {

using testing::Near;

TEST(Mathf, LerpClampsAndInverseLerpHandlesAnEmptyRange) {
    struct Case { float a, b, t, lerp, unclamped; };
    // Columns are a, b, t, then the clamped and the unclamped result. With a = 0, b = 10, t = 2,
    // Lerp holds t at 1 and gives 10, while LerpUnclamped runs on to 20.
    const Case cases[] = {
        {0, 10, 0.25f, 2.5f, 2.5f},
        {0, 10, -1, 0, -10},
        {0, 10, 2, 10, 20},
        {5, -5, 0.5f, 0, 0},
        {3, 3, 0.7f, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.lerp) << c.a << ".." << c.b << " @ " << c.t;
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // A descending range works too: (12 - 20) / (10 - 20) = 0.8.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20, 10, 12), 0.8f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 40), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, -40), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(7, 7, 7), 0.0f);  // no range: 0, not NaN
    // With no range the answer stays 0 even for a value far above it, not 1.
    EXPECT_EQ(Mathf::InverseLerp(7, 7, 100), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.5f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(1.0001f), 1.0f);
    // Only t is clamped. The blue channel ends at 2, so channels may leave 0..1.
    EXPECT_EQ(Color::Lerp(Color(0, 0, 0, 0), Color(1, 0.5f, 2, 1), 3), Color(1, 0.5f, 2, 1));
    EXPECT_EQ(Color::Lerp(Color(0, 0, 0, 0), Color(1, 0.5f, 2, 1), 0.5f), Color(0.5f, 0.25f, 1, 0.5f));
    EXPECT_EQ(Color::LerpUnclamped(Color(0, 0, 0, 0), Color(1, 1, 1, 1), -1), Color(-1, -1, -1, -1));
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 30), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10, 0, 4), 6.0f);
    EXPECT_EQ(Mathf::MoveTowards(10, 0, 40), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(5, 5, 1), 5.0f);
    // The distance is 5, so a step of 2.5 goes half way along the line: (1.5, 2, 0).
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), Vector3(1.5f, 2, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 50), Vector3(3, 4, 0));
    // Start equals target, so the distance is 0, and dividing by it to get a direction would give
    // NaN.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0), Vector3(1, 1, 1));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, -8}, 3), Vector2(0, -3));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, -8}, 9), Vector2(0, -8));
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The short way is 20 degrees, less than the step of 50, so the target comes back as given:
    // 10, not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
}

TEST(Mathf, AnglesWrapAndTakeTheShortWay) {
    struct Case { float current, target, delta; };
    // Results lie in (-180, 180]. An exact half turn is +180 whichever side the target is given
    // on, and 181 becomes 181 - 360 = -179.
    const Case deltas[] = {
        {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
        {720, 30, 30}, {-45, 45, 90}, {0, 181, -179},
    };
    for (const Case& c : deltas)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4) << c.current << "->" << c.target;
    // The result is the start plus a share of the short way and isn't wrapped: 350 + 20 * 0.5 =
    // 360, not 0. On the next line t is clamped to 1, giving 370.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 5), 370, 1e-4);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
    EXPECT_EQ(Mathf::Repeat(5, 0), 0.0f);  // no length: 0, not NaN
    // The value climbs from 0 to 2 and falls back to 0, repeating every 4, so 3 and 5 both give 1.
    // Negative input mirrors about 0.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(0.5f, 2), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-0.5f, 2), 0.5f);
}

TEST(Mathf, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    // SmoothDamp reads and updates v, so the same variable must be passed on every step and reset
    // along with x for a new run.
    float x = 0, v = 0;
    float prev = x;
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
        // ASSERT ends the test at the first bad step, where EXPECT could repeat the failure for up
        // to 300 steps.
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 1e-3);
    EXPECT_NEAR(v, 0, 1e-2);
    // Roughly smoothTime to cover most of the way.
    x = 0; v = 0;
    // 18 steps of 1/60 s make 0.3 s, exactly the smoothTime passed in.
    for (int i = 0; i < 18; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    EXPECT_GT(x, 5.0f);
    EXPECT_LT(x, 9.5f);
    // A capped speed holds it back.
    x = 0; v = 0;
    // At no more than 5 units per second, one second covers about 5 of the 100 units; 5.5 leaves a
    // little slack.
    for (int i = 0; i < 60; ++i) x = Mathf::SmoothDamp(x, 100, v, 0.1f, 1.0f / 60, 5);
    EXPECT_LT(x, 5.5f);
    // A paused frame moves nothing and keeps the velocity finite.
    v = 2;
    EXPECT_EQ(Mathf::SmoothDamp(3, 10, v, 0.3f, 0), 3.0f);
    EXPECT_EQ(v, 2.0f);

    Vector3 p{0, 0, 0}, vel{};
    const Vector3 target{3, -4, 12};
    for (int i = 0; i < 300; ++i) {
        p = Vector3::SmoothDamp(p, target, vel, 0.3f, 1.0f / 60);
        // The path starts at the origin, so the dot product is the distance travelled towards the
        // target, which is 13 away. Going past that would be an overshoot.
        ASSERT_LE(Vector3::Dot(p, target.Normalized()), target.Magnitude() + 1e-4f);
    }
    EXPECT_TRUE(Near(p, target, 1e-3f));
    Vector2 q{1, 1}, vel2{};
    for (int i = 0; i < 300; ++i) q = Vector2::SmoothDamp(q, {-1, 2}, vel2, 0.2f, 1.0f / 60);
    EXPECT_NEAR(q.x, -1, 1e-3);
    EXPECT_NEAR(q.y, 2, 1e-3);
}

TEST(Mathf, RoundingSignAndApproximately) {
    EXPECT_EQ(Mathf::RoundToInt(2.4f), 2);
    // Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.6f), -3);
    // Floor goes down, not towards zero; a plain cast would give 0 here.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(1.999f), 1);
    EXPECT_EQ(Mathf::CeilToInt(1.001f), 2);
    // Out of range saturates rather than being undefined.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: a gap of about 1e-4 passes at 1000, while 1e-3 fails at
    // 1. Near zero it's tiny, so 1e-10 doesn't count as 0.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-10f));
    EXPECT_EQ(Mathf::Min({3, -1, 2}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, -1, 2}), 3.0f);
    EXPECT_EQ(Mathf::Min(4, 9), 4);
    EXPECT_NEAR(Mathf::Deg2Rad * 180, Mathf::PI, 1e-6);
}

TEST(VectorMath, AnglesProjectionsAndReflections) {
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90, 1e-5);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 1e-4f, 0}), 180, 1e-2);
    // The cosine of this angle is about 1 - 5e-9, which rounds to 1 in float, so an acos of it
    // would return 0.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-4f, 0}), 1e-4f * Mathf::Rad2Deg, 1e-5);  // small stays accurate
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    // Positive is the clockwise turn about the axis, matching a positive rotation about it.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-5);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90, 1e-5);
    // In 2D, the turn from +X to +Y is positive.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-5);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90, 1e-5);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, -1}), 135, 1e-4);

    // The axis needn't be unit length: dot 8 over squared length 4, times (0, 2, 0), gives (0, 4,
    // 0).
    EXPECT_TRUE(Near(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::Zero()), Vector3::Zero());
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
    // The side the normal points to makes no difference; (1, 0) would give the same result.
    const Vector2 r = Vector2::Reflect({2, 3}, {-1, 0});
    EXPECT_EQ(r, Vector2(-2, 3));

    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 0}, 5), Vector3(0, 3, 0));
    // Taken per component, so the result can differ from both inputs.
    EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
    EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, 0, -1}), Vector3(3, 5, -1));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(3, 6, 9));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, -3), Vector2(0, 0));
}

}  // namespace
}  // namespace engine
