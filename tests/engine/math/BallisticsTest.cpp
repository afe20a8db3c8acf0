/*
 * Checks the range and the height of a thrown projectile against closed formulas and against each
 * other. Elevation is in degrees and positive upward. Heights along the arc are measured from the
 * hand, so ground that lies 1.5 below it is at -1.5. A throw that never lands has range 0.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Ballistics.h"
#include "engine/math/MathUtil.h"

namespace parapet {
namespace {

constexpr float kGrenadeSpeed = 15.0f;
constexpr float kGravity = 9.81f;

struct RangeCase {
    float elevation;
    float height;
    float expected;
};

TEST(MathBallistics, GrenadeRange) {
    // On level ground the range is v * v * sin(2 * elevation) / g: 225 / 9.81, about 22.94, at 45
    // degrees, and that times sin 60 at 30 degrees. Straight down covers no distance.
    const std::vector<RangeCase> cases = {
        {0, 1.5f, 8.30f},  // a hand held level at 1.5 m
        {45, 0, kGrenadeSpeed * kGrenadeSpeed / kGravity},
        {30, 0, kGrenadeSpeed * kGrenadeSpeed * std::sin(glm::radians(60.0f)) / kGravity},
        {-90, 1.5f, 0},
    };
    for (const RangeCase& c : cases) {
        EXPECT_NEAR(ProjectileRange(kGrenadeSpeed, c.elevation, kGravity, c.height), c.expected, 0.005f)
            << "elevation " << c.elevation << " height " << c.height;
    }
    // The level throw again with a tighter tolerance: 29.43 is 2 * 9.81 * 1.5, the square of the
    // landing speed downward, and the result is about 8.295.
    EXPECT_NEAR(ProjectileRange(kGrenadeSpeed, 0, kGravity, 1.5f), 15.0f / 9.81f * std::sqrt(29.43f), 1e-4f);
}

TEST(MathBallistics, ArcMeetsTheGroundAtTheRange) {
    // 330 is the same direction as -30, and 150 throws backward, so the height is also taken at a
    // negative distance.
    for (float elevation : {-30.0f, -5.0f, 0.0f, 10.0f, 30.0f, 60.0f, 150.0f, 330.0f}) {
        for (float height : {0.0f, 1.5f, 4.0f}) {
            const float range = ProjectileRange(kGrenadeSpeed, elevation, kGravity, height);
            EXPECT_NEAR(ProjectileHeight(range, kGrenadeSpeed, elevation, kGravity), -height, 1e-3f)
                << "elevation " << elevation << " height " << height;
        }
    }
}

TEST(MathBallistics, RaisedHandReadsAsPitch330AndThrowsLikeThirtyDegrees) {
    // Euler angles read back in [0, 360), so the -30 put in comes out as 330.
    const float pitch = ToEuler(FromEuler(Vec3(-30, 75, 0))).x;
    EXPECT_NEAR(pitch, 330.0f, 1e-3f);
    // The elevation is the negated pitch; -330 and 30 are the same throw.
    EXPECT_NEAR(ProjectileRange(kGrenadeSpeed, -pitch, kGravity, 1.5f),
                ProjectileRange(kGrenadeSpeed, 30, kGravity, 1.5f), 1e-3f);
    EXPECT_NEAR(ProjectileHeight(5, kGrenadeSpeed, -pitch, kGravity), ProjectileHeight(5, kGrenadeSpeed, 30, kGravity), 1e-4f);
}

TEST(MathBallistics, LevelThrowFallsAsAHalfParabola) {
    const float range = ProjectileRange(kGrenadeSpeed, 0, kGravity, 1.5f);
    float previous = 0;
    for (int i = 1; i <= 10; ++i) {
        const float y = ProjectileHeight(range * static_cast<float>(i) / 10.0f, kGrenadeSpeed, 0, kGravity);
        EXPECT_LT(y, previous);
        previous = y;
    }
    // The last sample, i = 10, lies at the full range, so the arc must be at the ground there.
    EXPECT_NEAR(previous, -1.5f, 1e-4f);
    EXPECT_EQ(ProjectileHeight(0, kGrenadeSpeed, 0, kGravity), 0.0f);
}

TEST(MathBallistics, NoLandingGivesZero) {
    // Below the ground and aiming down: the arc never reaches it.
    EXPECT_EQ(ProjectileRange(kGrenadeSpeed, -30, kGravity, -1.0f), 0.0f);
    // Without gravity a level throw never comes down.
    EXPECT_EQ(ProjectileRange(kGrenadeSpeed, 0, 0.0f, 1.5f), 0.0f);
    // Below the ground but thrown up hard enough, it comes down onto it.
    EXPECT_GT(ProjectileRange(kGrenadeSpeed, 60, kGravity, -1.0f), 0.0f);
    // Past the vertical the throw goes backward.
    EXPECT_NEAR(ProjectileRange(kGrenadeSpeed, 150, kGravity, 0.0f), -ProjectileRange(kGrenadeSpeed, 30, kGravity, 0.0f), 1e-3f);
}

}  // namespace
}  // namespace parapet
