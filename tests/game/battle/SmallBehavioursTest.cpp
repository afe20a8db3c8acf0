/*
 * Runs four small battle behaviours, each in a world built from an inline JSON scene, and steps
 * time forward to watch what they change. Load builds the objects, Find and Get reach them by
 * path, and Step or RunFor moves the clock on. The pause test also adds an input and an audio
 * system before loading, then drives the menu through injected keys alone.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "game/battle/Gun.h"
#include "game/battle/HideObject.h"
#include "game/battle/PauseMenu.h"
#include "game/battle/WaveTransition.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

TEST(HideObjectTest, SwitchesItselfOffAfterItsTimerEachTimeItIsShown) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Banner", "components": [{"type": "HideObject", "timer": 0.5}]}]})"));
    SceneObject* banner = w.Find("Banner");
    // The two runs bracket the 0.5 second timer: still on at 0.45, off by 0.55.
    w.RunFor(0.45);
    EXPECT_TRUE(banner->ActiveSelf());
    w.RunFor(0.1);
    EXPECT_FALSE(banner->ActiveSelf());

    // Shown again, the banner must count from zero; time carried over from the first showing would
    // switch it off before 0.45.
    banner->SetActive(true);
    w.RunFor(0.45);
    EXPECT_TRUE(banner->ActiveSelf());
    w.RunFor(0.1);
    EXPECT_FALSE(banner->ActiveSelf());
}

TEST(PauseMenuTest, EscapeHoldsTheClockAndTheSoundAndLeavingTheSceneLetsThemGo) {
    test::TestWorld w;
    auto input = std::make_unique<Input>();
    // Taken before the move, which leaves the unique_ptr empty; the world owns the system
    // afterwards, so this pointer must not outlive it.
    Input* keys = input.get();
    w.world().AddSystem(std::move(input));
    auto backend = std::make_unique<NullAudioBackend>();
    NullAudioBackend* sound = backend.get();
    w.world().AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "HUD", "components": [{"type": "PauseMenu", "pausePanel": "#menu"}],
        "children": [{"id": "menu", "name": "Menu", "active": false}]}]})"));
    w.world().clock.timeScale = 0.4f;  // in the kill camera's slow motion
    w.Step();
    // Press and release each get a step of their own, so the key is up again before the next tap.
    auto tap = [&](const char* key) {
        keys->InjectKey(key, true);
        w.Step();
        keys->InjectKey(key, false);
        w.Step();
    };
    tap("Escape");
    EXPECT_TRUE(w.world().clock.paused);
    EXPECT_TRUE(sound->Paused());
    EXPECT_TRUE(w.Find("HUD/Menu")->ActiveSelf());
    tap("PadB");  // B backs out as Escape does
    EXPECT_FALSE(w.world().clock.paused);
    EXPECT_FALSE(sound->Paused());
    EXPECT_FALSE(w.Find("HUD/Menu")->ActiveSelf());
    // The odd scale set earlier tells restoring from resetting: a resume that wrote 1 would fail
    // here.
    EXPECT_FLOAT_EQ(w.world().clock.timeScale, 0.4f);
    tap("PadStart");
    ASSERT_TRUE(w.world().clock.paused);
    w.world().Destroy(w.Find("HUD"));
    w.Step();
    EXPECT_FALSE(w.world().clock.paused) << "the next scene does not stand still";
    EXPECT_FALSE(sound->Paused());
}

TEST(GunTest, SpecialAmmoStopsTheGunsOwnAnimations) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Gun", "components": [{"type": "Gun", "anims": ["#a", null, "#b"]}]},
        {"id": "a", "name": "A", "components": [{"type": "Animator"}]},
        {"id": "b", "name": "B", "components": [{"type": "Animator"}]}]})"));
    // The null between the two animators checks that an empty slot is passed over and B is still
    // reached.
    w.Get<Gun>("Gun")->AmmoEffect();
    EXPECT_FALSE(w.Get<Animator>("A")->Enabled());
    EXPECT_FALSE(w.Get<Animator>("B")->Enabled());
}

// Waypoints along +z: 2 units, then 1 unit further, then a last one 20 units on.
TEST(WaveTransitionTest, WalksItsWaypointsAtTheirSpeedsAndTakesTheEndPose) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Runner", "components": [{"type": "WaveTransition", "wave2Waypoint": ["#w0", "#w1", "#w2"],
            "wave2PlayerPos": "#end", "cam": "#cam"}]},
        {"id": "cam", "name": "RunnerCamera", "active": false},
        {"id": "w0", "name": "W0", "position": [0, 0, 2]},
        {"id": "w1", "name": "W1", "position": [0, 0, 3]},
        {"id": "w2", "name": "W2", "position": [0, 0, 23]},
        {"id": "end", "name": "End", "rotation": [0, 45, 0]}]})"));
    auto* walk = w.Get<WaveTransition>("Runner");
    Transform& runner = w.Find("Runner")->transform;
    w.Step(10);
    EXPECT_FLOAT_EQ(runner.Position().z, 0) << "nothing moves before the walk is started";

    walk->Init();
    EXPECT_TRUE(w.Find("RunnerCamera")->ActiveSelf());
    w.RunFor(0.1);
    EXPECT_NEAR(runner.Position().z, 0.6f, 0.11f) << "6 units a second toward the first waypoint";
    // Index 2 means the first two waypoints are behind the runner.
    w.RunFor(0.3);
    EXPECT_EQ(walk->positionIndex, 2);
    // The last leg is 20 units long, so half a second at 12 units a second measures pace without
    // arriving.
    const float before = runner.Position().z;
    w.RunFor(0.5);
    EXPECT_NEAR(runner.Position().z - before, 6.0f, 0.21f) << "12 units a second toward waypoints 1 to 5";
    // The doubled pace is not written back to runSpeed.
    EXPECT_FLOAT_EQ(walk->runSpeed, 6);

    // About 14 units remain, some 1.2 seconds at 12 units a second, so two seconds reach the end.
    w.RunFor(2.0);
    EXPECT_FALSE(walk->isTemp);
    EXPECT_EQ(walk->positionIndex, 0);
    EXPECT_NEAR(runner.EulerAngles().y, 45, 1e-3f);
}

}  // namespace
}  // namespace parapet
