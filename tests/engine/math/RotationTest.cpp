/*
 * Pins down the rotation conventions and the helpers built on them. The axes are left-handed with
 * +Z forward, +X right and +Y up; Euler angles are in degrees, with roll applied first, then
 * pitch, then yaw. One rotation can have several Euler triples, so the tests mostly compare axes
 * or the angle between rotations, and compare the angles themselves where the read-back form
 * matters. The later tests cover looking along a direction, interpolation, limited turning, and
 * points moved in and out of a transform.
 */
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "tests/engine/math/MathTestUtil.h"

namespace parapet {
namespace {

using test::EulerNear;
using test::SameRotation;
using test::VecNear;

// The cosine of 30 degrees, about 0.866; with 0.5 it gives the axis components for a pitch of 30.
const float kHalfRoot3 = std::sqrt(3.0f) * 0.5f;

struct AxesCase {
    Vec3 euler;
    Vec3 forward;
    Vec3 right;
    Vec3 up;
};

TEST(MathRotation, EulerAnglesPointTheAxesTheLeftHandedWay) {
    // Positive pitch tips forward down, and a yaw of 90 turns forward to the right. For (30, 90,
    // 0), pitch first takes forward to (0, -0.5, 0.866), and yaw then swings it to (0.866, -0.5,
    // 0).
    const std::vector<AxesCase> cases = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{30, 0, 0}, {0, -0.5f, kHalfRoot3}, {1, 0, 0}, {0, kHalfRoot3, 0.5f}},
        {{330, 0, 0}, {0, 0.5f, kHalfRoot3}, {1, 0, 0}, {0, kHalfRoot3, -0.5f}},
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        // Pitch is applied before yaw: the pitched forward is then swung round to the right.
        {{30, 90, 0}, {kHalfRoot3, -0.5f, 0}, {0, 0, -1}, {0.5f, kHalfRoot3, 0}},
        // Roll is applied before pitch: the rolled right is then pitched to forward.
        {{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const AxesCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        const Quat q = FromEuler(c.euler);
        EXPECT_TRUE(VecNear(Forward(q), c.forward));
        EXPECT_TRUE(VecNear(Right(q), c.right));
        EXPECT_TRUE(VecNear(Up(q), c.up));
    }
}

struct EulerCase {
    Vec3 in;
    Vec3 readBack;
};

TEST(MathRotation, EulerReadsBackInZeroTo360) {
    // At pitch 90 with yaw 30 and roll 20, the read-back is yaw 30 - 20 = 10 and roll 0. A pitch
    // of 120 reads as 180 - 120 = 60 with yaw and roll each half a turn on.
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-30, 0, 0}, {330, 0, 0}},  // a hand raised by 30 degrees
        {{30, 90, 0}, {30, 90, 0}},
        {{10, 200, 300}, {10, 200, 300}},
        {{-45, -90, -10}, {315, 270, 350}},
        {{0, 360, 720}, {0, 0, 0}},
        {{89.9f, 45, 10}, {89.9f, 45, 10}},
        {{-89.9f, 123, 40}, {270.1f, 123, 40}},
        // Straight down or up, roll folds into yaw: down turns by yaw - roll, up by yaw + roll.
        {{90, 30, 0}, {90, 30, 0}},
        {{89.9999f, 37, 0}, {90, 37, 0}},
        {{270.0001f, 200, 0}, {270, 200, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        // Past the vertical the same rotation reads with pitch back in range.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << ", " << c.in.y << ", " << c.in.z);
        const Vec3 e = ToEuler(FromEuler(c.in));
        // Checks the range directly, because EulerNear ignores whole turns and would accept 360
        // for 0 or -30 for 330.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // The tolerance is wide enough for a pitch of 89.9999 to read as exactly 90.
        EXPECT_TRUE(EulerNear(e, c.readBack, 0.01f));
        EXPECT_TRUE(SameRotation(FromEuler(e), FromEuler(c.in)));
    }
}

TEST(MathRotation, EulerRoundTripKeepsTheRotationNearThePoles) {
    for (float pitch : {89.99f, 89.9999f, 90.0f, 90.0001f, 90.01f, 269.99f, 270.0f, 270.0001f, -90.0f}) {
        for (Vec3 yawRoll : {Vec3(0, 0, 0), Vec3(0, 37, 0), Vec3(0, 200, 75), Vec3(0, 315, 359)}) {
            const Quat q = FromEuler(Vec3(pitch, yawRoll.y, yawRoll.z));
            SCOPED_TRACE(testing::Message() << "pitch " << pitch << " yaw " << yawRoll.y << " roll " << yawRoll.z);
            // Compares rotations, not angles, since at the poles yaw and roll are not unique.
            EXPECT_TRUE(SameRotation(FromEuler(ToEuler(q)), q, 0.01f));
        }
    }
}

TEST(MathRotation, ToEulerIgnoresQuaternionSignAndScale) {
    const Quat q = FromEuler(Vec3(20, 40, 60));
    // A quaternion and its negative are the same rotation, and a factor of 3 must not leak into
    // the angles.
    EXPECT_TRUE(EulerNear(ToEuler(-q), Vec3(20, 40, 60)));
    EXPECT_TRUE(EulerNear(ToEuler(q * 3.0f), Vec3(20, 40, 60)));
}

TEST(MathRotation, AngleAxisNormalisesTheAxis) {
    EXPECT_TRUE(SameRotation(AngleAxis(90, Vec3(0, 2, 0)), FromEuler(Vec3(0, 90, 0))));
    // A zero axis cannot be normalised, so the result is no rotation.
    EXPECT_TRUE(SameRotation(AngleAxis(45, Vec3(0, 0, 0)), glm::identity<Quat>()));
}

TEST(MathRotation, LookRotationFacesTheGivenDirection) {
    // The lengths differ, so the input need not be normalised. The last direction is nearly
    // straight down but still has a heading; exactly vertical ones are tested separately below.
    const std::vector<Vec3> directions = {
        {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-3, 0, 0.001f}, {0, -1, 1}, {2, 5, -1}, {0.1f, -10, 0.2f},
    };
    for (Vec3 d : directions) {
        SCOPED_TRACE(testing::Message() << "direction " << d.x << ", " << d.y << ", " << d.z);
        const Quat q = LookRotation(d);
        EXPECT_TRUE(VecNear(Forward(q), glm::normalize(d)));
        // Up stays in the vertical plane of forward and on the upper side: no roll.
        EXPECT_NEAR(Right(q).y, 0.0f, 1e-5f);
        EXPECT_GT(Up(q).y, 0.0f);
    }
    EXPECT_TRUE(EulerNear(ToEuler(LookRotation(Vec3(1, 0, 0))), Vec3(0, 90, 0)));
    EXPECT_TRUE(EulerNear(ToEuler(LookRotation(Vec3(0, -1, 1))), Vec3(45, 0, 0)));
    EXPECT_TRUE(EulerNear(ToEuler(LookRotation(Vec3(0, 1, -1))), Vec3(315, 180, 0)));
    // With an up vector given, the rotation may roll: here up points along +X.
    EXPECT_TRUE(VecNear(Up(LookRotation(Vec3(0, 0, 1), Vec3(1, 0, 0))), Vec3(1, 0, 0)));
}

TEST(MathRotation, LookRotationDegenerateInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(0, 0, 0)), glm::identity<Quat>()));
    // A NaN direction falls back to the identity, as the zero vector does, so it does not spread
    // into the rotation.
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(nan, 0, 1)), glm::identity<Quat>()));
    // Forward along up still faces forward, whatever the roll.
    EXPECT_TRUE(VecNear(Forward(LookRotation(Vec3(0, 3, 0))), Vec3(0, 1, 0)));
    EXPECT_TRUE(VecNear(Forward(LookRotation(Vec3(0, -3, 0))), Vec3(0, -1, 0)));
    // Here the up vector is the degenerate part: it is exactly opposite to forward.
    EXPECT_TRUE(VecNear(Forward(LookRotation(Vec3(0, 0, -1), Vec3(0, 0, 1))), Vec3(0, 0, -1)));
}

TEST(MathRotation, AngleAndSlerp) {
    const Quat a = FromEuler(Vec3(0, 0, 0));
    const Quat b = FromEuler(Vec3(0, 90, 0));
    EXPECT_NEAR(Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(b, -b), 0.0f, 1e-3f);
    // The cosine of half of this angle rounds to 1 in a float, so an angle taken from w alone
    // would read 0.
    EXPECT_NEAR(Angle(a, FromEuler(Vec3(0, 0, 0.01f))), 0.01f, 1e-4f);
    EXPECT_NEAR(Angle(a, FromEuler(Vec3(0, 180, 0))), 180.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), FromEuler(Vec3(0, 45, 0))));
    // The fraction is clamped to 0..1, so 2 ends at b and -1 stays at a.
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Slerp(a, b, -1.0f), a));
    // The shorter way round: from 350 to 10 passes through 0, not 180.
    EXPECT_TRUE(SameRotation(Slerp(FromEuler(Vec3(0, 350, 0)), FromEuler(Vec3(0, 10, 0)), 0.5f), a));
    // Negating b leaves the rotation unchanged, so the half-way point must be the same 45 degrees
    // and not lie on the long way round.
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), FromEuler(Vec3(0, 45, 0))));
}

struct RotateCase {
    Vec3 from;
    Vec3 to;
    float maxDegrees;
};

TEST(MathRotation, RotateTowardsStepsByAtMostTheLimitAndNeverOvershoots) {
    // The first row leaves 60, 30, 0 and then stays at 0. The third, at 7 degrees a step, needs at
    // most 26 steps for any turn up to 180, so 40 steps are enough for each row and also test
    // staying put.
    const std::vector<RotateCase> cases = {
        {{0, 0, 0}, {0, 90, 0}, 30},
        {{0, 350, 0}, {0, 10, 0}, 5},
        {{10, 20, 30}, {80, 200, 5}, 7},
        {{0, 0, 0}, {0, 180, 0}, 45},
        {{45, 0, 0}, {45, 0, 0}, 10},
        {{0, 0, 0}, {0, 1, 0}, 100},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << ", " << c.to.y << ", " << c.to.z << " by " << c.maxDegrees);
        const Quat to = FromEuler(c.to);
        Quat q = FromEuler(c.from);
        float remaining = Angle(q, to);
        for (int step = 0; step < 40; ++step) {
            const Quat next = RotateTowards(q, to, c.maxDegrees);
            const float moved = Angle(q, next);
            const float left = Angle(next, to);
            EXPECT_LE(moved, c.maxDegrees + 1e-3f);
            // The angle left must shrink by the full limit, which holds only when the step follows
            // the shortest turn.
            EXPECT_NEAR(left, std::max(remaining - c.maxDegrees, 0.0f), 1e-2f);
            q = next;
            remaining = left;
        }
        EXPECT_TRUE(SameRotation(q, to));
    }
    // Turning from 350 toward 10 goes through 0.
    EXPECT_TRUE(EulerNear(ToEuler(RotateTowards(FromEuler(Vec3(0, 350, 0)), FromEuler(Vec3(0, 10, 0)), 5)), Vec3(0, 355, 0)));
    const Quat start = FromEuler(Vec3(0, 20, 0));
    // A negative limit does not turn away from the target.
    EXPECT_TRUE(SameRotation(RotateTowards(start, FromEuler(Vec3(0, 90, 0)), -10), start));
}

struct TransformCase {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
    Vec3 local;
    Vec3 world;
};

TEST(MathRotation, TransformPointMatchesTrsAndInverts) {
    // Scale comes first, then rotation, then position. In the second row (0, 0, 1) scales to (0,
    // 0, 2), turns to (2, 0, 0) and moves to (3, 2, 3).
    const std::vector<TransformCase> cases = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {3, 2, 3}},
        {{0, 1.5f, 0}, {30, 0, 0}, {1, 1, 1}, {0, 0, 2}, {0, 0.5f, 2 * kHalfRoot3}},
        {{-4, 0, 7}, {0, 0, 90}, {1, 3, 1}, {0, 1, 0}, {-7, 0, 7}},
        {{5, -1, 2}, {10, 200, 300}, {0.5f, 2, 4}, {1, -1, 0.25f}, {}},  // checked against TRS only
    };
    for (const TransformCase& c : cases) {
        const Quat rot = FromEuler(c.euler);
        const Vec3 world = TransformPoint(c.position, rot, c.scale, c.local);
        // A w of 1 makes the matrix apply its translation to the point.
        const Vec3 viaMatrix = Vec3(TRS(c.position, rot, c.scale) * Vec4(c.local, 1.0f));
        EXPECT_TRUE(VecNear(world, viaMatrix));
        // A zero vector marks a row without a hand-worked result, so a row whose true answer is
        // the origin would skip this check.
        if (c.world != Vec3(0)) {
            EXPECT_TRUE(VecNear(world, c.world));
        }
        EXPECT_TRUE(VecNear(InverseTransformPoint(c.position, rot, c.scale, world), c.local));
    }
    // An axis with zero scale cannot be inverted and gives 0 instead of a division by zero: (4 /
    // 2, 0, 6 / 1).
    EXPECT_TRUE(VecNear(InverseTransformPoint(Vec3(0), glm::identity<Quat>(), Vec3(2, 0, 1), Vec3(4, 5, 6)), Vec3(2, 0, 6)));
}

}  // namespace
}  // namespace parapet
