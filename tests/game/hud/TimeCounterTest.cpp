/*
 * Checks the level timer and the power-up choices on the shared HUD scene. The timer tests set
 * `timeRemaining`, call InitTimer and step frames, then follow the result from the label through
 * the panel's level result to the analytics event and the results panel. The choice tests set
 * stock on the Loader and watch the labels, the settings store and the panel's flags. Frame counts
 * assume 60 frames per second of real time.
 */
#include <gtest/gtest.h>

#include "game/startup/SettingsKeys.h"
#include "tests/game/hud/HudFixture.h"

namespace parapet {
namespace {

class TimeCounterTest : public test::HudFixture {};

TEST_F(TimeCounterTest, TheLabelShowsTheTimeLeftPlusOneSecondRoundedDown) {
    // The label is t + 1 rounded down: 88.6 becomes 89.6, then 89, shown as 01:29. Just below
    // zero, -0.01 becomes 0.99 and gives 00:00, while exactly 0 still shows 00:01. Minutes do not
    // roll over into hours, so 3599 gives 60:00.
    const std::pair<float, const char*> cases[] = {
        {89, "01:30"}, {88.6f, "01:29"}, {59.5f, "01:00"}, {58.5f, "00:59"}, {-0.01f, "00:00"}, {0, "00:01"}, {3599, "60:00"}, {4, "00:05"},
    };
    for (auto& [t, label] : cases) {
        timer->DisplayTime(t);
        EXPECT_EQ(TextOf("Timer"), label) << t;
    }
}

TEST_F(TimeCounterTest, CountdownFromNinetySeconds) {
    timer->timeRemaining = 90;
    timer->InitTimer();
    EXPECT_EQ(timer->totalTime, 90);
    EXPECT_EQ(TextOf("Timer"), "01:30");
    // 0.4 s leaves 89.6, which still shows as 90 seconds; after 1.1 s, 88.9 remains and shows as
    // 89.
    w.RunFor(0.4);
    EXPECT_EQ(TextOf("Timer"), "01:30");
    w.RunFor(0.7);  // 1.1 s in all
    EXPECT_EQ(TextOf("Timer"), "01:29");
}

TEST_F(TimeCounterTest, TheFrameAfterTheTimeRanOutEndsTheLevelAsTimeOut) {
    loader->currLevel = 6;
    timer->timeRemaining = 0.04f;
    timer->InitTimer();
    // Two frames use about 0.033 s of the 0.04 and the third brings the total to 0.05, leaving
    // about -0.01. The label reads 00:00, but the level ends only in the next frame.
    w.Step(3);  // the time drops below zero in the third frame
    EXPECT_EQ(TextOf("Timer"), "00:00");
    EXPECT_TRUE(timer->timerIsRunning);
    EXPECT_TRUE(Sent().empty());
    w.Step();
    EXPECT_FALSE(timer->timerIsRunning);
    EXPECT_EQ(timer->timeRemaining, -1);
    EXPECT_EQ(w.LogCount("Time has run out!"), 1);
    EXPECT_FALSE(panel->levelStat);
    EXPECT_EQ(panel->levelReason, "Time out");
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0].params, (nlohmann::json{{"LevelFail", "Level_6"}}));
    // It never restarts by itself.
    w.RunFor(1.1);
    // The value -1 is what the timer holds once it has stopped; seeing it unchanged over a second
    // later shows that no new countdown began.
    EXPECT_EQ(timer->timeRemaining, -1);
    EXPECT_TRUE(Active("HUD/Results"));
}

// The level's last kill rides the kill camera; the clock running out meanwhile does not turn the
// win into a loss.
TEST_F(TimeCounterTest, TimeRunningOutUnderTheKillCameraIsNoLoss) {
    timer->timeRemaining = 0.02f;
    timer->InitTimer();
    gm->IsKillCam = true;
    // The 0.02 s are used up in the second frame, so the time-out is held back for the rest of
    // this half second.
    w.RunFor(0.5);
    EXPECT_EQ(panel->levelReason, "");
    EXPECT_TRUE(Sent().empty());
    gm->IsKillCam = false;  // had the shot not ended the level, the time-out follows
    w.Step(1);
    EXPECT_EQ(panel->levelReason, "Time out");
}

TEST_F(TimeCounterTest, TheTimerFollowsScaledGameTime) {
    timer->timeRemaining = 10;
    timer->InitTimer();
    w.world().clock.timeScale = 0.5f;
    w.Step(60);  // one second of real time
    // Sixty frames at half speed take 0.5 s off the 10. The tolerance of 0.05 equals six such
    // frames.
    EXPECT_NEAR(timer->timeRemaining, 9.5f, 0.05f);
    panel->TimerStartStop(false);
    w.Step(60);
    EXPECT_NEAR(timer->timeRemaining, 9.5f, 0.05f);
}

TEST_F(TimeCounterTest, ChoicesShowTheirStockOnTheFirstFrameAndStoreOnlyGrenadesAndRockets) {
    loader->granadeCount = 3;
    loader->rpgCount = 1;
    loader->droneCount = 4;
    loader->ammoCount = 2;
    for (const char* name : {"HUD/SelGranade", "HUD/SelRPG", "HUD/SelDrone", "HUD/SelAmmo"}) Obj(name)->SetActive(true);
    w.Step();
    EXPECT_EQ(TextOf("HUD/SelGranade/Count"), "3");
    EXPECT_EQ(TextOf("HUD/SelRPG/Count"), "1");
    EXPECT_EQ(TextOf("HUD/SelDrone/Count"), "4");
    EXPECT_EQ(TextOf("HUD/SelAmmo/Count"), "2");
    EXPECT_EQ(StoredInt(Keys::kGrenadeCount), 3);
    EXPECT_EQ(StoredInt(Keys::kRPGCount), 1);
    EXPECT_EQ(StoredInt(Keys::kDroneCount), -999);
    EXPECT_EQ(StoredInt(Keys::kAmmoCount), -999);

    // The argument is added to the stock, 4 + 2 = 6, rather than replacing it.
    Choice("SelDrone")->UpdateCount(2);
    EXPECT_EQ(loader->droneCount, 6);
    EXPECT_EQ(TextOf("HUD/SelDrone/Count"), "6");
    EXPECT_EQ(StoredInt(Keys::kDroneCount), -999);
}

TEST_F(TimeCounterTest, SelectingAChoiceWithAnEmptyStockMarksItWithoutTakingItIntoTheLevel) {
    struct Case {
        const char* choice;
        // A pointer to member lets each row name the panel flag that its choice controls, so one
        // loop body can check them all.
        bool GamePlayPanel::*flag;
        bool takenWhenEmpty;
    };
    const Case cases[] = {
        {"SelGranade", &GamePlayPanel::isGranade, true},
        {"SelRPG", &GamePlayPanel::isRPG, true},
        {"SelDrone", &GamePlayPanel::isDrone, false},
        {"SelAmmo", &GamePlayPanel::isAmmo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        PowerUpSelection* s = Choice(c.choice);
        s->OnSelectPowerUP();
        EXPECT_TRUE(s->IsSelect);
        // The choice objects themselves are off here, so the mark's own switch is read; its state
        // in the hierarchy would be false either way.
        EXPECT_TRUE(s->select->ActiveSelf());
        EXPECT_EQ(panel->*c.flag, c.takenWhenEmpty);
        s->OnSelectPowerUP();
        EXPECT_FALSE(s->IsSelect);
        EXPECT_FALSE(s->select->ActiveSelf());
        EXPECT_FALSE(panel->*c.flag);
    }
    // The loop left the drone choice deselected, so this call selects it again, and a stock of one
    // is enough to set the flag.
    loader->droneCount = 1;
    Choice("SelDrone")->OnSelectPowerUP();
    EXPECT_TRUE(panel->isDrone);
}

}  // namespace
}  // namespace parapet
