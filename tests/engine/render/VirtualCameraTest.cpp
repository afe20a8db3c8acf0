/*
 * Checks which virtual camera a CameraDriver copies onto the main camera, how it blends between
 * two of them, and how noise shakes the result. The Rig tests load one scene with two competing
 * virtual cameras, change priority or activity, step the world and read the main camera's
 * transform. The noise tests build their own worlds, sampling the driven camera against its known
 * resting pose or reading the noise time directly.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/math/MathUtil.h"
#include "engine/render/VirtualCamera.h"

namespace parapet {
namespace {

using test::Near3;

// Overview outranks Follow, 20 to 10, so it drives until it is deactivated. A blend time of 0
// makes a switch complete within one step; the blend test raises it.
const char* kRig = R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera"}, {"type": "CameraDriver", "blendTime": 0}]},
    {"id": "p", "name": "Player", "position": [5, 0, 5]},
    {"name": "Follow", "components": [{"type": "VirtualCamera", "priority": 10, "follow": "#p",
        "lookAt": "#p", "followOffset": [0, 3, -6]}]},
    {"name": "Overview", "position": [0, 40, 0], "rotation": [90, 0, 0],
     "components": [{"type": "VirtualCamera", "priority": 20}]}
]})";

class Rig : public test::RenderWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Load(kRig));
        main = w.Find("Main");
        follow = w.Get<VirtualCamera>("Follow");
        overview = w.Get<VirtualCamera>("Overview");
    }
    SceneObject* main = nullptr;
    VirtualCamera* follow = nullptr;
    VirtualCamera* overview = nullptr;
};

TEST_F(Rig, TheHighestPriorityActiveVirtualCameraDrives) {
    w.Step(1);
    EXPECT_TRUE(Near3(main->transform.Position(), {0, 40, 0}));
    EXPECT_TRUE(Near3(main->transform.Forward(), {0, -1, 0}));

    w.Find("Overview")->SetActive(false);
    w.Step(1);
    // The player at (5, 0, 5) plus the offset (0, 3, -6) gives (5, 3, -1). Looking back at the
    // player reverses the offset, hence the direction (0, -3, 6) below.
    EXPECT_TRUE(Near3(main->transform.Position(), {5, 3, -1}));
    EXPECT_TRUE(Near3(main->transform.Forward(), glm::normalize(Vec3(0, -3, 6))));

    // A tie goes to the one that became active last.
    overview->priority = 10;
    w.Find("Overview")->SetActive(true);
    w.Step(1);
    EXPECT_EQ(main->GetComponent<CameraDriver>()->Live(), overview);
}

TEST_F(Rig, TheFollowCameraTracksItsTarget) {
    w.Find("Overview")->SetActive(false);
    w.Find("Player")->transform.SetPosition({-3, 0, 20});
    w.Step(1);
    EXPECT_TRUE(Near3(main->transform.Position(), {-3, 3, 14}));
    // The virtual camera's own object moves to the pose as well, not just the driven camera.
    EXPECT_TRUE(Near3(w.Find("Follow")->transform.Position(), {-3, 3, 14}));
}

TEST_F(Rig, ADisabledDriverLeavesTheCameraAlone) {
    main->GetComponent<CameraDriver>()->SetEnabled(false);
    w.Step(3);
    EXPECT_TRUE(Near3(main->transform.Position(), {0, 0, -10}));
}

TEST_F(Rig, ChangingVirtualCamerasBlends) {
    main->GetComponent<CameraDriver>()->blendTime = 1;
    w.Step(1);
    w.Find("Overview")->SetActive(false);
    w.RunFor(0.5);
    Vec3 halfway = main->transform.Position();
    // Half a second into a one-second blend from height 40 to height 3. The bounds rule out both
    // ends without fixing the shape of the curve.
    EXPECT_GT(halfway.y, 3.5f);
    EXPECT_LT(halfway.y, 39.5f);
    // This brings the total to 1.1 s, past the blend time, so the pose must be Follow's own.
    w.RunFor(0.6);
    EXPECT_TRUE(Near3(main->transform.Position(), {5, 3, -1}));
}

/// The driven camera's offset from the unshaken pose, sampled over a run.
std::vector<Vec3> ShakeTrace(float gain) {
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<RenderSystem>());
    EXPECT_TRUE(w.Load(R"({"objects": [
        {"name": "Main", "components": [{"type": "Camera"}, {"type": "CameraDriver", "blendTime": 0}]},
        {"name": "Cam", "position": [1, 2, 3], "components": [{"type": "VirtualCamera"}]}]})"));
    w.Get<VirtualCamera>("Cam")->noiseAmplitudeGain = gain;
    std::vector<Vec3> out;
    // Each step adds two entries, the position offset at an even index and the angles at the odd
    // one after it, so 90 steps give 180 entries. The loops that read the trace rely on this
    // layout.
    for (int i = 0; i < 90; ++i) {
        w.Step(1);
        out.push_back(w.Find("Main")->transform.Position() - Vec3(1, 2, 3));
        Vec3 euler = w.Find("Main")->transform.EulerAngles();
        // Signed differences from zero, so that an angle of 359.8 counts as a shake of -0.2.
        out.push_back({DeltaAngle(0, euler.x), DeltaAngle(0, euler.y), DeltaAngle(0, euler.z)});
    }
    return out;
}

TEST(CameraNoise, GainZeroGivesNoShakeAndTheShakeScalesWithTheGain) {
    // Compared without a tolerance: at gain 0 the pose must be untouched, not merely close.
    for (Vec3 v : ShakeTrace(0)) EXPECT_EQ(v, Vec3(0));

    auto one = ShakeTrace(1);
    auto five = ShakeTrace(5);
    ASSERT_EQ(one.size(), five.size());
    float largest = 0;
    for (size_t i = 0; i < one.size(); i += 2) {
        EXPECT_TRUE(Near3(five[i], one[i] * 5.0f, 1e-4f)) << i;
        largest = std::max(largest, glm::length(one[i]));
        // Bounded by the profile: 0.05 m per axis at gain 1.
        EXPECT_LE(std::abs(one[i].x), 0.05f + 1e-5f);
    }
    // A trace of zeros would pass the scaling and bound checks above, so some real movement is
    // required.
    EXPECT_GT(largest, 0.01f);
    // Three axes at 0.5 each have a length of about 0.866, just under 0.5 * 1.75 = 0.875.
    for (size_t i = 1; i < one.size(); i += 2) EXPECT_LE(glm::length(one[i]), 0.5f * 1.75f);
    EXPECT_EQ(one, ShakeTrace(1));  // deterministic
}

TEST(CameraNoise, ShakeFollowsGameTime) {
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<RenderSystem>());
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Cam", "components": [
        {"type": "VirtualCamera", "noiseAmplitudeGain": 1, "noiseFrequencyGain": 2}]}]})"));
    auto* cam = w.Get<VirtualCamera>("Cam");
    // This world has no CameraDriver, so noise time must advance without one.
    w.RunFor(1.0);
    EXPECT_NEAR(cam->NoiseTime(), 1.0 * 2 * cam->noiseFrequency, 1e-4);
    // With a time scale of 0 the frames still run but game time stands still, so the noise time
    // must keep its value.
    w.world().clock.timeScale = 0;
    w.Step(10);
    EXPECT_NEAR(cam->NoiseTime(), 1.0 * 2 * cam->noiseFrequency, 1e-4);
}

}  // namespace
}  // namespace parapet
