/*
 * Drives the shipped menu scene and its armory through button presses and pointer input, then
 * checks what shows, what the Loader holds, what is stored and which analytics names were sent.
 * One fixture builds the Loader and the menu; a second, derived from it, waits out the map's visit
 * and opens the armory. Loader::instance, the platform's store and the written gun data carry
 * state between presses, so the order of the calls in a test matters. Tests set up levels, claims
 * and counts before the screen that reads them opens.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/io/Document.h"
#include "engine/services/Platform.h"
#include "engine/store/FileWriter.h"
#include "engine/ui/Button.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/meta/ArmoryController.h"
#include "game/meta/MainMenu.h"
#include "game/startup/GunDetails.h"
#include "game/startup/Loader.h"
#include "support/LayoutCheck.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

// The shipped menu scene, built beside a Loader as it is when the start scene routes to it: its
// menu references reach the right objects, so the tabs, highlights, balances and tutorial
// guidance work on the real screen and not only on a fixture. The player is at level 6 with the
// first base built, so the map opens on a progress visit that frees the tabs when it ends.
class MenuSceneTest : public ::testing::Test {
protected:
    TestPlatform platform;
    TestWorld w;
    MainMenu* menu = nullptr;

    // The Loader has to exist before its counts can be set, and the counts and stored keys go in
    // before the menu is built, so its first frame already shows them. The asserts only leave this
    // helper, so a caller that goes on to use the menu should wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Build(int mapTut, int level = 6) {
        platform.outside().analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
        ASSERT_TRUE(w.Load(R"({"objects": [{"id": "loader", "name": "Loader",
            "components": [{"type": "Loader", "loaderCanvas": "#loader/LoaderCanvas"}],
            "children": [{"name": "LoaderCanvas"}]}]})"));
        ASSERT_NE(Loader::instance, nullptr);
        Loader::instance->currLevel = level;
        Loader::instance->coinCount = 980;
        Loader::instance->starCount = 12;
        platform.store().SetInt("MapTut", mapTut);
        // Only the first base is stored as built, whatever the level. The levels used in this
        // file, 6, 7 and 20, lie between build levels, so PlanVisit gives a progress visit for
        // them; at level 9 it would give a build.
        platform.store().SetInt("Territory_1", 1);
        const Json* doc = w.library().Load("scenes/Menu");
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(BuildScene(w.world(), w.library(), *doc));
        EXPECT_EQ(w.LogCount("Content:"), 0);
        menu = w.Get<MainMenu>("MainMenu");
        ASSERT_NE(menu, nullptr);
        w.Step();
        // Drops what opening the menu sent, so a test can compare the full list of names with its
        // own presses.
        platform.outside().analytics.Recorder().ClearCaptured();
    }
    /// Until the map's visit has ended (its star step and the second after play turns on).
    void FinishVisit() { w.RunFor(2.0); }
    // A path that finds no object reads as inactive, so a false result does not tell a hidden
    // object from an absent one.
    bool Active(const std::string& path) {
        SceneObject* o = w.Find(path);
        return o && o->ActiveInHierarchy();
    }
    Button* Tab(const std::string& name) { return w.Get<Button>("MainMenu/TabBar/" + name); }
};

TEST_F(MenuSceneTest, EveryMenuReferenceIsSetInTheShippedScene) {
    Build(0);
    EXPECT_TRUE(menu->coinCountText && menu->starCountText && menu->armoryButton && menu->mapController &&
                menu->dummyBase && menu->armouryTut && menu->armouryMaskTut && menu->armouryMaskHide && menu->mapTut &&
                menu->mapMaskTut && menu->dailyRewardPanel);
    // The size has to be asserted first, as the next lines index both entries. The order is fixed
    // too: the armory's highlight is entry 0 and the map's is entry 1.
    ASSERT_EQ(menu->menuSelection.size(), 2u);
    EXPECT_EQ(menu->menuSelection[0]->Parent()->name, "Armory_Btn");
    EXPECT_EQ(menu->menuSelection[1]->Parent()->name, "Map_Btn");
    EXPECT_FALSE(menu->armoryOBJs.empty());
    EXPECT_FALSE(menu->mapOBJs.empty());
    EXPECT_FALSE(menu->disableButtons.empty());
    // A list can be filled and still hold a reference that did not resolve, so the entries are
    // checked one by one.
    for (auto* list : {&menu->armoryOBJs, &menu->mapOBJs})
        for (auto& o : *list) EXPECT_TRUE(o);
    for (auto& b : menu->disableButtons) EXPECT_TRUE(b);
    EXPECT_EQ(menu->armoryButton->gameObject().name, "Armory_Btn");
}

TEST_F(MenuSceneTest, OpensOnTheMapWithTheBalancesAndTheTabsSwitchScreens) {
    Build(0);
    EXPECT_EQ(w.Get<Text>("MainMenu/TopBar/CoinBalance/CoinCount")->text, "980");
    EXPECT_EQ(w.Get<Text>("MainMenu/TopBar/StarBalance/StarCount")->text, "12");
    EXPECT_TRUE(Active("MainMenu/MapScreen"));
    EXPECT_FALSE(Active("MainMenu/ArmoryScreen"));
    EXPECT_TRUE(Active("MainMenu/TabBar/Map_Btn/Selection"));
    EXPECT_FALSE(Active("MainMenu/TabBar/Armory_Btn/Selection"));
    EXPECT_FALSE(Active("MainMenu/DailyRewardPanel"));
    EXPECT_FALSE(Active("MainMenu/ArmouryTut"));

    // The tabs are held until the visit ends, so a press before this wait would not switch the
    // screen.
    FinishVisit();
    Tab("Armory_Btn")->Click();
    EXPECT_FALSE(Active("MainMenu/MapScreen"));
    EXPECT_FALSE(Active("TerritoryMap"));
    EXPECT_FALSE(Active("MapCanvas"));
    EXPECT_TRUE(Active("MainMenu/ArmoryScreen"));
    EXPECT_TRUE(Active("MainMenu/TabBar/Armory_Btn/Selection"));
    EXPECT_FALSE(Active("MainMenu/TabBar/Map_Btn/Selection"));

    Tab("Map_Btn")->Click();
    EXPECT_TRUE(Active("MainMenu/MapScreen"));
    EXPECT_TRUE(Active("TerritoryMap/DummyBase"));
    EXPECT_FALSE(Active("MainMenu/ArmoryScreen"));
    // Each press sends a progression name and then an event name, in the order of the presses.
    EXPECT_EQ(platform.AnalyticsNames(),
              (std::vector<std::string>{"progression:Armoury", "event:Armoury", "progression:Map", "event:Map"}));

    EXPECT_FALSE(Active("Loader/LoaderCanvas"));
}

TEST_F(MenuSceneTest, ArmoryTutorialPointsAtTheArmoryTabAndLocksTheMapTab) {
    Build(1);
    for (const char* name : {"ArmouryTut", "ArmouryMaskTut", "ArmouryMaskHide"})
        EXPECT_TRUE(Active(std::string("MainMenu/") + name)) << name;
    // Checked before the visit ends, when the tabs are held anyway; the Armory tab is checked
    // after it, when only the tutorial's own lock is left.
    EXPECT_FALSE(Tab("Map_Btn")->interactable);
    FinishVisit();
    EXPECT_TRUE(Tab("Armory_Btn")->interactable);
    Tab("Armory_Btn")->Click();
    EXPECT_TRUE(Active("MainMenu/ArmoryScreen"));
    EXPECT_FALSE(Active("MainMenu/ArmouryTut"));
}

// The shipped armory after the map's visit, at the finished tutorial unless told otherwise.
class ArmorySceneTest : public MenuSceneTest {
protected:
    ArmoryController* armory = nullptr;

    // The setup callback runs after the menu is built and the visit is over but before the Armory
    // tab is pressed, so the armory opens on the changed Loader and store. An empty callback is
    // skipped.
    void OpenArmory(int level, int mapTut = 3, const std::function<void(Loader&)>& setup = {}) {
        // A failed assert inside Build only returns from Build; the wrapper makes this method stop
        // as well instead of using a null menu.
        ASSERT_NO_FATAL_FAILURE(Build(mapTut, level));
        FinishVisit();
        if (setup) setup(*Loader::instance);
        Tab("Armory_Btn")->Click();
        w.Step();
        armory = ArmoryController::instance;
        ASSERT_NE(armory, nullptr);
        // The press on the Armory tab sends names of its own, which are dropped here so that tests
        // list only what happens inside the armory.
        platform.outside().analytics.Recorder().ClearCaptured();
    }
    static std::string Stats(const std::string& control) { return "ArmoryCanvas/Frame/GunStats/" + control; }
    static std::string Boosters(const std::string& control) { return "ArmoryCanvas/Frame/BoosterStats/" + control; }
    void Press(const std::string& path) { w.Get<Button>(path)->Click(); }
    // Tiles are numbered from zero, and the same number indexes gunTiles and gunDetails and
    // appears in the stored key, as in Gun2Claimed.
    void Gun(int n) { Press("ArmoryCanvas/Frame/Left/GunPanel/GunList/GunTile" + std::to_string(n)); }
    void Booster(int n) { Press("ArmoryCanvas/Frame/Left/BoosterPanel/BoosterTile" + std::to_string(n)); }
    std::string Label(const std::string& path) { return w.Get<Text>(path)->text; }
    /// Which of the gun controls show: U upgrade, C claim, E equip, L the lock.
    std::string GunControls() {
        // The letters are added in the fixed order U, C, E, L, so an expected string has to keep
        // it: upgrade with equip is "UE" and not "EU".
        std::string shown;
        if (Active(Stats("Upgrade_btn"))) shown += "U";
        if (Active(Stats("Gun_Claim"))) shown += "C";
        if (Active(Stats("Gun_Equip"))) shown += "E";
        if (Active(Stats("GunLock"))) shown += "L";
        return shown;
    }
    float Fill(const char* stat) { return w.Get<Image>("ArmoryCanvas/Frame/GunStats/" + std::string(stat) + "/Bar/Next")->FillAmount(); }
    float Bar(const char* stat) { return w.Get<Slider>("ArmoryCanvas/Frame/GunStats/" + std::string(stat) + "/Bar")->Value(); }
};

// A gun's state at a level, from the shipped tables (gun 1 unlocks above level 3, gun 2 above 6,
// gun 3 above 10): which controls show when it is shown.
struct GunCase {
    // Also the last part of the generated test's name, so it has to be unique in the list and hold
    // only letters, digits and underscores.
    const char* what;
    int level;
    int gun;
    bool claimed;
    // Written as GunControls returns it. The value "L" also selects the checks of the lock and its
    // label.
    const char* controls;
};

// GoogleTest finds this by argument lookup, so it has to stay in GunCase's namespace; a failing
// case is then printed by its name instead of its raw bytes.
void PrintTo(const GunCase& c, std::ostream* out) { *out << c.what; }

class ArmoryGunStateTest : public ArmorySceneTest, public ::testing::WithParamInterface<GunCase> {};

TEST_P(ArmoryGunStateTest, ShowsTheControlsTheGunsStateAllows) {
    const GunCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenArmory(c.level, 3, [&](Loader&) {
        // Set before the armory opens. Gun 0 needs no such key: it counts as owned without one, as
        // its case in the list shows.
        if (c.claimed) platform.store().SetInt("Gun" + std::to_string(c.gun) + "Claimed", 1);
    }));
    Gun(c.gun);
    const bool locked = std::string(c.controls) == "L";
    EXPECT_EQ(GunControls(), c.controls);
    EXPECT_EQ(armory->gunTiles[static_cast<size_t>(c.gun)]->IsLocked, locked);
    EXPECT_EQ(Active("ArmoryCanvas/Frame/Left/GunPanel/GunList/GunTile" + std::to_string(c.gun) + "/Lock"), locked);
    if (locked) {
        // The label repeats the table's UnlockedLevel, so the expected text is built from the same
        // entry and follows a change of the table.
        EXPECT_EQ(Label(Stats("GunLock/Text")),
                  "UNLOCK AT LEVEL " + std::to_string(armory->gunDetails[static_cast<size_t>(c.gun)].UnlockedLevel));
    }
}

// The lock wins over a stored claim: gun 3 at level 7 shows only "L" although its key is set. The
// lambda at the end turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Armory, ArmoryGunStateTest, ::testing::Values(
    GunCase{"OwnedAndEquipped", 6, 0, false, "U"},
    GunCase{"UnlockedNotClaimed", 6, 1, false, "C"},
    GunCase{"ClaimedNotEquipped", 6, 1, true, "UE"},
    GunCase{"LevelEqualToUnlockedLevelStaysLocked", 6, 2, false, "L"},
    GunCase{"OneLevelAboveUnlocks", 7, 2, false, "C"},
    GunCase{"ClaimedButStillLocked", 7, 3, true, "L"}),
    [](const ::testing::TestParamInfo<GunCase>& info) { return std::string(info.param.what); });

TEST_F(ArmorySceneTest, ShowingAGunAppliesItsStatsAndATopLevelGunHasFullFillsAndNoUpgrade) {
    std::optional<GunDetails> honey = ReadGun(1);
    ASSERT_TRUE(honey);
    // LevelUp counts from zero: 3 is the fourth and top level, shown as "4" and read from index 3
    // of the upgrade lists.
    honey->LevelUp = 3;
    // Waits for the write to finish, so the armory opened next reads the changed gun.
    ASSERT_TRUE(WriteGun(1, *honey).get());
    ASSERT_NO_FATAL_FAILURE(OpenArmory(6, 3, [&](Loader&) { platform.store().SetInt("Gun1Claimed", 1); }));
    Loader& loader = *Loader::instance;

    Gun(1);
    EXPECT_EQ(Label(Stats("Level/Value")), "4");
    EXPECT_EQ(Label(Stats("Damage/Value")), "68");
    EXPECT_EQ(Label(Stats("Damage/Total")), "< 100");
    EXPECT_EQ(Label(Stats("GunName")), "Honey Badger");
    for (const char* stat : {"Level", "Damage", "FireRate", "Magazine"}) {
        EXPECT_FLOAT_EQ(Fill(stat), 1.0f) << stat;
        EXPECT_FLOAT_EQ(Bar(stat), 4.0f) << stat;
    }
    // The gun is claimed but not equipped, which leaves the equip control; at the top level the
    // upgrade control is gone.
    EXPECT_EQ(GunControls(), "E");
    EXPECT_EQ(loader.currGunDamage, static_cast<int>(honey->UpgradeDamage[3]));
    EXPECT_FLOAT_EQ(loader.currGunRateFire, honey->UpgradeFireRate[3]);
    EXPECT_EQ(loader.currGunMagazineCount, static_cast<int>(honey->UpgradeMagazine[3]));
    EXPECT_EQ(loader.gunType, 0) << "showing is not equipping";

    // Asked for again at the top level (a second request granted late), the upgrade stops there.
    loader.rewardString = "UpgradeGun";
    loader.ShowRewardedAd();
    EXPECT_EQ(ReadGun(1)->LevelUp, 3);
    // The tutorial test counts this log line once for one granted upgrade, so zero here means that
    // the late request wrote nothing.
    EXPECT_EQ(w.LogCount("level json Updated!!!"), 0);

    Gun(0);
    EXPECT_EQ(Label(Stats("Level/Value")), "1");
    EXPECT_EQ(Label(Stats("FireRate/Value")), "50");
    // The fill previews the next level as a share of four while the bar shows the current one: at
    // level 1 the fill is 2 / 4 = 0.5 and the bar 1, at level 2 they are 0.75 and 2. At level 4
    // the fill stays at 1.
    EXPECT_FLOAT_EQ(Fill("Damage"), 0.5f);
    EXPECT_FLOAT_EQ(Bar("Damage"), 1.0f);
    EXPECT_EQ(loader.currGunDamage, 8);
    EXPECT_FLOAT_EQ(loader.currGunRateFire, 0.2f);
    EXPECT_EQ(loader.currGunMagazineCount, 30);

    Gun(1);
    Tab("Map_Btn")->Click();
    EXPECT_EQ(loader.currGunDamage, static_cast<int>(honey->UpgradeDamage[3])) << "leaving keeps the shown gun's stats";
}

TEST_F(ArmorySceneTest, PurchaseRightAfterAnUpgradeRequestAsksForNothingButIsStillCounted) {
    // The booster has to be claimed already, or its claim control would show in place of the
    // purchase control pressed below.
    ASSERT_NO_FATAL_FAILURE(OpenArmory(6, 3, [](Loader& l) {
        l.granadeClaimed = true;
        l.granadeCount = 3;
    }));
    Loader& loader = *Loader::instance;
    Press(Stats("Upgrade_btn"));
    EXPECT_EQ(loader.rewardString, "UpgradeGun");
    EXPECT_EQ(armory->rewardType, -1);
    // Read back from the stored gun and not from the screen, so this proves that the upgrade was
    // written.
    EXPECT_EQ(ReadGun(0)->LevelUp, 1) << "granted at once";
    Press("ArmoryCanvas/Frame/Left/Booster_WT");
    ASSERT_TRUE(Active(Boosters("Purchase_Btn")));
    Press(Boosters("Purchase_Btn"));
    // The second request is dropped: the reward string still names the upgrade and the count stays
    // at 3. The press is still sent to analytics, as the list below shows.
    EXPECT_EQ(loader.rewardString, "UpgradeGun");
    EXPECT_EQ(loader.granadeCount, 3);
    EXPECT_EQ(platform.AnalyticsNames(),
              (std::vector<std::string>{"progression:GunUpgrade", "event:GunUpgrade", "progression:BoosterPanel",
                                        "event:BoosterPanel", "progression:BoosterPurchase", "event:BoosterPurchase"}));

    // Choosing a tile lets the next purchase through. It adds two, so 3 becomes 5 in the Loader,
    // in the store and on the label alike. The stored key is spelt GrenadeCount, the Loader's
    // field granadeCount.
    Booster(0);
    Press(Boosters("Purchase_Btn"));
    EXPECT_EQ(loader.rewardString, "PurchaseGrenade");
    EXPECT_EQ(loader.granadeCount, 5);
    EXPECT_EQ(platform.store().GetInt("GrenadeCount"), 5);
    EXPECT_EQ(Label(Boosters("Owned/Count")), "5");
}

TEST_F(ArmorySceneTest, ClaimingTheRocketSetsItsCountToTwoAndALockedBoosterOffersNothing) {
    // The odd starting count of 7 tells setting from adding: a claim that added its two would end
    // at 9.
    ASSERT_NO_FATAL_FAILURE(OpenArmory(20, 3, [](Loader& l) { l.rpgCount = 7; }));
    Loader& loader = *Loader::instance;
    Press("ArmoryCanvas/Frame/Left/Booster_WT");
    Booster(3);
    EXPECT_TRUE(Active(Boosters("BoosterLock")));
    EXPECT_EQ(Label(Boosters("BoosterLock/Text")), "UNLOCK AT LEVEL 26");
    EXPECT_FALSE(Active(Boosters("Purchase_Btn")) || Active(Boosters("Booster_Claim")));

    Booster(2);
    EXPECT_EQ(Label(Boosters("BoosterName")), "ROCKET");
    EXPECT_EQ(Label(Boosters("Owned/Count")), "7");
    ASSERT_TRUE(Active(Boosters("Booster_Claim")));
    Press(Boosters("Booster_Claim"));
    EXPECT_EQ(loader.rewardString, "ClaimBooster");
    EXPECT_EQ(loader.rpgCount, 2);
    EXPECT_TRUE(loader.rpgClaimed);
    // Two keys are stored: RPGCount holds the count and RPG marks the booster as claimed.
    EXPECT_EQ(platform.store().GetInt("RPGCount"), 2);
    EXPECT_EQ(platform.store().GetInt("RPG"), 1);
    EXPECT_EQ(Label(Boosters("Owned/Count")), "2");
    EXPECT_TRUE(Active(Boosters("Purchase_Btn")));
    EXPECT_FALSE(Active(Boosters("Booster_Claim")));
    EXPECT_EQ(w.Get<Animator>("ArmoryCanvas/Frame/Flash")->TriggerCount("Upgrade"), 1u);
}

TEST_F(ArmorySceneTest, ClaimingAGunEquipsItAndEquippingHidesTheEquipControl) {
    ASSERT_NO_FATAL_FAILURE(OpenArmory(7));
    Loader& loader = *Loader::instance;
    Gun(2);
    Press(Stats("Gun_Claim"));
    EXPECT_EQ(loader.rewardString, "ClaimGun");
    EXPECT_EQ(loader.gunType, 2);
    EXPECT_EQ(platform.store().GetInt("GunType"), 2);
    EXPECT_EQ(platform.store().GetInt("Gun2Claimed"), 1);
    // Claiming has already equipped the gun, so neither the claim nor the equip control is left.
    EXPECT_EQ(GunControls(), "U");

    Gun(0);
    // Gun 2 is equipped now, so gun 0, owned from the start, offers the equip control again.
    EXPECT_EQ(GunControls(), "UE");
    Press(Stats("Gun_Equip"));
    EXPECT_EQ(loader.gunType, 0);
    EXPECT_EQ(platform.store().GetInt("GunType"), 0);
    EXPECT_EQ(GunControls(), "U");
    // The equipping that comes with a claim sends no GunEquip of its own, and choosing a tile
    // sends nothing.
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:GunClaim", "event:GunClaim",
                                                                   "progression:GunEquip", "event:GunEquip"}));
}

TEST_F(ArmorySceneTest, TheTutorialsFreeUpgradeMovesToTheMapHandAfterTheSliders) {
    // MapTut steps through the stages here: 1 while the free upgrade is due, 2 once it is stored
    // and the map is next, 3 after the Map tab is pressed.
    ASSERT_NO_FATAL_FAILURE(OpenArmory(6, 1));
    Loader& loader = *Loader::instance;
    EXPECT_TRUE(Active("ArmoryCanvas/PurchaseTut"));
    EXPECT_TRUE(Active("ArmoryCanvas/PurchaseMaskTut"));
    EXPECT_FALSE(Active(Stats("Upgrade_btn/Hint")));
    Gun(1);
    Press("ArmoryCanvas/Frame/Left/Booster_WT");
    // The armory's gunType is the gun being shown, unlike the Loader's, which is the equipped one;
    // it would be 1 had the tile reacted.
    EXPECT_EQ(armory->gunType, 0) << "tiles and tabs are inert";
    EXPECT_TRUE(Active("ArmoryCanvas/Frame/GunStats"));
    EXPECT_TRUE(platform.AnalyticsNames().empty());

    // A slow disk: the stage moves on only once the upgraded gun is written, so a game killed
    // in between keeps neither.
    FileWriter::Shared().Hold(true);
    Press(Stats("Upgrade_btn"));
    // Three frames pass with the write held back, which shows that neither the press nor mere time
    // moves the stage on.
    w.Step(3);
    EXPECT_EQ(platform.store().GetInt("MapTut"), 1);
    FileWriter::Shared().Flush();
    // The finished write is noticed in a later frame, so one step is needed after the flush.
    w.Step(1);
    EXPECT_EQ(platform.store().GetInt("MapTut"), 2);
    EXPECT_EQ(loader.rewardString, "") << "the first upgrade is free";
    EXPECT_EQ(ReadGun(0)->LevelUp, 1);
    EXPECT_EQ(w.LogCount("level json Updated!!!"), 1);
    EXPECT_FALSE(Active("ArmoryCanvas/PurchaseTut"));
    EXPECT_FALSE(w.Get<Button>(Stats("Upgrade_btn"))->interactable);
    EXPECT_EQ(Label(Stats("Level/Value")), "2");
    // The level's number changes at once, but the bars still stand at the old level until the wait
    // below. The upgrade button and the Map tab stay off during that time.
    EXPECT_FLOAT_EQ(Bar("Damage"), 1.0f) << "the bars move after the sound";
    EXPECT_FALSE(Tab("Map_Btn")->interactable);

    w.RunFor(3.0);
    for (const char* stat : {"Level", "Damage", "FireRate", "Magazine"}) {
        // The bars have been animated to their values, so they are compared with a tolerance.
        EXPECT_NEAR(Bar(stat), 2.0f, 1e-4) << stat;
        EXPECT_NEAR(Fill(stat), 0.75f, 1e-4) << stat;
    }
    EXPECT_TRUE(Active("MainMenu/MapTut"));
    EXPECT_TRUE(Active("MainMenu/MapMaskTut"));
    EXPECT_TRUE(Tab("Map_Btn")->interactable);
    EXPECT_TRUE(w.Get<Button>(Stats("Upgrade_btn"))->interactable);

    // The button can be pressed again, yet in stage 2 the press has no effect, so the stored level
    // stays at 1.
    Press(Stats("Upgrade_btn"));
    EXPECT_EQ(ReadGun(0)->LevelUp, 1) << "no upgrade while the hand points at the map";
    Tab("Map_Btn")->Click();
    EXPECT_EQ(platform.store().GetInt("MapTut"), 3);
    EXPECT_TRUE(Tab("Armory_Btn")->interactable);
}

TEST_F(ArmorySceneTest, DraggingOnTheModelTurnsItAndReleasingSpringsItBack) {
    // The pointer, the ray against the model's layer and the spring back need the game's input,
    // physics and tweens.
    if (!w.world().GetSystem<Input>()) w.world().AddSystem(std::make_unique<Input>());
    // Each system is added only if the world has none, before the armory is opened, so that no
    // second one runs beside it.
    if (!w.world().GetSystem<PhysicsWorld>()) w.world().AddSystem(std::make_unique<PhysicsWorld>());
    if (!w.world().GetSystem<TweenSystem>()) w.world().AddSystem(std::make_unique<TweenSystem>());
    ASSERT_NO_FATAL_FAILURE(OpenArmory(6));
    Input* input = w.world().GetSystem<Input>();
    ASSERT_NE(input, nullptr);
    SceneObject* model = armory->currWeapon.Get();
    ASSERT_NE(model, nullptr);
    const Vec2 centre{Screen::width / 2.0f, Screen::height / 2.0f};

    input->InjectPointer(PointerKind::Down, {40, Screen::height / 2.0f});  // on the tile list, off the model
    // Each injected pointer event gets a frame of its own, so the armory sees the press, every
    // move and the release in turn.
    w.Step();
    EXPECT_FALSE(armory->IsWeaponRotate);
    input->InjectPointer(PointerKind::Up, {40, Screen::height / 2.0f});
    w.Step();

    input->InjectPointer(PointerKind::Down, centre);
    w.Step();
    EXPECT_TRUE(armory->IsWeaponRotate);
    for (int i = 1; i <= 10; ++i) {
        input->InjectPointer(PointerKind::Move, centre + Vec2{20.0f * i, 0});
        w.Step();
    }
    // Euler angles read from 0 to 360, so a turn of -30 degrees comes back as 330. Above 180
    // therefore means a negative yaw, and below 359 means that it turned by more than one degree.
    const float turned = model->transform.LocalEulerAngles().y;
    EXPECT_GT(turned, 180.0f) << "dragging right turns the model to its left";
    EXPECT_LT(turned, 359.0f);
    EXPECT_NEAR(model->transform.LocalEulerAngles().x, 0.0f, 1e-3) << "only the yaw turns";
    input->InjectPointer(PointerKind::Up, centre + Vec2{200, 0});
    w.RunFor(0.6);
    EXPECT_FALSE(armory->IsWeaponRotate);
    const float back = model->transform.LocalEulerAngles().y;
    // A model at rest may read slightly above 0 or slightly below 360, so both ends of the circle
    // count as back in place.
    EXPECT_TRUE(back < 0.01f || back > 359.99f) << back;
}

TEST_F(ArmorySceneTest, TheGunListOpensScrolledToTheEquippedGun) {
    // The list has two guns to a row and moves 125 per row: gun 3 is in row 1, at -261 + 125 =
    // -136, and gun 5 in row 2, at -261 + 250 = -11.
    EXPECT_EQ(ArmoryController::GunListOffset(0), -261);
    EXPECT_EQ(ArmoryController::GunListOffset(3), -136);
    EXPECT_EQ(ArmoryController::GunListOffset(5), -11);
    ASSERT_NO_FATAL_FAILURE(OpenArmory(20, 3, [&](Loader& l) {
        l.gunType = 4;
        platform.store().SetInt("Gun4Claimed", 1);
    }));
    EXPECT_EQ(armory->gunListRow, 2);
    const std::string list = "ArmoryCanvas/Frame/Left/GunPanel/GunList/GunTile";
    // Gun 4 is in row 2, so the tiles of the rows above it, 0 to 3, are hidden. One press on the
    // up button goes back one row and brings tiles 2 and 3 into view.
    for (int n = 0; n < 6; ++n) EXPECT_EQ(Active(list + std::to_string(n)), n >= 4) << n;
    Press("ArmoryCanvas/Frame/Left/GunPanel/GunsUp_Btn");
    for (int n = 0; n < 6; ++n) EXPECT_EQ(Active(list + std::to_string(n)), n >= 2) << n;
}


// The screens the shipped layout test does not open: a gun with its upgrade and equip controls
// side by side and a locked one, the boosters with a locked and a claimable booster, and the
// tutorial's mask and hand around the free upgrade.
TEST_F(ArmorySceneTest, TheBoosterViewAndTheUpgradeTutorialLayOutAtEachSize) {
    ASSERT_NO_FATAL_FAILURE(OpenArmory(6, 1, [&](Loader&) { platform.store().SetInt("Gun1Claimed", 1); }));
    // The problems come back as text, so a failure prints them; an empty string means that none
    // was found.
    EXPECT_EQ(LayoutProblemsAtEachSize(w.world()), "");
    // Ends the tutorial straight in the store, because the gun tiles and the booster tab are inert
    // while it is in its first stage.
    platform.store().SetInt("MapTut", 3);
    Gun(1);
    EXPECT_EQ(GunControls(), "UE");
    EXPECT_EQ(LayoutProblemsAtEachSize(w.world()), "");
    Gun(2);
    EXPECT_EQ(GunControls(), "L");
    EXPECT_EQ(LayoutProblemsAtEachSize(w.world()), "");
    Press("ArmoryCanvas/Frame/Left/Booster_WT");
    Booster(1);
    EXPECT_TRUE(Active(Boosters("BoosterLock")));
    EXPECT_EQ(LayoutProblemsAtEachSize(w.world()), "");
    Booster(0);
    EXPECT_TRUE(Active(Boosters("Booster_Claim")));
    EXPECT_EQ(LayoutProblemsAtEachSize(w.world()), "");
}
}  // namespace
}  // namespace parapet::test
