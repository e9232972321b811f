/*
 * Both helpers return a gtest AssertionResult, so a test wraps them in EXPECT_TRUE and a failure
 * prints both values and not just "false".
 */
#pragma once
// Tolerant comparisons for float maths tests.

#include <gtest/gtest.h>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::testing {

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
    // Each axis is checked on its own, so tol bounds the error per component, not the length of
    // the difference. A NaN component makes its comparison false and so fails.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != expected ("
           << expected.x << ", " << expected.y << ", " << expected.z << ") within " << tol;
}

// Same rotation (q and -q count as equal), to within tolDeg degrees.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                               float tolDeg = 1e-3f) {
    const float angle = Quaternion::Angle(actual, expected);
    // The test is written as "within", so a NaN angle falls through to the failure.
    if (angle <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ by " << angle << " deg: (" << actual.x << ", " << actual.y << ", "
           << actual.z << ", " << actual.w << ") vs (" << expected.x << ", " << expected.y << ", "
           << expected.z << ", " << expected.w << ")";
}

}  // namespace engine::testing
