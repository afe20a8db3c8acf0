/*
 * Checks two ways of shaking a camera. CameraShake jitters its object's position around a rest
 * point: a request is stored in the duration, randomPos and start fields, and the next frame
 * either begins the shake or drops the request if a stronger one is running. ShakeCamera instead
 * raises the noise gain of a VirtualCamera for a set time. The tests step a small world at 60
 * frames a second and count frames to know where in a shake they are.
 */
#include "game/support/CameraShake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/VirtualCamera.h"
#include "game/support/ShakeCamera.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

constexpr double kDt = 1.0 / 60.0;
// Must equal the position given to CoverParent in the scenes below, since offsets and the return
// to rest are measured from it.
const Vec3 kRest{1, 2, 3};

// A constant curve, so every frame of a shake is jittered at its full amplitude.
class CameraShakeFixture : public ::testing::Test {
protected:
    CameraShakeFixture() {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is reported here without stopping.
        EXPECT_TRUE(w.Load(R"({"objects": [
            {"name": "CoverParent", "position": [1, 2, 3],
             "components": [{"type": "CameraShake", "curve": [[0, 1], [1, 1]]}]}
        ]})"));
        shake = w.Get<CameraShake>("CoverParent");
    }

    Vec3 Offset() const { return shake->transform().Position() - kRest; }
    static float Largest(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

    // Steps `seconds` of game time and returns the largest jitter seen on any axis.
    float StepWatching(double seconds) {
        float largest = 0;
        // Rounding keeps the frame count exact where the division lands just under a whole number:
        // 0.5 s gives 30 frames and 0.6 s gives 36.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            w.Step(1, kDt);
            largest = std::max(largest, Largest(Offset()));
        }
        return largest;
    }

    test::TestWorld w;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeFixture, ShakeStaysWithinItsAmplitudeAndReturnsToRest) {
    ASSERT_NE(shake, nullptr);
    shake->Request(1, 2.5f);
    const float largest = StepWatching(0.5);
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_GT(largest, 1.0f);
    EXPECT_LE(largest, 2.5f);
    // 30 + 36 = 66 frames, or 1.1 s, which is past the end of the 1 s shake.
    StepWatching(0.6);
    EXPECT_FALSE(shake->IsShaking());
    // The comparison is exact, so the stored rest position has to be put back; removing the last
    // offset could leave a rounding residue.
    EXPECT_EQ(shake->transform().Position(), kRest);
}

struct DuringShakeCase {
    const char* what;
    float secondStrength;
    float expectStrength;  // of the running shake after the second request
    double expectEnd;      // seconds after the first request at which the camera is back
};

TEST_F(CameraShakeFixture, RequestDuringAShakeIsIgnoredWhenWeakerAndTakesOverWhenStronger) {
    // The second request comes at 0.5 s and also lasts 1 s. Ignored, it leaves the end at 1.0 s;
    // taking over, it restarts the time and moves the end to 0.5 + 1 = 1.5 s. Equal strength
    // counts as taking over.
    const DuringShakeCase cases[] = {
        {"weaker is ignored", 1.0f, 2.5f, 1.0},
        {"equal takes over", 2.5f, 2.5f, 1.5},
        {"stronger takes over", 5.0f, 5.0f, 1.5},
    };
    for (const DuringShakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld fresh;
        ASSERT_TRUE(fresh.Load(R"({"objects": [
            {"name": "CoverParent", "position": [1, 2, 3],
             "components": [{"type": "CameraShake", "curve": [[0, 1], [1, 1]]}]}
        ]})"));
        auto* s = fresh.Get<CameraShake>("CoverParent");
        s->Request(1, 2.5f);
        fresh.Step(30, kDt);  // half way
        s->Request(1, c.secondStrength);
        fresh.Step(1, kDt);
        EXPECT_FLOAT_EQ(s->RunningStrength(), c.expectStrength);
        // After a refused request the public field is set back to the strength that is really
        // running.
        EXPECT_FLOAT_EQ(s->randomPos, c.expectStrength);
        // Only the one shake runs: its rest is where the first request found the camera.
        EXPECT_EQ(s->RestPosition(), kRest);
        // 31 frames have already run. For an end at 1.0 s that leaves 60 - 31 = 29, so the checks
        // fall on frame 57, still shaking, and frame 62, at rest. For 1.5 s they fall on frames 87
        // and 92.
        const int framesToEnd = static_cast<int>(std::lround(c.expectEnd / kDt)) - 31;
        fresh.Step(framesToEnd - 3, kDt);
        EXPECT_TRUE(s->IsShaking());
        fresh.Step(5, kDt);
        EXPECT_FALSE(s->IsShaking());
        EXPECT_EQ(s->transform().Position(), kRest);
    }
}

TEST_F(CameraShakeFixture, StrongerShakeDuringAWeakOneJittersHarder) {
    shake->Request(1, 1.0f);
    EXPECT_LE(StepWatching(0.3), 1.0f);
    shake->Request(1, 5.0f);
    // A jitter above 2.5 is out of reach of the first shake, whose amplitude is 1.
    EXPECT_GT(StepWatching(0.5), 2.5f);
    StepWatching(1.0);
    EXPECT_EQ(shake->transform().Position(), kRest);
}

TEST_F(CameraShakeFixture, TwoRequestsInOneFrameKeepTheStronger) {
    struct Case {
        float first, second, expectStrength, expectDuration;
    };
    // The duration follows the winning request: 5 for 0.8 s beats 2.5 for 1 s, and the longer time
    // of the loser is not kept.
    const Case cases[] = {{2.5f, 5, 5, 0.8f}, {5, 2.5f, 5, 1.0f}};
    for (const Case& c : cases) {
        test::TestWorld fresh;
        ASSERT_TRUE(fresh.Load(R"({"objects": [{"name": "P", "components": [{"type": "CameraShake"}]}]})"));
        auto* s = fresh.Get<CameraShake>("P");
        s->Request(1.0f, c.first);
        // No frame runs between the two calls, so this one meets a request that is still pending,
        // not a running shake.
        s->Request(0.8f, c.second);
        EXPECT_FLOAT_EQ(s->randomPos, c.expectStrength);
        EXPECT_FLOAT_EQ(s->duration, c.expectDuration);
        fresh.Step(1, kDt);
        EXPECT_FALSE(s->start);
        EXPECT_FLOAT_EQ(s->RunningStrength(), c.expectStrength);
    }
}

TEST_F(CameraShakeFixture, FieldsSetDirectlyDuringAShakeFollowTheSameRule) {
    // A caller may set the fields itself instead of calling Request.
    shake->duration = 1;
    shake->randomPos = 2.5f;
    shake->start = true;
    w.Step(10, kDt);
    shake->duration = 3;
    shake->randomPos = 0.5f;
    shake->start = true;
    w.Step(1, kDt);
    EXPECT_FLOAT_EQ(shake->RunningStrength(), 2.5f);
    // The refused request's 3 s must not stay in the field, or the running shake would be
    // lengthened.
    EXPECT_FLOAT_EQ(shake->duration, 1.0f);
    // 10 + 1 + 55 = 66 frames, so the first 1 s shake is over, while a 3 s one would still be
    // going.
    w.Step(55, kDt);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(shake->transform().Position(), kRest);
}

TEST_F(CameraShakeFixture, SwitchingTheObjectOffMidShakePutsItBack) {
    shake->Request(1, 2.5f);
    w.Step(10, kDt);
    ASSERT_NE(shake->transform().Position(), kRest);
    shake->gameObject().SetActive(false);
    // No step runs after SetActive(false), so the position has to be restored during that call.
    EXPECT_EQ(shake->transform().Position(), kRest);
    shake->gameObject().SetActive(true);
    // Weaker than the interrupted shake on purpose: it would be refused if the old strength of 2.5
    // still counted as running.
    shake->Request(0.5f, 1.0f);
    w.Step(2, kDt);
    EXPECT_TRUE(shake->IsShaking());
}

TEST_F(CameraShakeFixture, CurveEndingAtZeroSettlesSmoothly) {
    test::TestWorld fresh;
    ASSERT_TRUE(fresh.Load(R"({"objects": [{"name": "P", "components": [{"type": "CameraShake"}]}]})"));
    auto* s = fresh.Get<CameraShake>("P");
    s->Request(1, 3);
    // 57 of 60 frames leave 5% of the shake, so the amplitude is about 3 * 0.05 = 0.15, under the
    // limit of 0.18 below. The object rests at the origin, so its position is the jitter itself.
    fresh.Step(57, kDt);
    // The default strength fades linearly to nothing over the shake.
    EXPECT_LT(Largest(s->transform().Position()), 3 * 0.06f);
    EXPECT_GT(Largest(s->transform().Position()), 0.0f);
}

TEST(ShakeCameraTest, RaisesTheNoiseGainForItsTimeThenClearsIt) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Vcam", "components": [{"type": "VirtualCamera"}, {"type": "ShakeCamera", "shakeTime": 0.5}]},
        {"name": "Quiet", "components": [{"type": "VirtualCamera", "hasNoise": false}, {"type": "ShakeCamera"}]}
    ]})"));
    auto* shaker = w.Get<ShakeCamera>("Vcam");
    auto* vcam = w.Get<VirtualCamera>("Vcam");
    ASSERT_NE(shaker, nullptr);
    ASSERT_NE(vcam, nullptr);
    shaker->CameraShake();
    EXPECT_FLOAT_EQ(vcam->noiseAmplitudeGain, 5.0f);
    w.RunFor(0.45);
    EXPECT_FLOAT_EQ(vcam->noiseAmplitudeGain, 5.0f);
    // 0.45 + 0.1 = 0.55 s, just past the shakeTime of 0.5.
    w.RunFor(0.1);
    EXPECT_FLOAT_EQ(vcam->noiseAmplitudeGain, 0.0f);

    // With hasNoise false there is no noise to raise, and the gain has to stay at zero.
    w.Get<ShakeCamera>("Quiet")->CameraShake();
    EXPECT_FLOAT_EQ(w.Get<VirtualCamera>("Quiet")->noiseAmplitudeGain, 0.0f);
}

}  // namespace
}  // namespace parapet
