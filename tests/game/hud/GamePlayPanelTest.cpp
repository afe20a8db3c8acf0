/*
 * Exercises the panel shown during a battle, from the level start to the reported end. Init either
 * starts the battle or opens the power-up choice, and a purchase or OnStartGame leads from the
 * choice into the battle. Kills, shots and waves then update counters, labels and effects until
 * OnGameOver stops the timer, hides the controls and opens the results, and OnRevive undoes that.
 * Balances and stocks are in the loader and battle state in the game manager, so loops over
 * several cases put both back by hand.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/anim/Animator.h"
#include "engine/io/Registry.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/startup/SettingsKeys.h"
#include "tests/game/hud/HudFixture.h"

namespace parapet {
namespace {

using test::HudFixture;

class GamePlayPanelTest : public HudFixture {};

// ---- level start ----

TEST_F(GamePlayPanelTest, InitOpensThePowerUpChoiceOnlyWithAClaimedBoosterAndNotBeforeTheGrenadeTutorial) {
    struct Case {
        int level;
        bool claimed;
        int granadeTut;
        bool panelOpens;
    };
    // Without a claimed booster the battle starts at once. With one, the stored tutorial flag
    // matters at level 5: 0 means the tutorial is still due and holds the panel back, while levels
    // 3 and 6 open it with the same 0.
    const Case cases[] = {
        {3, false, 0, false},
        {3, true, 0, true},
        {5, true, 0, false},  // the grenade tutorial of level 5 replaces the choice
        {5, true, 1, true},
        {6, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " claimed " << c.claimed);
        loader->currLevel = c.level;
        loader->rpgClaimed = c.claimed;
        platform.store().SetInt(Keys::kGranadeTut, c.granadeTut);
        // Puts back what the previous case changed. The panel starts closed and the battle UI
        // shown, so Init has to open the one or hide the other.
        gm->isGameIn = false;
        timer->timerIsRunning = false;
        Obj("HUD/PowerUpPanel")->SetActive(false);
        Obj("HUD/BattleUi")->SetActive(true);

        panel->Init();

        EXPECT_EQ(Active("HUD/PowerUpPanel"), c.panelOpens);
        // The choice and the battle exclude each other: while the panel is open the game, the
        // timer and the fire button all wait.
        EXPECT_EQ(gm->isGameIn, !c.panelOpens);
        EXPECT_EQ(timer->timerIsRunning, !c.panelOpens);
        EXPECT_EQ(Active("HUD/FireButton"), !c.panelOpens);
        EXPECT_EQ(Active("HUD/BattleUi"), !c.panelOpens);
        EXPECT_EQ(Active("HUD/SelRPG"), c.panelOpens);
        EXPECT_EQ(TextOf("HUD/LevelText"), "LVL " + std::to_string(c.level));
        // Switched off by hand so that the next case sees what its own Init shows, not a leftover
        // of this one.
        Obj("HUD/SelRPG")->SetActive(false);
    }
}

TEST_F(GamePlayPanelTest, InitSendsTheLevelStartRowAndShowsTheTapHintTwoSecondsLater) {
    loader->currLevel = 8;
    loader->coinCount = 321;
    loader->granadeClaimed = true;
    panel->Init();
    EXPECT_EQ(CountSent("progression", "Level_8"), 1);
    EXPECT_EQ(CountSent("social", "level_achieved"), 1);
    EXPECT_EQ(TextOf("HUD/CoinText"), "321");
    // 1.9 s and then 2.1 s enclose the two second delay of the hint.
    w.RunFor(1.9);
    EXPECT_FALSE(Active("HUD/PowerUpTap"));
    w.RunFor(0.2);
    EXPECT_TRUE(Active("HUD/PowerUpTap"));
}

TEST_F(GamePlayPanelTest, InitShowsTheSoundButtonOfTheCurrentSetting) {
    loader->audioStat = 0;
    panel->Init();
    EXPECT_FALSE(Active("HUD/SoundOn"));
    EXPECT_TRUE(Active("HUD/SoundOff"));
    loader->audioStat = 1;
    panel->Init();
    EXPECT_TRUE(Active("HUD/SoundOn"));
    EXPECT_FALSE(Active("HUD/SoundOff"));
}

TEST_F(GamePlayPanelTest, PreSelectionTakesGrenadeAndAmmoFirstAndFillsUpToTwo) {
    struct Case {
        int granade, ammo, rpg, drone;
        bool isGranade, isAmmo, isRPG, isDrone;
    };
    // Stocks are taken in the order grenade, ammo, rocket, drone until two are chosen. With
    // 3/1/2/1 the first two fill the choice; with 0/1/1/1 ammo and rocket are taken and the drone
    // is left out; with 1/0/0/5 the drone gets the second place.
    const Case cases[] = {
        {3, 1, 2, 1, true, true, false, false},
        {0, 0, 2, 1, false, false, true, true},
        {1, 0, 0, 5, true, false, false, true},
        {0, 1, 1, 1, false, true, true, false},
        {0, 0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.granade << "/" << c.ammo << "/" << c.rpg << "/" << c.drone);
        // Clears the flags and, on the next line, the marks of the previous case, since both are
        // compared below.
        panel->isGranade = panel->isAmmo = panel->isRPG = panel->isDrone = false;
        for (auto& s : panel->powerUpSelections) s->SetSelected(false);
        loader->granadeCount = c.granade;
        loader->ammoCount = c.ammo;
        loader->rpgCount = c.rpg;
        loader->droneCount = c.drone;

        panel->StartPowerUp();

        EXPECT_EQ(panel->isGranade, c.isGranade);
        EXPECT_EQ(panel->isAmmo, c.isAmmo);
        EXPECT_EQ(panel->isRPG, c.isRPG);
        EXPECT_EQ(panel->isDrone, c.isDrone);
        EXPECT_EQ(Choice("SelGranade")->IsSelect, c.isGranade);
        EXPECT_EQ(Choice("SelAmmo")->IsSelect, c.isAmmo);
        EXPECT_EQ(Choice("SelRPG")->IsSelect, c.isRPG);
        EXPECT_EQ(Choice("SelDrone")->IsSelect, c.isDrone);
        EXPECT_EQ(Obj("HUD/SelAmmo/Mark")->ActiveSelf(), c.isAmmo);
    }
}

TEST_F(GamePlayPanelTest, AThirdChoiceUnmarksTheFirstOtherChoiceButKeepsItsFlag) {
    loader->granadeCount = 1;
    loader->ammoCount = 1;
    loader->rpgCount = 1;
    panel->StartPowerUp();  // grenade and ammo
    Choice("SelRPG")->OnSelectPowerUP();
    // The argument is the type just chosen, 1 for the rocket. Three choices are marked at this
    // point, so the first marked one that is not the rocket, the grenade, loses its mark.
    panel->PowerUpSeletion(1);
    EXPECT_FALSE(Choice("SelGranade")->IsSelect);
    EXPECT_FALSE(Obj("HUD/SelGranade/Mark")->ActiveSelf());
    // The mark and the flag part here: the grenade is no longer marked but its flag still stands,
    // so code that reads the flags still sees it as chosen.
    EXPECT_TRUE(panel->isGranade);
    EXPECT_TRUE(Choice("SelAmmo")->IsSelect);
    EXPECT_TRUE(Choice("SelRPG")->IsSelect);
    EXPECT_TRUE(panel->isRPG);

    // With two marked the toggle changes nothing.
    panel->PowerUpSeletion(1);
    EXPECT_TRUE(Choice("SelAmmo")->IsSelect);
    EXPECT_TRUE(Choice("SelRPG")->IsSelect);
}

// ---- purchases ----

struct PurchaseCase {
    const char* control;  // the method the purchase button binds
    // The value puchaseBoosterType must hold after the purchase.
    int type;
    const char* code;
    const char* event;
    int Loader::*stock;
    const char* storedKey;  // nullptr: this stock is stored only when the battle start uses one
    bool GamePlayPanel::*flag;
    bool usedAtStart;  // the battle start takes one drone or one special ammo into the level
};

const PurchaseCase kPurchases[] = {
    {"PurchaseGranade", 0, "UseGranade", "GP_Purchase_grenade", &Loader::granadeCount, Keys::kGrenadeCount,
     &GamePlayPanel::isGranade, false},
    {"PurchaseRPG", 1, "UseRPG", "GP_Purchase_RPG", &Loader::rpgCount, Keys::kRPGCount, &GamePlayPanel::isRPG,
     false},
    {"PurchaseDrone", 2, "UseDrone", "GP_Purchase_Drone", &Loader::droneCount, nullptr,
     &GamePlayPanel::isDrone, true},
    {"PurchaseAmmo", 3, "UseAmmo", "GP_Purchase_Ammo", &Loader::ammoCount, nullptr, &GamePlayPanel::isAmmo,
     true},
};

TEST_F(GamePlayPanelTest, APurchaseWithNineteenCoinsOnlyShowsTheOutOfCoinNotice) {
    for (const PurchaseCase& c : kPurchases) {
        SCOPED_TRACE(c.code);
        Obj("HUD/OutOfCoin")->SetActive(false);
        // One coin short of the price of 20.
        loader->coinCount = 19;
        ASSERT_TRUE(InvokeMethod(*panel, c.control));
        EXPECT_TRUE(Active("HUD/OutOfCoin"));
        EXPECT_EQ(loader->coinCount, 19);
        EXPECT_EQ(loader->*c.stock, 0);
        EXPECT_FALSE(panel->*c.flag);
        // The refusal comes before anything else happens: no event, no vibration, no change to
        // coins or stock, and no battle start.
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(TakeVibrations().empty());
        EXPECT_FALSE(gm->isGameIn);
    }
}

TEST_F(GamePlayPanelTest, APurchaseWithTwentyCoinsSendsItsEventAndIsGrantedAtOnce) {
    for (const PurchaseCase& c : kPurchases) {
        SCOPED_TRACE(c.code);
        ClearSent();
        // With an empty store, the stored values checked below must have been written by this
        // purchase.
        platform.store().DeleteAll();
        panel->isGranade = panel->isRPG = panel->isDrone = panel->isAmmo = false;
        loader->coinCount = 20;
        loader->*c.stock = 1;
        gm->isGameIn = false;
        timer->timerIsRunning = false;
        Obj("HUD/PowerUpPanel")->SetActive(true);

        ASSERT_TRUE(InvokeMethod(*panel, c.control));

        EXPECT_EQ(TakeVibrations(), std::vector<int>{50});
        EXPECT_EQ(panel->puchaseBoosterType, c.type);
        EXPECT_EQ(loader->rewardString, c.code);
        EXPECT_EQ(CountSent("progression", c.event), 1);
        EXPECT_EQ(CountSent("event", c.event), 1);
        // A purchase adds two to the stock of 1, giving 3. Drones and ammo then lose one to the
        // battle start that follows, leaving 2.
        EXPECT_EQ(loader->*c.stock, c.usedAtStart ? 2 : 3);
        if (c.storedKey) {
            EXPECT_EQ(StoredInt(c.storedKey), 3);
        }
        EXPECT_TRUE(panel->*c.flag);
        EXPECT_EQ(loader->coinCount, 0);
        EXPECT_EQ(StoredInt(Keys::kCoin), 0);
        EXPECT_EQ(TextOf("HUD/CoinText"), "0");
        // The purchase starts the battle.
        EXPECT_TRUE(gm->isGameIn);
        EXPECT_TRUE(timer->timerIsRunning);
        EXPECT_FALSE(Active("HUD/PowerUpPanel"));
        // Empties this stock, so it is not still held when the next case buys something else and
        // starts a battle.
        loader->*c.stock = 0;
    }
}

TEST_F(GamePlayPanelTest, ARocketPurchaseStoresTheRocketStockAndLeavesTheStoredGrenadesAlone) {
    // A grenade stock of 7 in both memory and store would show a rocket purchase that wrote to the
    // wrong key.
    platform.store().SetInt(Keys::kGrenadeCount, 7);
    loader->granadeCount = 7;
    loader->coinCount = 40;
    panel->PurchaseRPG();
    // From an empty stock: 0 + 2 = 2, bought with 20 of the 40 coins.
    EXPECT_EQ(StoredInt(Keys::kRPGCount), 2);
    EXPECT_EQ(StoredInt(Keys::kGrenadeCount), 7);
    EXPECT_EQ(TextOf("HUD/RPGCount"), "2");
}

TEST_F(GamePlayPanelTest, RewardCodesThroughTheAdGateReachPurchaseReward) {
    for (const PurchaseCase& c : kPurchases) {
        SCOPED_TRACE(c.code);
        panel->isGranade = panel->isRPG = panel->isDrone = panel->isAmmo = false;
        loader->coinCount = 100;
        loader->rewardString = c.code;
        loader->ShowRewardedAd();
        EXPECT_TRUE(panel->*c.flag);
        // From an empty stock the grant gives 2, and drones and ammo give one of them to the
        // battle start.
        EXPECT_EQ(loader->*c.stock, c.usedAtStart ? 1 : 2);
        // The ad path ends in the same purchase code, so the price of 20 is taken here too.
        EXPECT_EQ(loader->coinCount, 80);
        loader->*c.stock = 0;
    }
}

TEST_F(GamePlayPanelTest, BattleStartFromThePanelShowsBoughtButtonsOnlyAfterLevelFiveAndUsesOneAmmoAndDrone) {
    for (int level : {5, 6}) {
        SCOPED_TRACE(level);
        loader->currLevel = level;
        loader->ammoCount = 2;
        loader->droneCount = 1;
        loader->granadeCount = 1;
        panel->isGranade = panel->isAmmo = panel->isDrone = true;
        panel->isRPG = false;
        // Hidden again before each start, as the level 6 case must show it and the level 5 case
        // must leave it hidden.
        Obj("HUD/GrenadeButton")->SetActive(false);
        panel->OnStartGame();
        EXPECT_EQ(Active("HUD/GrenadeButton"), level > 5);
        EXPECT_FALSE(Active("HUD/RPGButton"));
        // The chosen power-ups are shown one after another.
        EXPECT_TRUE(Active("HUD/GranadeFx"));
        EXPECT_FALSE(Active("HUD/AmmoFx"));
        // The ammo is still whole because its turn in the sequence has not come; it drops to 1
        // when its effect shows.
        EXPECT_EQ(loader->ammoCount, 2);
        w.RunFor(0.25);
        EXPECT_TRUE(w.Get<Animator>("HUD/GrenadeButton")->GetTrigger("Reward"));
        EXPECT_TRUE(Active("HUD/AmmoFx"));
        EXPECT_TRUE(Active("HUD/DroneFx"));
        EXPECT_EQ(loader->ammoCount, 1);
        EXPECT_EQ(StoredInt(Keys::kAmmoCount), 1);
        // The single drone is used up and the zero is stored, so it does not come back after a
        // restart.
        EXPECT_EQ(loader->droneCount, 0);
        EXPECT_EQ(StoredInt(Keys::kDroneCount), 0);
        // Grenades are used one per throw, not at the start.
        EXPECT_EQ(loader->granadeCount, 1);
        // About 1.45 s after the start all three effects have hidden themselves, which also leaves
        // the scene ready for the next level in the loop.
        w.RunFor(1.2);
        EXPECT_FALSE(Active("HUD/GranadeFx"));
        EXPECT_FALSE(Active("HUD/AmmoFx"));
        EXPECT_FALSE(Active("HUD/DroneFx"));
    }
}

// ---- level end ----

TEST_F(GamePlayPanelTest, LevelEndRowsGoOutOncePerLife) {
    loader->currLevel = 3;
    panel->OnGameOver(false, "EnemyDead");
    // A second report in the same life must add no rows; the counts of one below cover both calls.
    panel->OnGameOver(false, "EnemyDead");
    EXPECT_EQ(CountSent("progression", "Level_3"), 1);
    EXPECT_EQ(CountSent("social", "level_achieved"), 1);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0].params, (nlohmann::json{{"LevelFail", "Level_3"}}));

    // The revive begins a new life and lets the next game over report again. The records are not
    // cleared, so the counts below rise to two.
    panel->OnRevive();
    panel->OnGameOver(false, "Time out");
    EXPECT_EQ(CountSent("progression", "Level_3"), 2);
    EXPECT_EQ(CountSent("social", "level_achieved"), 2);
    for (auto& r : Sent())
        if (r.service == "progression") {
            EXPECT_EQ(r.params["status"], "Fail");
        }
    EXPECT_EQ(panel->levelReason, "Time out");
}

TEST_F(GamePlayPanelTest, AWinSendsTheCompleteRowAndLightsTheWaveReached) {
    loader->currLevel = 7;
    gm->waveIndex = 3;
    panel->OnGameOver(true, "win");
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0].params, (nlohmann::json{{"LevelComplete", "Level_7"}}));
    EXPECT_TRUE(Active("HUD/Wave3"));
    // Just the segment of the current wave is lit at the end. Wave 1 stays dark because this test
    // did not go through the earlier waves.
    EXPECT_FALSE(Active("HUD/Wave1"));
    EXPECT_TRUE(panel->levelStat);
    EXPECT_EQ(panel->levelReason, "win");
}

TEST_F(GamePlayPanelTest, OnGameOverStopsTheBattleAndOpensTheResultsOneSecondLater) {
    gm->isGameIn = true;
    // Starts the timer, and the lines below switch the controls on, so each check after OnGameOver
    // shows a real change.
    timer->InitTimer();
    Obj("HUD/FireButton")->SetActive(true);
    Obj("HUD/ReloadButton")->SetActive(true);
    Obj("HUD/Crosshair")->SetActive(true);
    Obj("HUD/OffScreen")->SetActive(true);
    panel->OnGameOver(false, "EnemyDead");
    EXPECT_FALSE(gm->isGameIn);
    EXPECT_FALSE(timer->timerIsRunning);
    EXPECT_FALSE(Active("HUD/FireButton"));
    EXPECT_FALSE(Active("HUD/ReloadButton"));
    EXPECT_FALSE(Active("HUD/Crosshair")) << "no crosshair over a fallen player or the results";
    EXPECT_FALSE(Active("HUD/OffScreen")) << "nor the enemies' markers";
    // 0.9 s and then 1.1 s enclose the one second delay before the results.
    w.RunFor(0.9);
    EXPECT_FALSE(Active("HUD/Results"));
    w.RunFor(0.2);
    EXPECT_TRUE(Active("HUD/Results"));
}

TEST_F(GamePlayPanelTest, ReviveResetsTheTimerToThreeHundredSecondsAndBringsTheButtonsBack) {
    panel->OnGameOver(false, "EnemyDead");
    panel->OnRevive();
    // EventSent blocks a second report of the same end, so it has to be cleared for the next one
    // to go out.
    EXPECT_FALSE(panel->EventSent);
    EXPECT_EQ(timer->timeRemaining, 300);
    EXPECT_EQ(timer->totalTime, 300);
    EXPECT_TRUE(timer->timerIsRunning);
    EXPECT_TRUE(Active("HUD/FireButton"));
    EXPECT_TRUE(Active("HUD/ReloadButton"));
    EXPECT_TRUE(Active("HUD/OffScreen")) << "the enemies' markers are back with the battle";
}

// ---- battle buttons ----

TEST_F(GamePlayPanelTest, TappingFireWhileTheGunReloadsDoesNothing) {
    gm->IsReloadingGun = true;
    gm->PlayerHide = true;
    // A tap that went through with false would clear PlayerHide and send the Fire pair. Both
    // staying as they were shows the tap was dropped as a whole.
    panel->TapFireButton(false);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(gm->PlayerHide);
}

// A reload brings the fire control back when it ends, unless the battle stopped meanwhile (the
// player fell, or the level ended): then the control stays away from the results.
TEST_F(GamePlayPanelTest, AReloadEndingAfterTheBattleStoppedKeepsTheFireControlHidden) {
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        gm->isGameIn = true;
        gm->StartReloading();
        EXPECT_FALSE(Active("HUD/FireButton"));
        // The battle state changes while the reload is under way, so it must be read when the
        // reload ends, not when it starts.
        gm->isGameIn = running;
        w.RunFor(2.1);
        EXPECT_FALSE(gm->IsReloadingGun);
        EXPECT_EQ(Active("HUD/FireButton"), running);
    }
}

TEST_F(GamePlayPanelTest, TapFireButtonSendsFireAndSwitchesTheControls) {
    // Makes the special weapon check below meaningful: the rocket is the weapon in hand when the
    // player fires.
    gm->isRPG = true;
    panel->TapFireButton(false);
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Fire", "event:Fire"}));
    EXPECT_FALSE(gm->PlayerHide);
    EXPECT_FALSE(Active("HUD/FireButton"));
    EXPECT_FALSE(w.Get<Button>("HUD/GrenadeButton")->Enabled());
    EXPECT_FALSE(w.Get<Button>("HUD/RPGButton")->Enabled());
    EXPECT_TRUE(gm->isSpecialWeapon);

    // True takes the player back into cover and reverses the switch: the fire button and the
    // weapon buttons return.
    panel->TapFireButton(true);
    EXPECT_TRUE(gm->PlayerHide);
    EXPECT_TRUE(Active("HUD/FireButton"));
    EXPECT_TRUE(w.Get<Button>("HUD/RPGButton")->Enabled());
}

TEST_F(GamePlayPanelTest, TheRocketButtonSendsRPGFireThenFire) {
    // Sends its own pair first and then goes on through the normal fire path, which adds the Fire
    // pair.
    panel->TapRPGButton();
    EXPECT_EQ(platform.AnalyticsNames(),
              (std::vector<std::string>{"progression:RPGFire", "event:RPGFire", "progression:Fire", "event:Fire"}));
}

TEST_F(GamePlayPanelTest, MuteSendsItsEventAndSwitchesTheSoundSettingWithoutStoringIt) {
    panel->MuteAudio(false);
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Mute", "event:Mute"}));
    EXPECT_EQ(loader->audioStat, 0);
    EXPECT_FALSE(Active("HUD/SoundOn"));
    EXPECT_TRUE(Active("HUD/SoundOff"));
    panel->MuteAudio(true);
    EXPECT_EQ(loader->audioStat, 1);
    EXPECT_TRUE(Active("HUD/SoundOn"));
    // Unmuting sends the same Mute event as muting, so the two calls give two.
    EXPECT_EQ(CountSent("event", "Mute"), 2);
}

TEST_F(GamePlayPanelTest, ReloadIsRefusedOutsideTheBattle) {
    // No player in this scene and the battle is not running: no reload, no event.
    panel->TapReload();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(gm->IsReloadingGun);
}

// ---- coins and banners ----

TEST_F(GamePlayPanelTest, AKillDuringTheKillCameraPaysFourCoinsAtOnce) {
    loader->coinCount = 10;
    gm->IsKillCam = true;
    // During the kill camera the four coins are paid in one sum, without a flying coin, and both
    // the store and the label are up to date when the call returns.
    panel->CoinEffect();
    EXPECT_EQ(loader->coinCount, 14);
    EXPECT_EQ(gm->curLevelCoinCount, 4);
    EXPECT_EQ(StoredInt(Keys::kCoin), 14);
    EXPECT_EQ(TextOf("HUD/CoinText"), "14");
    EXPECT_TRUE(w.Get<Animator>("HUD/CoinCounter")->GetTrigger("Anim"));
    EXPECT_FALSE(Active("HUD/Coins/Coin0"));
}

// A balance at the top of the int range stays there through a kill instead of wrapping round.
TEST_F(GamePlayPanelTest, KillCoinsHoldABalanceAtTheTopOfTheIntRange) {
    struct Case {
        int balance, levelCoins;
        bool killCam;
        int balanceAfter, levelCoinsAfter;
    } cases[] = {
        {INT_MAX, 0, true, INT_MAX, 4},
        {INT_MAX - 2, INT_MAX - 1, true, INT_MAX, INT_MAX},
        {INT_MAX, 5, false, INT_MAX, 6},
    };
    for (const Case& c : cases) {
        loader->coinCount = c.balance;
        gm->curLevelCoinCount = c.levelCoins;
        gm->IsKillCam = c.killCam;
        panel->CoinEffect();
        EXPECT_EQ(loader->coinCount, c.balanceAfter) << c.balance;
        EXPECT_EQ(gm->curLevelCoinCount, c.levelCoinsAfter) << c.balance;
        EXPECT_EQ(StoredInt(Keys::kCoin), c.balanceAfter) << c.balance;
        // The third case still has coins to come after the call. Letting them finish keeps late
        // payments out of whatever is checked next.
        w.RunFor(1.0);
    }
}

TEST_F(GamePlayPanelTest, AKillPaysFourCoinsOneEveryTenthOfASecondWithFlyingCoins) {
    loader->coinCount = 10;
    panel->CoinEffect();
    // The first coin is paid inside the call; the other three follow at tenths of a second, so
    // 0.45 s is enough to reach 10 + 4 = 14.
    EXPECT_EQ(loader->coinCount, 11);
    EXPECT_TRUE(Active("HUD/Coins/Coin0"));
    w.RunFor(0.45);
    EXPECT_EQ(loader->coinCount, 14);
    EXPECT_EQ(gm->curLevelCoinCount, 4);
    EXPECT_EQ(StoredInt(Keys::kCoin), 14);
    EXPECT_TRUE(Active("HUD/Coins/Coin1"));
    w.RunFor(0.45);
    EXPECT_EQ(TextOf("HUD/CoinText"), "14");
}

TEST_F(GamePlayPanelTest, AFlyingCoinTravelsToTheCoinCounterThenHidesAndReturns) {
    // The flight is a tween, so the coin moves only in a world with this system; the other coin
    // tests look at balances and visibility.
    w.world().AddSystem(std::make_unique<TweenSystem>());
    auto* coin = Obj("HUD/Coins/Coin0")->AddComponent<RectTransform>();
    auto* counter = Obj("HUD/CoinText")->AddComponent<RectTransform>();
    coin->anchoredPosition = {0, 0};
    counter->anchoredPosition = {200, -100};
    panel->CoinEffect();
    w.RunFor(0.25);
    EXPECT_TRUE(Active("HUD/Coins/Coin0"));
    // After 0.25 s the coin should be somewhere in the middle of the way from 0 to 200. The wide
    // range leaves the easing free but rules out a coin that has not started or has already
    // arrived.
    EXPECT_GT(coin->anchoredPosition.x, 50);
    EXPECT_LT(coin->anchoredPosition.x, 150);
    EXPECT_LT(coin->anchoredPosition.y, -25);
    w.RunFor(0.35);
    EXPECT_FALSE(Active("HUD/Coins/Coin0"));
    // Hidden and back at its starting place, the coin can be handed out again for the next flight.
    EXPECT_EQ(coin->anchoredPosition, Vec2(0, 0));
}

TEST_F(GamePlayPanelTest, GetCoinReusesTheFirstCoinWhenAllFly) {
    for (const char* coin : {"HUD/Coins/Coin0", "HUD/Coins/Coin1", "HUD/Coins/Coin2", "HUD/Coins/Coin3"}) {
        EXPECT_EQ(panel->GetCoin(), Obj(coin));
        // GetCoin takes an inactive coin as free and does not switch it on itself, so the test
        // activates each one to make the next call move on.
        Obj(coin)->SetActive(true);
    }
    // With all four in flight it falls back to the first instead of returning null, so a caller
    // gets a coin even when kills come fast.
    EXPECT_EQ(panel->GetCoin(), Obj("HUD/Coins/Coin0"));
    Obj("HUD/Coins/Coin2")->SetActive(false);
    EXPECT_EQ(panel->GetCoin(), Obj("HUD/Coins/Coin2"));
}

TEST_F(GamePlayPanelTest, HeadShotCountsAlwaysButShowsItsBannerOnlyOutsideTheKillCamera) {
    gm->IsKillCam = true;
    panel->HeadShot();
    // The count is kept apart from the banner: the kill camera suppresses the display but not the
    // statistic that the star score uses.
    EXPECT_EQ(gm->headShotCount, 1);
    EXPECT_FALSE(Active("HUD/HeadShot"));
    gm->IsKillCam = false;
    panel->HeadShot();
    EXPECT_EQ(gm->headShotCount, 2);
    EXPECT_TRUE(Active("HUD/HeadShot"));
    panel->Multikill();
    EXPECT_EQ(gm->multiKillCount, 1);
    EXPECT_TRUE(Active("HUD/MultiKill"));
}

TEST_F(GamePlayPanelTest, WaveProgressLightsOneSegmentPerWaveAndNoneOutsideOneToThree) {
    const char* segments[] = {"HUD/Wave1", "HUD/Wave2", "HUD/Wave3"};
    // 0 and 4 come first and must light nothing. Waves 1 and 2 then add their segments, and the
    // first stays lit when the second comes on.
    for (int wave : {0, 4, 1, 2}) {
        gm->waveIndex = wave;
        panel->WaveProgression();
    }
    EXPECT_TRUE(Active(segments[0]));
    EXPECT_TRUE(Active(segments[1]));
    EXPECT_FALSE(Active(segments[2]));

    gm->waveIndex = 1;
    panel->WaveProgressionFill();
    EXPECT_TRUE(w.Get<Animator>("HUD/Fill1")->Enabled());
    // The fill animators go by the wave index as well: wave 1 enables the first and leaves the
    // second off until wave 2.
    EXPECT_FALSE(w.Get<Animator>("HUD/Fill2")->Enabled());
    gm->waveIndex = 2;
    panel->WaveProgressionFill();
    EXPECT_TRUE(w.Get<Animator>("HUD/Fill2")->Enabled());
}

TEST_F(GamePlayPanelTest, TheGrenadeTutorialGivesTwoGrenadesOnlyToAnEmptyStock) {
    // An empty stock is raised to 2, while a stock of 3 is left as it is.
    for (auto [stock, expected] : {std::pair{0, 2}, std::pair{3, 3}}) {
        loader->granadeCount = stock;
        panel->EnableGranade();
        EXPECT_EQ(loader->granadeCount, expected);
        EXPECT_EQ(TextOf("HUD/GranadeCount"), std::to_string(expected));
        EXPECT_TRUE(Active("HUD/GrenadeButton"));
        EXPECT_TRUE(Active("HUD/GranadeTutorial"));
    }
    // In memory only.
    EXPECT_EQ(StoredInt(Keys::kGrenadeCount), -999);
}

TEST_F(GamePlayPanelTest, CrosshairAndHitReactionDriveTheirAnimators) {
    panel->CrosshairAnimation(true);
    EXPECT_TRUE(w.Get<Animator>("HUD/Crosshair")->GetBool("IsAim"));
    panel->CrosshairActivation(false);
    EXPECT_FALSE(Active("HUD/Crosshair"));
    panel->HitReaction();
    // Read directly after the call, with no frame in between that could let the animator use up
    // the trigger.
    EXPECT_TRUE(w.Get<Animator>("HUD/Hit")->GetTrigger("Hit"));
}

}  // namespace
}  // namespace parapet
