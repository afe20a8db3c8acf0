#include "engine/core/FramePacer.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"

namespace parapet {
namespace {

class PacerFixture : public ::testing::Test {
protected:
    PacerFixture() { pacer.Start(); }

    /// One frame whose own work takes `work` seconds, then the pacer's wait.
    PaceResult Frame(double work, double fps = 60) {
        sim.Advance(work);
        return pacer.WaitForNextFrame(fps);
    }

    SimulatedPacingClock sim;
    FramePacer pacer{sim};
};

TEST_F(PacerFixture, SteadyFramesSleepToTenMillisecondsBeforeTheDeadlineThenSpin) {
    for (int i = 1; i <= 60; ++i) {
        PaceResult r = Frame(0.004);
        // 16.7 ms period - 4 ms of work - 10 ms margin leaves 2 whole milliseconds of sleep.
        ASSERT_EQ(r.sleptMs, 2) << "frame " << i;
        ASSERT_GT(r.spins, 0) << "frame " << i;
        ASSERT_GE(sim.Now(), pacer.deadline);
        ASSERT_LT(sim.Now() - pacer.deadline, sim.spinStep + 1e-12);
    }
    EXPECT_NEAR(pacer.deadline, 1.0, 1e-9);
    EXPECT_NEAR(sim.Now(), 1.0, 2 * sim.spinStep);
    EXPECT_EQ(sim.Sleeps(), 60);
}

TEST_F(PacerFixture, FrameEndingAfterItsDeadlineNeitherSleepsNorSpins) {
    Frame(0.001);
    PaceResult late = Frame(1.0 / 60 + 0.005);
    EXPECT_FALSE(late.Waited());
    EXPECT_EQ(late.sleptMs, -1);
    EXPECT_EQ(late.spins, 0);
    // The schedule stays put: the next frame's deadline is one period after the missed one.
    EXPECT_NEAR(pacer.deadline, 2.0 / 60, 1e-12);
    Frame(0);
    EXPECT_NEAR(sim.Now(), 3.0 / 60, 2 * sim.spinStep);
}

TEST_F(PacerFixture, AfterAStallFramesRunWithoutWaitingUntilTheScheduleCatchesUp) {
    for (int i = 0; i < 10; ++i) Frame(0.002);
    sim.Advance(2.0);
    int unpaced = 0;
    while (!Frame(0).Waited()) ++unpaced;
    EXPECT_GE(unpaced, 118);
    EXPECT_LE(unpaced, 121);
    // Caught up: back to sleeping every frame.
    EXPECT_GE(Frame(0.002).sleptMs, 0);
}

TEST_F(PacerFixture, HalfTheTargetRateTakesTwiceAsLong) {
    for (int i = 0; i < 30; ++i) Frame(0.003, 30);
    EXPECT_NEAR(sim.Now(), 1.0, 2 * sim.spinStep);
    EXPECT_EQ(sim.Sleeps(), 30);
    EXPECT_EQ(sim.SleptMs(), 30 * 20);  // 33.3 - 3 - 10 ms, truncated
}

TEST_F(PacerFixture, NoRateDoesNotPace) {
    EXPECT_FALSE(Frame(0, 0).Waited());
    EXPECT_EQ(pacer.deadline, 0);
}

TEST(PacingClocks, SimulatedClockDrivesTheGameClocksRealTimeAndCanBeMadeCurrent) {
    SimulatedPacingClock sim;
    Clock clock;
    clock.SetRealtimeSource(sim.RealtimeSource());
    sim.Advance(1.25);
    sim.SleepMs(5);
    EXPECT_DOUBLE_EQ(clock.RealtimeSinceStartup(), 1.255);

    PacingClock::SetCurrent(&sim);
    EXPECT_EQ(&PacingClock::Current(), &sim);
    PacingClock::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<RealPacingClock*>(&PacingClock::Current()), nullptr);
}

}  // namespace
}  // namespace parapet
