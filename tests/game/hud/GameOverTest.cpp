/*
 * Drives the results panel from the end of a level to the next scene. The gameplay panel reports
 * the win or loss, the results open about a second later, and timed steps then show stars, coins
 * and buttons. A win goes on through the reward payment and the progress filler to a scene load; a
 * loss leads to the revive or the retry. Tests set the loader, game manager and timer before the
 * step that reads them, then run frames to reach each stage.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/anim/Animator.h"
#include "engine/io/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/battle/CameraController.h"
#include "game/hud/MultiplierReward.h"
#include "game/startup/SettingsKeys.h"
#include "tests/game/hud/HudFixture.h"

namespace parapet {
namespace {

class GameOverTest : public test::HudFixture {
protected:
    GameOver* results = nullptr;

    void SetUp() override {
        HudFixture::SetUp();
        results = Results();
        // Ends the test here if the scene has no results panel, before a test body can use the
        // null pointer.
        ASSERT_NE(results, nullptr);
    }

    /// Ends the level as the battle would and lets the results panel open.
    void EndLevel(bool won) {
        panel->OnGameOver(won, won ? "win" : "EnemyDead");
        // The results open one second after the call. 1.05 s is just past that, so later waits
        // count from about the start of the panel's own sequence.
        w.RunFor(1.05);
        ASSERT_TRUE(Active("HUD/Results"));
    }

    /// Values the label takes, in order, while `seconds` of frames run.
    std::vector<std::string> LabelSteps(const std::string& path, double seconds) {
        // Starts with the text shown before any frame runs, then adds an entry when the text
        // differs from the last one. Equal values in a row count once, and a value replaced within
        // a single frame is not seen.
        std::vector<std::string> seen{TextOf(path)};
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            w.Step();
            if (TextOf(path) != seen.back()) seen.push_back(TextOf(path));
        }
        return seen;
    }

    int StarsShown() {
        int n = 0;
        for (const char* s : {"HUD/Results/Star0", "HUD/Results/Star1", "HUD/Results/Star2"}) n += Active(s) ? 1 : 0;
        return n;
    }
};

TEST_F(GameOverTest, AWinAdvancesAndStoresTheLevelAtOnce) {
    loader->currLevel = 3;
    EndLevel(true);
    // No button has been pressed yet: the new level is in memory and in the store as soon as the
    // results are open, so leaving here does not lose it.
    EXPECT_EQ(loader->currLevel, 4);
    EXPECT_EQ(StoredInt(Keys::kLevel), 4);
    EXPECT_TRUE(Active("HUD/Results/Win"));
    EXPECT_TRUE(Active("HUD/Results/WinBanner"));
    EXPECT_FALSE(Active("HUD/Results/Defeat"));
}

// Levels, stars and coins at the top of the int range stay there instead of overflowing.
TEST_F(GameOverTest, AWinAtTheTopOfTheIntRangeHoldsLevelStarsAndCoins) {
    loader->currLevel = INT_MAX;
    // One below the top, so three stars would pass the limit by two if they were simply added.
    loader->starCount = INT_MAX - 1;
    timer->timeRemaining = 150;
    timer->totalTime = 300;
    gm->totalEnemyCount = 10;  // three stars
    EndLevel(true);
    EXPECT_EQ(loader->currLevel, INT_MAX);
    EXPECT_EQ(StoredInt(Keys::kLevel), INT_MAX);
    w.RunFor(2.55);  // the stars are counted in one by one
    EXPECT_EQ(StarsShown(), 3);
    EXPECT_EQ(loader->starCount, INT_MAX);
    EXPECT_EQ(StoredInt(Keys::kStar), INT_MAX);
    // The first case overflows in the sum, INT_MAX + 57. The other two overflow already in the
    // product, as 1000000000 x 3 is above 2147483647, so both the multiplication and the addition
    // must be held at the limit.
    struct Case {
        int balance, levelCoins, multiplier;
    } cases[] = {{INT_MAX, 57, 1}, {2000000000, 1000000000, 3}, {5, INT_MAX, 5}};
    for (const Case& c : cases) {
        loader->coinCount = c.balance;
        gm->curLevelCoinCount = c.levelCoins;
        results->muiltipler = c.multiplier;
        results->GameOverReward(0);
        EXPECT_EQ(loader->coinCount, INT_MAX) << c.balance << " + " << c.levelCoins << " x " << c.multiplier;
        EXPECT_EQ(StoredInt(Keys::kCoin), INT_MAX);
        w.RunFor(0.3);
    }
}

TEST_F(GameOverTest, StarsFollowTheScoreOfTimeLeftAndHeadShots) {
    struct Case {
        float remaining, total;
        int headShots, enemies;
        int stars;
    };
    // The scores fit 200 x time share + 100 x headshot share: 75 of 300 s gives 50, and 8
    // headshots on 10 enemies give 80. Exactly 40 still earns one star and exactly 80 still earns
    // two; 50 and 90 are in the next tier up.
    const Case cases[] = {
        {300, 300, 10, 10, 3},  // s = 300
        {0, 300, 0, 10, 1},     // s = 0
        {0, 300, 8, 10, 2},     // s = 80 exactly
        {0, 300, 4, 10, 1},     // s = 40 exactly
        {0, 300, 9, 10, 3},     // s = 90
        {75, 300, 0, 10, 2},    // s = 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remaining << "/" << c.total << " " << c.headShots << "/" << c.enemies);
        platform.store().DeleteAll();
        loader->starCount = 5;
        timer->timeRemaining = c.remaining;
        timer->totalTime = c.total;
        gm->headShotCount = c.headShots;
        gm->totalEnemyCount = c.enemies;
        EXPECT_EQ(GameOver::StarsForScore(results->StarScore()), c.stars);
    }
    // Through the whole win sequence once.
    timer->timeRemaining = 150;
    timer->totalTime = 300;
    gm->headShotCount = 0;
    gm->totalEnemyCount = 10;  // s = 100
    loader->starCount = 5;
    gm->killCount = 10;
    gm->curLevelCoinCount = 28;
    loader->coinCount = 128;
    EndLevel(true);
    w.RunFor(2.55);
    EXPECT_EQ(StarsShown(), 3);
    // The three stars are added to the 5 set above.
    EXPECT_EQ(loader->starCount, 8);
    EXPECT_EQ(StoredInt(Keys::kStar), 8);
    EXPECT_EQ(TextOf("HUD/Results/StarCount"), "8");
    EXPECT_EQ(TextOf("HUD/Results/Kills"), "KILLS : 10");
    EXPECT_EQ(TextOf("HUD/Results/HeadShots"), "HEADSHOTS : 0");
    EXPECT_EQ(TextOf("HUD/Results/Coin"), "28");
    // The reward label offers twice the level coins, 28 x 2 = 56, while the total stays at 128
    // because no reward has been taken yet.
    EXPECT_EQ(TextOf("HUD/Results/RewardCoin"), "56");
    EXPECT_EQ(TextOf("HUD/Results/TotalCoin"), "128");
    // About 2.6 s after the results open the button is still hidden; the next wait takes it to
    // about 3.7 s. Tests that need the button run 3.5 s after EndLevel.
    EXPECT_FALSE(Active("HUD/Results/StatNext"));
    w.RunFor(1.1);
    EXPECT_TRUE(Active("HUD/Results/StatNext"));
}

TEST_F(GameOverTest, OneStarAtTheLastSecondWithoutHeadShots) {
    // The time share adds 200 x 0.01 / 300, under 0.01 points, so this is practically the lowest
    // score. A win still earns one star.
    timer->timeRemaining = 0.01f;
    timer->totalTime = 300;
    gm->headShotCount = 0;
    EndLevel(true);
    w.RunFor(4);
    EXPECT_EQ(StarsShown(), 1);
    EXPECT_EQ(loader->starCount, 1);
}

TEST_F(GameOverTest, TheCoinRewardPaysTheLevelCoinsTimesTheMultiplierWithAtMostTwentyFlyingCoins) {
    struct Case {
        int levelCoins;
        int multiplier;
        int paid;
        int flying;
    };
    // One coin flies for each coin paid, up to 20: 57 x 1 pays 57 with 20 flying, 6 x 3 pays 18
    // with 18 flying, and nothing paid means nothing flies.
    const Case cases[] = {{57, 1, 57, 20}, {6, 3, 18, 18}, {0, 2, 0, 0}};
    EndLevel(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelCoins);
        SceneObject* vfxParent = Obj("HUD/Results/CoinVfx");
        // Flying coins are added as children of this object, so they are counted as the difference
        // from the number here.
        const std::size_t before = vfxParent->Children().size();
        loader->coinCount = 100;
        gm->curLevelCoinCount = c.levelCoins;
        // The multiplier animation's events reach the results panel through MultiplierReward.
        MethodArg arg;
        arg.value = c.multiplier;
        ASSERT_TRUE(InvokeMethod(*w.Get<MultiplierReward>("HUD/Results"), "SetMultiplier", arg));
        EXPECT_EQ(results->muiltipler, c.multiplier);
        EXPECT_EQ(TextOf("HUD/Results/MultiplierCoin"), std::to_string(c.paid));

        // The code tells the ad gate which reward to grant, so it must be set before the ad is
        // shown.
        loader->rewardString = "ExtraCoin";
        loader->ShowRewardedAd();
        // The whole sum is paid inside the call, before any frame runs. The flying coins and the
        // total label follow later and do not affect the balance.
        EXPECT_EQ(loader->coinCount, 100 + c.paid);
        EXPECT_EQ(StoredInt(Keys::kCoin), 100 + c.paid);
        EXPECT_EQ(TextOf("HUD/Results/CoinCount"), std::to_string(100 + c.paid));
        w.RunFor(0.5);
        EXPECT_EQ(vfxParent->Children().size() - before, static_cast<std::size_t>(c.flying));
        EXPECT_EQ(TextOf("HUD/Results/TotalCoin"), std::to_string(100 + c.paid));
        EXPECT_FALSE(Active("HUD/Results/WatchAd"));
        // The flown coins go again: none is left behind on the results panel.
        w.RunFor(1.0);
        EXPECT_EQ(vfxParent->Children().size(), before);
    }
}

TEST_F(GameOverTest, TheTotalLabelCountsUpTheShownCoinsThenJumpsToTheBalance) {
    EndLevel(true);
    loader->coinCount = 100;
    gm->curLevelCoinCount = 57;
    results->GameOverReward(0);
    std::vector<std::string> steps = LabelSteps("HUD/Results/TotalCoin", 0.6);
    // Twenty single steps, 101 to 120, and then the jump to 100 + 57 = 157 make 21 texts. The
    // first is already shown when GameOverReward returns.
    ASSERT_EQ(steps.size(), 21u);
    EXPECT_EQ(steps[0], "101");
    EXPECT_EQ(steps[steps.size() - 2], "120");
    EXPECT_EQ(steps.back(), "157");
}

TEST_F(GameOverTest, WatchingForCoinsWithoutAdsPaysAtOnceAndTheMultiplierControlStaysDisabled) {
    EndLevel(true);
    loader->adsEnabled = false;
    loader->coinCount = 0;
    gm->curLevelCoinCount = 10;
    results->RewardButtonTapped();
    EXPECT_TRUE(results->RewardTapped);
    EXPECT_EQ(loader->coinCount, 10);

    // Empties the vibration log of the first tap, so the check below sees the second call alone.
    TakeVibrations();
    results->MultipierRewardCoin(0);
    EXPECT_TRUE(TakeVibrations().empty());
    EXPECT_EQ(loader->rewardString, "ExtraCoin");
    EXPECT_FALSE(Active("HUD/Results/EOL/Skip"));
    EXPECT_FALSE(w.Get<Button>("HUD/Results/EOL/Watch")->interactable);
    EXPECT_EQ(w.Get<Animator>("HUD/Results/EOL")->speed, 0);
    // Each of the two calls paid the 10 level coins, taking the balance from 0 to 10 to 20.
    EXPECT_EQ(loader->coinCount, 20);
}

TEST_F(GameOverTest, TerritoryBasesFollowTheLevelsWon) {
    struct Case {
        int a;
        const char* title;
        int slots, fill, base;
    };
    // The base index counts from 0 and the title from 1. Fill is the place within the base and
    // starts again at 1 when a base is full: 4 fills the first base, 5 opens the second. Bases
    // grow from 4 to 6, 8 and 10 slots, so 21 to 26 fill a base of six and 27 opens the next.
    const Case cases[] = {
        {1, "BASE 01", 4, 1, 0},    {4, "BASE 01", 4, 4, 0},   {5, "BASE 02", 4, 1, 1},   {16, "BASE 04", 4, 4, 3},
        {21, "BASE 06", 6, 1, 5},   {26, "BASE 06", 6, 6, 5},  {27, "BASE 07", 6, 1, 6},  {40, "BASE 08", 8, 8, 7},
        {41, "BASE 09", 10, 1, 8},  {60, "BASE 10", 10, 10, 9}, {61, "BASE 11", 10, 1, 10}, {70, "BASE 11", 10, 10, 10},
        {71, "BASE 12", 10, 1, 11}, {95, "BASE 14", 10, 5, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        GameOver::TerritoryRow row = GameOver::TerritoryFor(c.a);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.slots, c.slots);
        EXPECT_EQ(row.fill, c.fill);
        EXPECT_EQ(row.base, c.base);
    }
}

TEST_F(GameOverTest, WinningLevelOneFillsTheBarFromZeroToTwentyFivePercentAndLoadsLevelTwo) {
    loader->currLevel = 1;
    EndLevel(true);
    w.RunFor(3.5);
    ASSERT_TRUE(Active("HUD/Results/StatNext"));
    TakeVibrations();
    results->NextToProgressPanel();
    EXPECT_EQ(CountSent("progression", "StatNext"), 1);
    EXPECT_EQ(CountSent("event", "StatNext"), 1);
    EXPECT_TRUE(Active("HUD/Results/FillerPanel"));
    std::vector<std::string> steps = LabelSteps("HUD/Results/FillerPanel/Percent", 1.0);
    // Ten steps of 2.5 points lead from 0 to 25. The label drops the half while counting, so 2.5
    // shows as 2% and 7.5 as 7%.
    EXPECT_EQ(steps, (std::vector<std::string>{"0%", "2%", "5%", "7%", "10%", "12%", "15%", "17%", "20%", "22%", "25%"}));
    EXPECT_NEAR(w.Get<Image>("HUD/Results/FillerPanel/Filler")->FillAmount(), 0.25f, 1e-4f);
    EXPECT_TRUE(Active("HUD/Results/FillerPanel/Next"));
    EXPECT_FALSE(Active("HUD/Results/FillerPanel/Claim"));
    // One pulse of 50 for the button, then one of 30 for each of the ten filler steps.
    EXPECT_EQ(TakeVibrations(), (std::vector<int>{50, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}));

    results->NextLevel();
    EXPECT_EQ(CountSent("event", "NextLevel"), 1);
    w.Step();
    EXPECT_EQ(scenes, (std::vector<int>{3}));
}

TEST_F(GameOverTest, WinningLevelThirtyFourStartsTheBarAtTwelveAndAHalfPercent) {
    loader->currLevel = 34;
    EndLevel(true);
    w.RunFor(3.5);
    results->NextToProgressPanel();
    std::vector<std::string> steps = LabelSteps("HUD/Results/FillerPanel/Percent", 1.0);
    ASSERT_FALSE(steps.empty());
    // One level is worth an eighth here: the bar goes from 1/8, 12.5%, to 2/8, 25%. Unlike the
    // counted steps, the starting label keeps its half.
    EXPECT_EQ(steps.front(), "12.5%");
    EXPECT_EQ(steps.back(), "25%");
    results->NextLevel();
    w.Step(2);
    EXPECT_EQ(scenes, (std::vector<int>{1}));
}

TEST_F(GameOverTest, WinningLevelFourCompletesARewardAndGoesToTheMenuWithTheBoosterPanel) {
    loader->currLevel = 4;
    EndLevel(true);
    w.Step();
    EXPECT_TRUE(results->isClaimButton);
    results->NextToProgressPanel();
    EXPECT_TRUE(loader->showBoosterPanel);
    // A completed reward skips the filler: the same call that would open it sets the booster flag
    // and leaves for scene 1.
    EXPECT_FALSE(Active("HUD/Results/FillerPanel"));
    w.Step(2);
    EXPECT_EQ(scenes, (std::vector<int>{1}));
}

TEST_F(GameOverTest, FromLevelFiftyTwoTheFillerGoesStraightToTheNextLevel) {
    loader->currLevel = 52;
    EndLevel(true);
    w.RunFor(3.5);
    results->ShowFiller();
    // ShowFiller itself sends the NextLevel event; the test does not call NextLevel.
    EXPECT_EQ(CountSent("event", "NextLevel"), 1);
    w.Step(2);
    EXPECT_EQ(scenes, (std::vector<int>{1}));
}

TEST_F(GameOverTest, DefeatOffersTheReviveAndLaterTheRetry) {
    EndLevel(false);
    EXPECT_FALSE(Active("HUD/Results/Win"));
    EXPECT_EQ(loader->currLevel, 1);
    w.RunFor(1.05);
    EXPECT_TRUE(Active("HUD/Results/Defeat"));
    // The defeat screen appears in steps. Measured from the end of the level, it is up by 2.1 s,
    // the revive offer comes between 2.1 and 2.6 s, and the retry between 2.6 and 7.6 s.
    EXPECT_FALSE(Active("HUD/Results/Revive"));
    w.RunFor(0.5);
    EXPECT_TRUE(Active("HUD/Results/Revive"));
    EXPECT_FALSE(Active("HUD/Results/Retry"));
    w.RunFor(5.0);
    EXPECT_TRUE(Active("HUD/Results/Retry"));
}

TEST_F(GameOverTest, AGrantedReviveRestoresTheBattleWithThreeHundredSeconds) {
    EndLevel(false);
    w.RunFor(2);
    // Removes the records of the loss, so the exact comparison below holds just what the revive
    // sends.
    ClearSent();
    // Set against the expected result, so the later check proves that the revive clears it.
    gm->PlayerHide = true;
    results->RevieButtonTapped();
    // The revive event goes to the progression service alone.
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Revive"}));
    EXPECT_EQ(results->rewardType, 6);
    EXPECT_EQ(timer->timeRemaining, 300);
    EXPECT_EQ(timer->totalTime, 300);
    EXPECT_TRUE(timer->timerIsRunning);
    w.Step(2);
    EXPECT_FALSE(Active("HUD/Results"));
    EXPECT_FALSE(Active("HUD/Results/Defeat"));
    EXPECT_FALSE(Active("HUD/Results/Revive"));
    EXPECT_TRUE(gm->isGameIn);
    EXPECT_FALSE(gm->PlayerHide);
    EXPECT_TRUE(Active("HUD/FireButton"));

    // The next loss reports again and opens the defeat screen anew.
    panel->OnGameOver(false, "EnemyDead");
    // The loss rows were cleared before the revive, so this one row comes from the second loss.
    EXPECT_EQ(CountSent("progression", "Level_1"), 1);
    w.RunFor(2.2);
    EXPECT_TRUE(Active("HUD/Results/Defeat"));
}

TEST_F(GameOverTest, AfterAReviveTheStarScoreUsesTheThreeHundredSecondTotal) {
    EndLevel(false);
    loader->rewardString = "Revive";
    loader->ShowRewardedAd();
    w.Step(2);
    // Stops the countdown so the 150 s set next cannot run down. The score is then 200 x 150 / 300
    // = 100 with no headshots.
    timer->timerIsRunning = false;
    timer->timeRemaining = 150;  // half of the 300 s the revive set
    gm->headShotCount = 0;
    EXPECT_FLOAT_EQ(results->StarScore(), 100);
}

}  // namespace
}  // namespace parapet
