/*
 * Runs the scalar, angle, vector and smoothing helpers through tables of known results and through
 * short simulated runs. Angles are in degrees, and a positive turn about +Y goes from +Z to +X.
 * Much of the table data sits on edges: empty ranges, zero or negative steps, whole and half
 * turns, and zero-length vectors. The smoothing tests carry a velocity from call to call, as a
 * frame loop would.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "tests/engine/math/MathTestUtil.h"

namespace parapet {
namespace {

using test::VecNear;

// The actual value is computed while the table is being built, so the text is what identifies a
// failing row.
struct ScalarCase {
    const char* what;
    float actual;
    float expected;
};

TEST(MathScalar, InterpolationClampingAndWrapping) {
    // A reversed InverseLerp still measures from its first argument: (2.5 - 4) / (2 - 4) = 0.75.
    // An empty range and a zero length give 0 instead of dividing by zero, and a negative step
    // does not move away from the target.
    const std::vector<ScalarCase> cases = {
        {"Clamp inside", Clamp(3, 1, 5), 3},
        {"Clamp below", Clamp(-2, 1, 5), 1},
        {"Clamp above", Clamp(9, 1, 5), 5},
        {"Clamp01", Clamp01(1.5f), 1},
        {"Lerp", Lerp(2, 4, 0.25f), 2.5f},
        {"Lerp clamps t", Lerp(0, 10, 1.5f), 10},
        {"Lerp clamps negative t", Lerp(0, 10, -1), 0},
        {"LerpUnclamped", LerpUnclamped(0, 10, 1.5f), 15},
        {"InverseLerp", InverseLerp(2, 4, 2.5f), 0.25f},
        {"InverseLerp reversed", InverseLerp(4, 2, 2.5f), 0.75f},
        {"InverseLerp clamps", InverseLerp(0, 10, 15), 1},
        {"InverseLerp empty range", InverseLerp(2, 2, 5), 0},
        {"Repeat", Repeat(370, 360), 10},
        {"Repeat negative", Repeat(-10, 360), 350},
        {"Repeat a whole turn", Repeat(720, 360), 0},
        {"Repeat zero length", Repeat(5, 0), 0},
        {"MoveTowards short", MoveTowards(0, 10, 3), 3},
        {"MoveTowards down", MoveTowards(10, 0, 3), 7},
        {"MoveTowards arrives", MoveTowards(9, 10, 3), 10},
        {"MoveTowards negative step", MoveTowards(9, 10, -3), 9},
    };
    for (const ScalarCase& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.what;
}

TEST(MathScalar, RepeatNeverReturnsTheLength) {
    // Floats near 360 are about 3e-5 apart, so 360 - 1e-7 rounds to 360 itself. Simply adding a
    // turn to a tiny negative value would therefore return the length, which must stay outside the
    // range.
    for (float t : {-1e-6f, -1e-7f, -360.0f, 359.99997f, 1e9f, -1e9f}) {
        const float r = Repeat(t, 360.0f);
        EXPECT_GE(r, 0.0f) << t;
        EXPECT_LT(r, 360.0f) << t;
    }
}

struct AngleCase {
    float current;
    float target;
    float expected;
};

TEST(MathAngles, DeltaAngleIsTheShortestSignedTurn) {
    // The result lies in (-180, 180]: a half turn counts as +180 whichever way it is written, and
    // 0 to 190 becomes -170.
    const std::vector<AngleCase> cases = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 190, -170},
        {720, 30, 30},  {-30, 30, 60}, {90, 90, 0},   {359, 1, 2},     {1, 359, -2},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
    }
}

TEST(MathAngles, MoveTowardsAngleGoesTheShortWayRound) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // A partial step stays on the current angle's own turn, so 0 toward 270 by 30 gives -30, not
    // 330. On arrival the target's own value comes back: 350 toward 10 by 30 gives 10, not 370.
    const std::vector<Case> cases = {
        {350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 90, 100, 90}, {0, 270, 30, -30},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    }
}

struct ClampAngleCase {
    float angle;
    float min;
    float max;
    float expected;
};

TEST(MathAngles, ClampAngleComparesOnTheAnglesOwnTurn) {
    // The limits are moved by whole turns to lie near the angle, and the result is not wrapped.
    // For 200 within -20..20 the nearer limit is -20, which one turn on is 340; 380 is already
    // inside 340..380 and stays 380.
    const std::vector<ClampAngleCase> cases = {
        // The aim's own examples: 20 degrees either side of a base yaw of 0.
        {350, -20, 20, 350},
        {30, -20, 20, 20},
        {200, -20, 20, 340},
        {-30, -20, 20, -20},
        {380, -20, 20, 380},
        // Pitch in cover stays between -5 and 10; angles read back in [0, 360).
        {355, -5, 10, 355},
        {350, -5, 10, 355},
        {361, -5, 10, 361},
        {15, -5, 10, 10},
        {5, -5, 10, 5},
        // Yaw limits around other bases.
        {210, 160, 200, 200},
        {150, 160, 200, 160},
        {170, 160, 200, 170},
        {355, -10, 30, 355},
        {340, -10, 30, 350},
        {40, -10, 30, 30},
    };
    for (const ClampAngleCase& c : cases) {
        // Compares plain numbers, not turns, so -20 in place of 340 would fail.
        EXPECT_FLOAT_EQ(ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " within " << c.min << ".." << c.max;
    }
}

struct MoveCase {
    Vec3 current;
    Vec3 target;
    float maxDistance;
    Vec3 expected;
};

TEST(MathVector, MoveTowardsNeverPassesTheTarget) {
    // In the second row the distance is 5 and the step 2.5, so the point goes half way, to (1.5,
    // 2, 0). Zero and negative steps leave it where it is.
    const std::vector<MoveCase> cases = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},
        {{1, 1, 1}, {1, 1, 1.5f}, 3, {1, 1, 1.5f}},
        {{1, 1, 1}, {1, 1, 1}, 3, {1, 1, 1}},
        {{0, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, -5, {0, 0, 0}},
    };
    for (const MoveCase& c : cases) EXPECT_TRUE(VecNear(MoveTowards(c.current, c.target, c.maxDistance), c.expected));

    // A run at 15 m/s in 1/60 s steps arrives exactly and stays.
    const Vec3 target(4, 0, -7.3f);
    Vec3 p(0.3f, 0, 1);
    float distance = glm::length(target - p);
    // The distance is about 9.09 and each step covers 0.25, so the point arrives on step 37 and
    // the remaining steps check that it stays.
    for (int i = 0; i < 60; ++i) {
        p = MoveTowards(p, target, 15.0f / 60.0f);
        const float now = glm::length(target - p);
        EXPECT_LE(now, distance);
        distance = now;
    }
    // Exact equality holds only if the last step returns the target itself.
    EXPECT_EQ(p, target);
}

struct VectorAngleCase {
    Vec3 a;
    Vec3 b;
    float unsignedDegrees;
    float signedAboutUp;
};

TEST(MathVector, AngleBetweenAndSignedAngle) {
    // The zero vector has no direction and gives 0. In the last row the cosine is about 1 - 5e-9,
    // which a float rounds to 1, so an arccosine of the dot product would return 0 instead of
    // 0.0057.
    const std::vector<VectorAngleCase> cases = {
        {{0, 0, 1}, {1, 0, 0}, 90, 90},     // forward to right is a positive turn about up
        {{0, 0, 1}, {-1, 0, 0}, 90, -90},
        {{0, 0, 1}, {0, 0, 2}, 0, 0},
        {{0, 0, 1}, {0, 0, -1}, 180, 180},
        {{0, 0, 1}, {1, 0, 1}, 45, 45},
        {{0, 0, 0}, {1, 0, 0}, 0, 0},
        {{0, 0, 1}, {1e-4f, 0, 1}, 0.0057296f, 0.0057296f},  // tiny angles keep their size
    };
    for (const VectorAngleCase& c : cases) {
        EXPECT_NEAR(AngleBetween(c.a, c.b), c.unsignedDegrees, 1e-4f);
        EXPECT_NEAR(SignedAngle(c.a, c.b, Vec3(0, 1, 0)), c.signedAboutUp, 1e-4f);
    }
}

TEST(MathSmoothing, SmoothDampSettlesWithoutOvershoot) {
    float value = 0;
    float velocity = 0;
    float previous = value;
    for (int i = 0; i < 100; ++i) {
        // SmoothDamp reads the velocity and writes it back, so the same variable must be passed on
        // each step.
        value = SmoothDamp(value, 10, velocity, 0.3f, 0.02f);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);

    // Thrown toward the target too fast, it stops on the target instead of passing it.
    velocity = 1000;
    // At 1000 per second a step of 0.02 s would cover 20, far past the gap of 1. The value stops
    // at the target and the velocity is cleared, so the next step does not start with it.
    EXPECT_FLOAT_EQ(SmoothDamp(9.0f, 10.0f, velocity, 0.3f, 0.02f), 10.0f);
    EXPECT_FLOAT_EQ(velocity, 0.0f);

    velocity = 3;
    // With a zero time step neither the value nor the velocity may change.
    EXPECT_FLOAT_EQ(SmoothDamp(2.0f, 10.0f, velocity, 0.3f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(velocity, 3.0f);
}

TEST(MathSmoothing, SmoothDampRespectsMaxSpeed) {
    float value = 0;
    float velocity = 0;
    for (int i = 0; i < 50; ++i) value = SmoothDamp(value, 100, velocity, 0.5f, 0.02f, 2.0f);
    // One second at no more than 2 units per second.
    EXPECT_LE(value, 2.0f + 1e-3f);
    // The lower bound shows that the speed limit slows the motion without stalling it.
    EXPECT_GT(value, 1.0f);
}

TEST(MathSmoothing, SmoothDampOfAPointStaysOnTheLineAndSettles) {
    const Vec3 start(1, 2, 3);
    const Vec3 target(-3, 5, 9);
    Vec3 p = start;
    Vec3 velocity(0);
    for (int i = 0; i < 150; ++i) {
        p = SmoothDamp(p, target, velocity, 0.4f, 0.02f);
        const Vec3 along = glm::normalize(target - start);
        const Vec3 offset = p - start;
        // Taking away the part along the line leaves the sideways drift, which must be near zero.
        EXPECT_TRUE(VecNear(offset, along * glm::dot(offset, along), 1e-4f));
        EXPECT_LE(glm::dot(offset, along), glm::length(target - start) + 1e-4f);
    }
    EXPECT_TRUE(VecNear(p, target, 0.01f));

    velocity = Vec3(0, 0, 500);
    // The point version stops in the same way: 500 * 0.02 = 10 would pass a target 1 away.
    EXPECT_TRUE(VecNear(SmoothDamp(Vec3(0, 0, 9), Vec3(0, 0, 10), velocity, 0.3f, 0.02f), Vec3(0, 0, 10)));
    EXPECT_TRUE(VecNear(velocity, Vec3(0)));
}

}  // namespace
}  // namespace parapet
