/*
 * Drives tweens through a real `World` at a fixed sixty frames a second and checks positions,
 * callbacks and handles at exact frame counts. Tests create tweens through the static `Tweens`
 * functions, step the world with `Frames`, and read the result from the object's transform or from
 * `ActiveCount()`. Tests that loop over cases build a fresh rig for each one, and the last test
 * leaves the tween system out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/tween/Tweens.h"

namespace parapet {
namespace {

/// A world with the tween system and one object; tables make one per case.
struct TweenRig {
    TweenRig() {
        auto system = std::make_unique<TweenSystem>();
        // The raw pointer is taken before ownership moves into the world, and it is valid only
        // while that world lives.
        tweens = system.get();
        world.AddSystem(std::move(system));
        box = world.CreateObject("Box");
    }
    void Frames(int n) {
        // Sixty frames make one second, so a tween of 1.0 is half done after `Frames(30)`.
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
    }
    float X() const { return box->transform.Position().x; }

    World world;
    TweenSystem* tweens = nullptr;
    SceneObject* box = nullptr;
};

// Inheriting the rig lets test bodies use `world`, `box` and `Frames` directly.
class TweenTest : public ::testing::Test, protected TweenRig {};

TEST_F(TweenTest, EaseShapesTheMiddleNotTheEnds) {
    struct Case {
        std::optional<Ease> ease;
        float half;
    };
    // Without SetEase a tween uses OutQuad, which is three quarters of the way at half time.
    for (const Case& c : {Case{Ease::Linear, 5.0f}, Case{std::nullopt, 7.5f}, Case{Ease::InQuad, 2.5f}}) {
        // This rig is separate from the fixture's own, so each case starts with the box at the
        // origin and no other tween running.
        TweenRig t;
        auto h = Tweens::Move(*t.box, {10, 0, 0}, 1.0f);
        if (c.ease) h.SetEase(*c.ease);
        t.Frames(30);
        EXPECT_NEAR(t.X(), c.half, 1e-3);
        t.Frames(30);
        EXPECT_FLOAT_EQ(t.X(), 10.0f);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenTest, EndsOnTheFrameItsTimeIsReachedAndCompletesOnce) {
    int completions = 0;
    float xAtCompletion = -1;
    auto h = Tweens::Move(*box, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        // Reading the position inside the callback shows that the end value is written before
        // completion is reported.
        ++completions;
        xAtCompletion = X();
    });
    // After 59 frames about 0.983 s have passed, just short of the end, and the next frame reaches
    // 1.0 s.
    Frames(59);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(xAtCompletion, 10.0f);
    Frames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTest, DelayWaitsAndTakesTheStartValueWhenItStarts) {
    // The delay lasts 30 frames, matching the 10 and 20 stepped below, so the start value must be
    // read after the box has been moved to 2. Halfway is then 2 + 8 * 0.5 = 6, where a start value
    // taken at creation would give 5.
    Tweens::Move(*box, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(10);
    box->transform.SetPosition({2, 0, 0});  // moved by something else while the tween waits
    Frames(20);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    Frames(15);  // a quarter second into the tween: half way from 2 to 10
    EXPECT_NEAR(X(), 6.0f, 1e-3);
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOnTheSameObject) {
    int legs = 0;
    Tweens::Move(*box, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++legs;
        Tweens::Move(*box, {0, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++legs; });
    });
    // Sixty frames finish the first leg at 10, and the other thirty bring the second leg halfway
    // back to 5.
    Frames(90);
    EXPECT_EQ(legs, 1);
    EXPECT_NEAR(X(), 5.0f, 1e-3);
    Frames(30);
    EXPECT_EQ(legs, 2);
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    for (bool complete : {false, true}) {
        TweenRig t;
        int completions = 0;
        auto h = Tweens::Move(*t.box, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        t.Frames(30);
        // Killing with completion jumps to the end value and runs the callback, while killing
        // without it leaves the box at 5 and stays silent.
        h.Kill(complete);
        EXPECT_FALSE(h.IsActive());
        EXPECT_FLOAT_EQ(t.X(), complete ? 10.0f : 5.0f) << complete;
        // A further second of frames shows that the killed tween no longer moves the box.
        t.Frames(60);
        EXPECT_NEAR(t.X(), complete ? 10.0f : 5.0f, 1e-3) << complete;
        EXPECT_EQ(completions, complete ? 1 : 0);
        h.Kill(true);  // a second kill does nothing
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

TEST_F(TweenTest, KillByObjectEndsAllItsTweensOnly) {
    SceneObject* other = world.CreateObject("Other");
    Tweens::Move(*box, {10, 0, 0}, 1.0f);
    Tweens::Scale(*box, {2, 2, 2}, 1.0f);
    auto otherMove = Tweens::Move(*other, {10, 0, 0}, 1.0f);
    Frames(1);
    // The return value counts the tweens ended, here the move and the scale on `box`.
    EXPECT_EQ(Tweens::Kill(*box), 2);
    EXPECT_TRUE(otherMove.IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 1);
}

TEST_F(TweenTest, KillingWithCompletionSparesTweensTheCompletionsStart) {
    int restarted = 0;
    std::vector<TweenHandle> ended;
    // Enough completions that each starts a tween and the list must grow while Kill walks it.
    for (int i = 0; i < 40; ++i)
        ended.push_back(Tweens::Move(*box, {10, 0, 0}, 1.0f).OnComplete([&] {
            ++restarted;
            Tweens::Scale(*box, {2, 2, 2}, 1.0f);
        }));
    EXPECT_EQ(Tweens::Kill(*box, true), 40);
    EXPECT_EQ(restarted, 40);
    EXPECT_EQ(tweens->ActiveCount(), 40) << "the tweens the completions started live on";
    Frames(1);
    for (int i = 0; i < 40; ++i) Tweens::Move(*box, {0, 0, 0}, 1.0f);  // may reuse freed memory
    for (const TweenHandle& h : ended) {
        EXPECT_FALSE(h.IsActive());
        h.Kill();  // an old handle reaches nothing new
    }
    // The 40 scales started by the completions plus the 40 new moves. An old handle that reached a
    // new tween would lower this count.
    EXPECT_EQ(tweens->ActiveCount(), 80);
}

TEST_F(TweenTest, TimeScaleStretchesGameTimeTweensOnly) {
    SceneObject* ui = world.CreateObject("Ui");
    world.clock.timeScale = 0.5f;
    auto scaled = Tweens::Move(*box, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    auto unscaled = Tweens::Move(*ui, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUnscaled();
    // One real second is half a second of game time, so the unscaled tween is done while the
    // scaled one is at 5.
    Frames(60);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_NEAR(X(), 5.0f, 1e-3);
    Frames(60);
    EXPECT_FALSE(scaled.IsActive());
    EXPECT_FLOAT_EQ(X(), 10.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int completions = 0;
    int updates = 0;
    SceneObject* panel = world.CreateObject("Panel");
    auto move = Tweens::Move(*box, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    // A value tween has no target object, so `SetLink` is what ties its life to the panel.
    auto value = Tweens::Value(0, 1, 1.0f, [&](float) { ++updates; }).SetLink(*panel).OnComplete([&] { ++completions; });
    Frames(30);
    world.Destroy(box);
    world.Destroy(panel);
    Frames(1);
    // The count is taken after the frame that follows the destruction, so only updates later than
    // that would fail the test.
    int updatesAtDestroy = updates;
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTest, RotateTakesTheShortWayRound) {
    box->transform.SetEulerAngles({0, 350, 0});
    Tweens::Rotate(*box, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    float yaw = box->transform.EulerAngles().y;
    // The short way from 350 to 10 is 20 degrees through zero, whereas the long way would be at
    // 180 by now. `DeltaAngle` makes a yaw just under 360 count as close to zero.
    EXPECT_NEAR(DeltaAngle(yaw, 0.0f), 0.0f, 0.05f) << yaw;
    Frames(30);
    EXPECT_NEAR(box->transform.EulerAngles().y, 10.0f, 1e-3);
}

TEST_F(TweenTest, OneAxisAndLocalMovesLeaveTheRestAlone) {
    SceneObject* parent = world.CreateObject("Parent");
    parent->transform.SetPosition({100, 0, 0});
    SceneObject* child = world.CreateObject("Child", parent);
    child->transform.SetLocalPosition({1, 2, 3});
    box->transform.SetPosition({4, 5, 6});
    Tweens::MoveY(*box, 1.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::MoveLocal(*child, {0, 0, 0}, 0.5f);
    Frames(30);
    EXPECT_EQ(box->transform.Position(), Vec3(4, 1, 6));
    // A local position of zero puts the child exactly on its parent, so the world position is the
    // parent's.
    EXPECT_EQ(child->transform.Position(), Vec3(100, 0, 0));
}

TEST_F(TweenTest, ValueTweenReportsEachFrame) {
    std::vector<float> values;
    Tweens::Value(0, 100, 0.1f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    Frames(10);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values[2], 50.0f, 1e-3);  // frames 1..6 cover 0.1 s; frame 3 is half way
    EXPECT_FLOAT_EQ(values.back(), 100.0f);
    // Ten frames run but only six values arrive: one for each frame of the tween, none at creation
    // and none after the end.
    EXPECT_EQ(values.size(), 6u);
}

// A plain test without the fixture, because the rig would add the tween system. The handle is then
// inactive from the start, yet chained calls on it must still work, and killing by object finds
// nothing to end.
TEST(TweenWithoutSystem, DoesNothing) {
    World world;
    SceneObject* box = world.CreateObject("Box");
    auto h = Tweens::Move(*box, {10, 0, 0}, 0.1f);
    EXPECT_FALSE(h.IsActive());
    h.SetDelay(1).Kill(true);
    for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60.0);
    EXPECT_EQ(box->transform.Position(), Vec3(0));
    EXPECT_EQ(Tweens::Kill(*box), 0);
}

}  // namespace
}  // namespace parapet
