/*
 * Comparison helpers for the math tests that return a GoogleTest AssertionResult, so a failed
 * EXPECT_TRUE prints both values and how they differ. Vectors are compared by distance, Euler
 * angles axis by axis, and rotations by the angle between them, which lets different Euler triples
 * for one rotation match.
 */
#pragma once
#include <cmath>
#include <ostream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"

namespace parapet::test {

inline std::ostream& Print(std::ostream& os, Vec3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// The tolerance bounds the length of the difference, not each component. A NaN fails the <= test
// and so is reported as a failure.
inline ::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    const float error = glm::length(actual - expected);
    if (error <= tolerance) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    std::ostringstream text;
    text << "got ";
    Print(text, actual) << ", expected ";
    Print(text, expected) << ", off by " << error;
    return failure << text.str();
}

/// Euler angles compared turn-aware, so 359.9999 matches 0.
inline ::testing::AssertionResult EulerNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        // Negating <= instead of writing > makes a NaN difference fail; a plain > would be false
        // and let it pass.
        if (!(std::fabs(DeltaAngle(actual[i], expected[i])) <= tolerance)) {
            std::ostringstream text;
            text << "got ";
            Print(text, actual) << ", expected ";
            Print(text, expected) << " (axis " << i << ")";
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameRotation(Quat actual, Quat expected, float toleranceDegrees = 1e-3f) {
    const float angle = Angle(actual, expected);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    std::ostringstream text;
    text << "rotations differ by " << angle << " degrees; euler ";
    // The Euler angles are printed to help the reader and play no part in the comparison.
    Print(text, ToEuler(actual)) << " vs ";
    Print(text, ToEuler(expected));
    return ::testing::AssertionFailure() << text.str();
}

}  // namespace parapet::test
