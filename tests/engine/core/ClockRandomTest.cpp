/*
 * Checks that random draws stay in range and repeat per seed, and how a world's clock turns the
 * seconds given to Frame into game time and fixed steps. FixedCounter counts the fixed steps a
 * world runs, so scaling and pausing can be read from its total.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace parapet {
namespace {

TEST(Random, IntegerDrawsExcludeTheUpperBoundAndRepeatPerSeed) {
    // Both generators must be drawn from in step; an extra draw from one would shift its sequence
    // and break the comparison.
    Random a(42), b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(0, 3);
        EXPECT_EQ(v, b.Range(0, 3));
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(-2, -1), -2);
    for (int i = 0; i < 1000; ++i) {
        float f = a.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
}

class FixedCounter : public Behaviour {
public:
    int fixed = 0;
    void OnFixedStep() override { ++fixed; }
};

TEST(Clock, FixedStepsFollowScaledTimeAndDeltaIsClamped) {
    World world;
    auto* f = world.CreateObject("f")->AddComponent<FixedCounter>();
    world.Frame(1.0 / 60);  // starts it; 1/60 s < 0.02 s, no fixed step yet
    for (int i = 0; i < 59; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(f->fixed, 50);  // one second of 0.02 s steps
    world.clock.timeScale = 0.5f;
    int before = f->fixed;
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    // 60 frames of 1/60 s at half speed are 0.5 s of game time, or 25 steps of 0.02 s.
    EXPECT_EQ(f->fixed - before, 25);
    world.clock.timeScale = 1;
    world.Frame(2.0);  // a 2 s stall counts as at most a third of a second
    EXPECT_NEAR(world.clock.deltaTime, 1.0 / 3.0, 1e-6);
    EXPECT_FLOAT_EQ(world.clock.unscaledDeltaTime, 2.0f);
}

TEST(Clock, APauseStopsBothTimesAndKeepsTheSlowMotionsScale) {
    World world;
    auto* f = world.CreateObject("f")->AddComponent<FixedCounter>();
    world.clock.timeScale = 0.4f;
    world.Frame(0.1);
    // Taken after one running frame, so the paused frames are compared with totals that had
    // already moved.
    const double time = world.clock.time, unscaled = world.clock.unscaledTime;
    const int fixed = f->fixed;
    world.clock.paused = true;
    for (int i = 0; i < 30; ++i) world.Frame(0.1);
    EXPECT_EQ(world.clock.deltaTime, 0.0f);
    EXPECT_EQ(world.clock.unscaledDeltaTime, 0.0f) << "the kill camera's real-time roaming stands too";
    EXPECT_EQ(world.clock.time, time);
    EXPECT_EQ(world.clock.unscaledTime, unscaled);
    EXPECT_EQ(f->fixed, fixed);
    EXPECT_FLOAT_EQ(world.clock.timeScale, 0.4f);
    world.clock.paused = false;
    world.Frame(0.1);
    // 0.1 s at scale 0.4; the 30 paused frames are not made up for.
    EXPECT_FLOAT_EQ(world.clock.deltaTime, 0.04f) << "the slow motion goes on after the pause";
    EXPECT_FLOAT_EQ(world.clock.unscaledDeltaTime, 0.1f);
}

}  // namespace
}  // namespace parapet
