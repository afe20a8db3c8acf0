/*
 * Runs the shipped menu scene with its territory map and checks a visit from opening to the start
 * of a level: progress marks, building a base, its reward, gun offers, starting over and the
 * layout of the controls. Open rebuilds the world around a settings store that outlives it, so a
 * test can leave the menu and come back with its progress kept. Tests let the opening animations
 * run, act through Hold, Click or direct calls on the controller, then compare the store, the
 * Loader and the visible objects. Bases are numbered from 1 in keys and labels but from 0 in the
 * controller's lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Document.h"
#include "engine/core/Screen.h"
#include "engine/services/Device.h"
#include "engine/services/Platform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/meta/BoosterWarningControl.h"
#include "game/meta/MapController.h"
#include "game/meta/Territory.h"
#include "game/startup/GunDetails.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

using Seeds = std::vector<std::pair<std::string, int>>;

/// The shipped menu scene with its territory map, beside a Loader that loads no progress (its
/// analytics check never answers), so each test sets the level and balances itself. The daily
/// reward was claimed in the future, so its panel stays shut. Scene loads are recorded, not built.
class MapSceneTest : public ::testing::Test {
protected:
    TestPlatform platform;
    // Optional so that Open can throw one world away and build another within a single test. The
    // platform above stays, and with it the stored settings.
    std::optional<TestWorld> w;
    MapController* map = nullptr;
    // Scene indexes asked for, in order. Open does not clear them, so a test that opens twice has
    // to do that itself.
    std::vector<int> loads;

    // Seeds go to the settings store, while level, coins and stars are put straight on the Loader.
    // Passing no seeds keeps whatever an earlier Open or the test itself has stored.
    void Open(int level, const Seeds& seeds, int coins = 1000, int stars = 20) {
        // The old pointer leads into the world that is about to be destroyed, so it is cleared
        // first and set again only once the new scene has been built.
        map = nullptr;
        w.reset();
        w.emplace();
        platform.outside().analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
        // Stored before the Loader's scene is loaded, so the saved version already equals the
        // running one when the Loader starts.
        platform.store().SetString("version", Device::AppVersion());
        platform.store().SetString("LastClaimDate", "2099-01-01 00:00:00");
        // Stage 3 is past the tutorial. It is filled in only when the key is absent, so a test can
        // store another stage before calling Open.
        if (!platform.store().HasKey("MapTut")) platform.store().SetInt("MapTut", 3);
        // Comes after the defaults, so a seed with the same key replaces them.
        for (const auto& [key, value] : seeds) platform.store().SetInt(key, value);
        ASSERT_TRUE(w->Load(R"({"objects": [{"id": "loader", "name": "Loader",
            "components": [{"type": "Loader", "loaderCanvas": "#loader/LoaderCanvas"}],
            "children": [{"name": "LoaderCanvas"}]}]})"));
        ASSERT_NE(Loader::instance, nullptr);
        // The Loader has to exist before it can be given values, and they have to be in place
        // before the menu scene is built, because the map chooses its base and visit from them.
        Loader::instance->currLevel = level;
        Loader::instance->coinCount = coins;
        Loader::instance->starCount = stars;
        w->world().AddSystem(std::make_unique<TweenSystem>());
        w->world().Scenes().SetBuildList(std::vector<std::string>(32, "scenes/Start"));
        // Records the index and reports success without creating anything, so the menu stays
        // loaded and can still be inspected after play is pressed.
        w->world().Scenes().SetBuilder([this](World&, int index) {
            loads.push_back(index);
            return true;
        });
        const Json* doc = w->library().Load("scenes/Menu");
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(BuildScene(w->world(), w->library(), *doc));
        // A scene that refers to something it cannot find should show up here rather than as a
        // puzzling failure later in a test.
        EXPECT_EQ(w->LogCount("Content:"), 0);
        map = w->Get<MapController>("MapController");
        ASSERT_NE(map, nullptr);
        w->Step();
    }
    // Marks bases 1 to `upTo` as built: Built(2) gives Territory_1 and Territory_2, and Built(0)
    // would give nothing.
    static Seeds Built(int upTo) {
        Seeds s;
        for (int b = 1; b <= upTo; ++b) s.push_back({"Territory_" + std::to_string(b), 1});
        return s;
    }
    bool Active(const std::string& path) {
        SceneObject* o = w->Find(path);
        return o && o->ActiveInHierarchy();
    }
    bool Interactable(const std::string& path) { return w->Get<Button>(path)->interactable; }
    std::string TextOf(const std::string& path) { return w->Get<Text>(path)->text; }
    // Absent keys read as -1, so a test that expects -1 is saying the key was never written, which
    // differs from a stored 0.
    int Stored(const std::string& key) { return platform.store().GetInt(key, -1); }
    /// Which of the ten progress marks show, and which fills, as strings of 0 and 1.
    std::string Marks() {
        std::string s;
        // Uses the mark's own flag, whereas Fills below also counts a fill as off when one of its
        // parents is hidden.
        for (auto& m : map->markProgress) s += m->ActiveSelf() ? '1' : '0';
        return s;
    }
    std::string Fills() {
        std::string s;
        for (auto& f : map->markProgressFill) s += f->gameObject().ActiveInHierarchy() ? '1' : '0';
        return s;
    }
    int Blinking() {
        // Gives the index from 0 of the one blinking fill, -1 when none blinks and 99 when several
        // do. With fills 3 and 5 blinking, `found` goes from -1 to 3 and then to 99, so two at
        // once cannot pass for one.
        int found = -1;
        for (size_t i = 0; i < map->markProgressFill.size(); ++i)
            if (map->markProgressFill[i]->GetBool("Blink")) found = found < 0 ? static_cast<int>(i) : 99;
        return found;
    }
    std::vector<int> RewardIcons() {
        // Indexes count from 0, so the {1} that several tests expect is the second icon.
        std::vector<int> shown;
        for (size_t i = 0; i < map->markBoosterOBJ.size(); ++i)
            if (map->markBoosterOBJ[i]->ActiveSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    /// Pieces and flag of base `b` that show.
    int PiecesShown(int b) {
        // Base `b` sits at index b - 1. A base whose own object is off counts as 0 whatever its
        // pieces say; a complete one gives 7, flag included.
        Territory* t = map->territory[static_cast<size_t>(b - 1)].Get();
        if (!t->gameObject().ActiveSelf()) return 0;
        int n = 0;
        for (auto& a : t->anim) n += a->gameObject().ActiveSelf() ? 1 : 0;
        return n + (t->flagAnim->gameObject().ActiveSelf() ? 1 : 0);
    }
    Vec3 PositionOf(const Ref<SceneObject>& o) { return o->transform.Position(); }
    // Calls the controller's press handlers directly, not through a Button, so whether the build
    // control is enabled has to be checked separately.
    void Hold(double seconds) {
        map->OnBuildButtonDown();
        w->RunFor(seconds);
        map->OnBuildButtonUp();
    }
    void Click(const std::string& path) { w->Get<Button>(path)->Click(); }
};

constexpr const char* kPlay = "MapCanvas/Play_Btn";
constexpr const char* kBuild = "MapCanvas/Build_Btn";
constexpr const char* kPanel = "MapModalCanvas/BaseRewardPanel";

TEST_F(MapSceneTest, ProgressVisitShowsTheBracketAndTurnsPlayOn) {
    Open(8, Built(1));
    // Long enough for the opening animation to finish; the marks, stars and play button are read
    // in their settled state.
    w->RunFor(2.5);
    EXPECT_EQ(TextOf("MapCanvas/MarkerPanel/BaseName"), "BASE 02");
    EXPECT_EQ(Marks(), "1111000000");
    EXPECT_EQ(Fills(), "1111000000");
    EXPECT_EQ(Blinking(), 3);
    EXPECT_EQ(RewardIcons(), std::vector<int>{1});
    EXPECT_TRUE(Interactable(kPlay));
    EXPECT_FALSE(map->IsBuildButtonEvent);
    // Open gave 20 stars, so this visit spent 2. StarLevel_8 is stored along with it, and the
    // reopening test further down checks that the same level is not charged twice.
    EXPECT_EQ(Stored("star"), 18);
    EXPECT_EQ(Stored("StarLevel_8"), 1);
    EXPECT_EQ(PiecesShown(1), 7) << "base 1 stands built";
    EXPECT_EQ(PiecesShown(2), 0);
    EXPECT_FALSE(Active("TerritoryMap/Bases/Base1/Dirt"));
    EXPECT_TRUE(Active("TerritoryMap/Bases/Base2/Dirt"));
    EXPECT_FALSE(Active("Loader/LoaderCanvas"));

    // The current level's mark pulses; the others stay solid.
    std::vector<float> alphas;
    // Samples one second's worth of frames at 60 a second and looks at the extremes. A fill that
    // stayed dim or stayed solid would fail one of the two bounds, while mark 2 must hold exactly
    // 1.0 throughout.
    for (int i = 0; i < 60; ++i) {
        w->Step();
        alphas.push_back(map->markProgressFill[3]->gameObject().GetComponent<Image>()->color.w);
        EXPECT_EQ(map->markProgressFill[2]->gameObject().GetComponent<Image>()->color.w, 1.0f);
    }
    EXPECT_LT(*std::min_element(alphas.begin(), alphas.end()), 0.6f);
    EXPECT_GT(*std::max_element(alphas.begin(), alphas.end()), 0.9f);
}

// Holding the build control builds base 2 piece by piece; play stays off through the build, the
// coins are settled once, and the base counts as built only after its reward panel is closed.
TEST_F(MapSceneTest, BuildVisitKeepsPlayOffUntilTheBaseIsBuiltByHolding) {
    Open(9, Built(1), 1000);
    w->RunFor(3.0);
    EXPECT_FALSE(Interactable(kPlay));
    EXPECT_TRUE(Interactable(kBuild));
    EXPECT_EQ(TextOf("MapCanvas/Build_Btn/Title"), "HOLD TO BUILD");
    // Index 1 is the price of base 2, the one being built on this visit.
    EXPECT_EQ(TextOf("MapCanvas/Build_Btn/Bar/CoinMode/Price"), std::to_string(map->baseCoins[1]));
    EXPECT_EQ(Fills(), "1111000000");
    EXPECT_NEAR(glm::distance(PositionOf(map->cameraMap), PositionOf(map->camTerritoryPos[1])), 0, 0.01);

    EXPECT_TRUE(Active("TerritoryMap/Marker/Pin"));
    // Enough holding to finish the whole base in one go; the pause test shows that 1.3 s is not.
    Hold(2.5);
    EXPECT_FALSE(Active("TerritoryMap/Marker/Pin")) << "the marker steps aside while its base goes up";
    EXPECT_TRUE(map->buildingFinished);
    EXPECT_EQ(PiecesShown(2), 7);
    EXPECT_EQ(TextOf("MapCanvas/Captured/Text"), "BASE 2 CAPTURED");
    EXPECT_FALSE(Interactable(kPlay));
    // The panel arrives some time after the last piece, so it is looked for after a wait and not
    // straight after the release.
    w->RunFor(3.0);
    EXPECT_TRUE(Active(kPanel));
    EXPECT_TRUE(Active(std::string(kPanel) + "/Card/Claim_Btn"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/Card/ClaimFree_Btn"));
    EXPECT_TRUE(Active(std::string(kPanel) + "/Card/NoThanks_Btn"));
    EXPECT_EQ(Stored("coin"), 1000 - map->baseCoins[1]);
    // The coins are already paid, yet the key reads 0 and not -1: it has been written, but the
    // base does not count as built while the panel is open.
    EXPECT_EQ(Stored("Territory_2"), 0);

    // Declining gives up the reward but not the base. Territory_2 still becomes 1, while
    // AmmoCount, which a claim at this level sets to 2, stays absent.
    Click(std::string(kPanel) + "/Card/NoThanks_Btn");
    w->RunFor(3.5);
    EXPECT_FALSE(Active(kPanel));
    EXPECT_EQ(Stored("Territory_2"), 1);
    EXPECT_EQ(Stored("AmmoCount"), -1) << "declined";
    EXPECT_TRUE(Interactable(kPlay));
    EXPECT_EQ(TextOf("MapCanvas/MarkerPanel/BaseName"), "BASE 3");
    EXPECT_TRUE(Active("TerritoryMap/Marker/Pin"));
    // The marker has moved on to index 2, which is base 3, and the camera is back at its resting
    // place after having stood at base 2.
    EXPECT_NEAR(glm::distance(PositionOf(map->markOBJ), PositionOf(map->markTerritoryPos[2])), 0, 0.01);
    EXPECT_NEAR(glm::distance(PositionOf(map->cameraMap), PositionOf(map->cameraPos)), 0, 0.01);
    EXPECT_EQ(Marks(), "1111000000");
    // The next bracket begins with its first mark blinking, where the visit to level 8 had index
    // 3.
    EXPECT_EQ(Blinking(), 0);
}

TEST_F(MapSceneTest, ReleasingHalfwayPausesThePiecesAndTheCoins) {
    Open(9, Built(1), 1000);
    w->RunFor(3.0);
    // Stops partway on purpose: at least one piece is up but fewer than 7, so there is something
    // to freeze and something left to build.
    Hold(1.3);
    const int pieces = PiecesShown(2);
    const int coins = Loader::instance->coinCount;
    EXPECT_GE(pieces, 1);
    EXPECT_LT(pieces, 7);
    EXPECT_LT(coins, 1000);
    // Nothing may move while the control is released, neither the pieces nor the coins still being
    // counted down.
    w->RunFor(1.5);
    EXPECT_EQ(PiecesShown(2), pieces);
    EXPECT_EQ(Loader::instance->coinCount, coins);
    EXPECT_FALSE(map->buildingFinished);
    // Progress adds up across presses: 1.3 s and 1.5 s make 2.8 s of holding, though neither press
    // alone would finish the base.
    Hold(1.5);
    EXPECT_TRUE(map->buildingFinished);
    EXPECT_EQ(PiecesShown(2), 7);
}

TEST_F(MapSceneTest, ABaseCostingMoreThanTheCoinsLeavesNone) {
    Open(9, Built(1), 60);
    // Overrides the price after the scene is built and before the build starts. Taking 100 from 60
    // would give -40; the balance has to stop at 0, both on the Loader and in the store.
    map->baseCoins[1] = 100;
    w->RunFor(3.0);
    Hold(2.5);
    w->RunFor(2.0);
    EXPECT_EQ(Loader::instance->coinCount, 0);
    EXPECT_EQ(Stored("coin"), 0);
}

TEST_F(MapSceneTest, TapToBuildBuildsTheBaseAndPaysOnce) {
    Open(9, Built(1), 1000);
    w->RunFor(3.0);
    Click("MapCanvas/Build_Tap");
    // The second tap and the press and release after it arrive while the first tap's build is
    // running. They must neither stop it nor charge for it again.
    Click("MapCanvas/Build_Tap");
    map->OnBuildButtonDown();
    map->OnBuildButtonUp();
    // No hold is needed after a tap, so this one wait covers the whole build and the arrival of
    // the panel.
    w->RunFor(9.0);
    EXPECT_EQ(PiecesShown(2), 7);
    EXPECT_TRUE(Active(kPanel));
    EXPECT_EQ(Stored("coin"), 1000 - map->baseCoins[1]);
}

TEST_F(MapSceneTest, ReopeningTheMenuAtTheSameLevelSpendsNoStarsAgain) {
    Open(12, Built(2), 1000, 10);
    w->RunFor(2.5);
    EXPECT_EQ(Stored("star"), 8);
    // Comes back with the 8 stars the first visit left and no seeds, so the stored record of that
    // visit is what prevents a second charge. Without it the count would fall to 6.
    Open(12, {}, 1000, 8);
    w->RunFor(2.5);
    EXPECT_EQ(Stored("star"), 8);
    EXPECT_EQ(Loader::instance->starCount, 8);
    // The label has to read value, slash, top, with both numbers taken from the same position in
    // the two lists, and the slider must use that same top as its maximum.
    const int top = map->sliderMaxValues[13], value = map->sliderMinValues[13];
    EXPECT_EQ(TextOf("MapCanvas/Build_Btn/Bar/StarMode/StarCount"), std::to_string(value) + "/" + std::to_string(top));
    EXPECT_EQ(map->buildSlider->maxValue, static_cast<float>(top));
}

// The first base: its build hand, the free grenade (the count becomes 2 whatever it was), the
// marker on to base 2 and the play hand.
TEST_F(MapSceneTest, FirstBaseGivesTheFreeGrenadeAndShowsThePlayHand) {
    // Has to be stored before Open, which would otherwise fill in stage 3 and skip the tutorial
    // hands.
    platform.store().SetInt("MapTut", 0);
    // Starts with 5 grenades to tell setting from adding: the claim has to leave 2, where adding
    // would leave 7.
    Open(5, {{"GrenadeCount", 5}}, 1250);
    w->RunFor(3.0);
    EXPECT_TRUE(Active("MapCanvas/BuildHand"));
    EXPECT_FALSE(Interactable("MainMenu/TabBar/Armory_Btn"));
    Hold(2.5);
    EXPECT_FALSE(Active("MapCanvas/BuildHand"));
    w->RunFor(3.0);
    EXPECT_FALSE(Active(std::string(kPanel) + "/Card/Claim_Btn"));
    EXPECT_TRUE(Active(std::string(kPanel) + "/Card/ClaimFree_Btn"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/Card/NoThanks_Btn")) << "the first base's reward is only claimed";
    EXPECT_TRUE(Active(std::string(kPanel) + "/Card/Hand")) << "the tutorial points at the free claim";
    Click(std::string(kPanel) + "/Card/ClaimFree_Btn");
    EXPECT_FALSE(Active(std::string(kPanel) + "/Card/Hand"));
    EXPECT_EQ(Stored("Granade"), 1);
    EXPECT_EQ(Stored("GrenadeCount"), 2);
    // The Loader's running count must change together with the stored one, not at the next load.
    EXPECT_EQ(Loader::instance->granadeCount, 2);
    w->RunFor(3.5);
    EXPECT_EQ(Stored("Territory_1"), 1);
    EXPECT_EQ(TextOf("MapCanvas/MarkerPanel/BaseName"), "BASE 2");
    EXPECT_TRUE(Active("MapCanvas/PlayHand"));
    EXPECT_TRUE(Interactable(kPlay));
    EXPECT_EQ(RewardIcons(), std::vector<int>{1});
}

struct RewardCase {
    // The level picks the base; the key and value are what the store must hold after the claim. A
    // gunType of 0 marks a reward that is not a gun and skips the gun checks.
    int level;
    std::string key;
    int value;
    int gunType;
};

// Each base's claim goes through its reward code and grants at once.
TEST_F(MapSceneTest, EachBaseClaimGrantsItsRewardThroughItsCode) {
    const RewardCase cases[] = {{9, "AmmoCount", 2, 0},     {13, "Gun1Claimed", 1, 1}, {17, "RPGCount", 2, 0},
                                {21, "Gun2Claimed", 1, 2},  {27, "DroneCount", 2, 0},  {33, "Gun3Claimed", 1, 3},
                                {41, "Gun4Claimed", 1, 4},  {51, "Gun5Claimed", 1, 5}};
    // The store carries over from case to case while the world is rebuilt, so the levels run
    // upward and each case checks a key of its own.
    for (const RewardCase& c : cases) {
        Open(c.level, {}, 1000);
        w->RunFor(0.1);
        // Claims directly, without building the base or opening its panel, so this covers the
        // grant alone.
        map->RewardButtonTapped();
        EXPECT_EQ(Stored(c.key), c.value) << "level " << c.level;
        EXPECT_EQ(Loader::instance->rewardString.empty(), false);
        if (c.gunType > 0) {
            EXPECT_EQ(Stored("GunType"), c.gunType) << "level " << c.level;
            EXPECT_EQ(Loader::instance->gunType, c.gunType);
        }
    }
}

TEST_F(MapSceneTest, TheTenthBaseOnlyAnimatesAndMovesTheMarkerToBaseEleven) {
    // With nine bases built, level 61 is the building visit for the tenth.
    Open(61, Built(9), 5000);
    w->RunFor(3.5);
    Hold(2.5);
    w->RunFor(3.0);
    ASSERT_TRUE(Active(kPanel));
    EXPECT_TRUE(Active(std::string(kPanel) + "/Card/JetNote"));
    Click(std::string(kPanel) + "/Card/Claim_Btn");
    w->RunFor(3.5);
    EXPECT_EQ(Stored("Territory_10"), 1);
    EXPECT_EQ(TextOf("MapCanvas/MarkerPanel/BaseName"), "BASE 11");
    EXPECT_EQ(Marks(), "1111111111");
    EXPECT_TRUE(RewardIcons().empty());
    // Claiming here grants no gun, so GunType was never written, unlike the claims in the reward
    // cases that have a gunType above 0.
    EXPECT_EQ(Stored("GunType"), -1);
}

TEST_F(MapSceneTest, TheLastBaseEndsOnTheThankYouCard) {
    Open(161, Built(19), 5000);
    w->RunFor(3.5);
    EXPECT_FALSE(Interactable(kPlay));
    Hold(2.5);
    // Nothing is pressed on a reward panel here: the last base is stored as built and the thank
    // you card appears from waiting alone.
    w->RunFor(7.0);
    EXPECT_EQ(Stored("Territory_20"), 1);
    EXPECT_TRUE(Active("MapCanvas/ThanksCard"));
    EXPECT_FALSE(Active("TerritoryMap/Marker"));
    EXPECT_FALSE(Interactable(kPlay));

    EXPECT_EQ(TextOf("MapCanvas/MarkerPanel/BaseName"), "MAP CAPTURED");

    // Returns one level later without seeds. The finished map must come up from the stored bases,
    // with the card in place and no build control.
    Open(162, {}, 5000);
    w->RunFor(0.5);
    EXPECT_TRUE(Active("MapCanvas/ThanksCard"));
    EXPECT_EQ(TextOf("MapCanvas/MarkerPanel/BaseName"), "MAP CAPTURED");
    EXPECT_FALSE(Active(kBuild));
    EXPECT_EQ(PiecesShown(20), 7) << "every base stands built";
    EXPECT_FALSE(Interactable(kPlay));
    EXPECT_FALSE(map->IsBuildButtonEvent);
}

// Level 6 offers the M4's next level: the hint beside play, the pop-up on play, and a purchase
// that upgrades the gun's writable copy and starts the level a second later.
TEST_F(MapSceneTest, AnOfferUpgradesTheGunAndStartsTheLevelASecondLater) {
    Open(6, Built(1), 1000);
    w->RunFor(2.5);
    EXPECT_TRUE(Active("MapCanvas/OfferHint"));
    EXPECT_EQ(TextOf("MapCanvas/OfferHint/Level"), "Lvl 2");
    Click(kPlay);
    ASSERT_TRUE(Active("MapModalCanvas/OfferPopUp"));
    EXPECT_EQ(TextOf("MapModalCanvas/OfferPopUp/Card/Level"), "Lvl 2");
    EXPECT_TRUE(Active("MapModalCanvas/OfferPopUp/Card/Pictures/Booster0"));
    EXPECT_TRUE(loads.empty());
    Click("MapModalCanvas/OfferPopUp/Card/Purchase_Btn");
    // The second press falls within the second before the level starts, and must not raise the gun
    // again.
    Click("MapModalCanvas/OfferPopUp/Card/Purchase_Btn");
    EXPECT_EQ(ReadGun(0)->LevelUp, 1) << "bought once";
    EXPECT_EQ(TextOf("MapModalCanvas/OfferPopUp/Card/Level"), "Lvl 1");
    // The waits bracket the delay: no load after 0.9 s, one load by 1.1 s. Level 6 loads scene
    // index 7, one above the level, and the two presses lead to a single load.
    w->RunFor(0.9);
    EXPECT_TRUE(loads.empty());
    w->RunFor(0.2);
    EXPECT_EQ(loads, std::vector<int>{7});
}

TEST_F(MapSceneTest, DecliningAnOfferOrPlayingWithoutOneStartsAtOnce) {
    Open(6, Built(1), 1000);
    w->RunFor(2.5);
    Click(kPlay);
    Click("MapModalCanvas/OfferPopUp/Card/Decline_Btn");
    // One frame is enough here, since declining skips the one second delay that follows a
    // purchase.
    w->Step();
    EXPECT_EQ(loads, std::vector<int>{7});
    EXPECT_EQ(ReadGun(0)->LevelUp, 0);

    // Open keeps the recorded loads, so index 7 from the declined offer would still be in the
    // list. Level 7 carries no offer, so play starts it straight away with index 8.
    loads.clear();
    Open(7, Built(1), 1000);
    w->RunFor(2.5);
    EXPECT_FALSE(Active("MapCanvas/OfferHint"));
    // Opening the menu sends events of its own; these are dropped so that the comparison holds
    // just the pair sent by play.
    platform.outside().analytics.Recorder().ClearCaptured();
    Click(kPlay);
    w->Step();
    EXPECT_EQ(loads, std::vector<int>{8});
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Play", "event:Play"}));
}

TEST_F(MapSceneTest, AGunAtTheOfferedLevelIsNotOfferedAgain) {
    // Works on a copy and writes it back before the scene opens, so the map finds the gun already
    // at the level it would offer at level 6.
    GunDetails gun = *ReadGun(0);
    gun.LevelUp = 2;
    ASSERT_TRUE(WriteGun(0, gun).get());
    Open(6, Built(1), 1000);
    w->RunFor(2.5);
    EXPECT_FALSE(Active("MapCanvas/OfferHint"));
    Click(kPlay);
    EXPECT_FALSE(Active("MapModalCanvas/OfferPopUp"));
    w->Step();
    EXPECT_EQ(loads, std::vector<int>{7});
}

TEST_F(MapSceneTest, StartOverAsksFirstAndThenDeletesAllProgress) {
    Open(8, Built(1), 1000);
    w->RunFor(2.5);
    Click("MapCanvas/StartOver_Btn");
    EXPECT_TRUE(Active("MapModalCanvas/StartOverConfirm"));
    Click("MapModalCanvas/StartOverConfirm/Card/Cancel_Btn");
    EXPECT_FALSE(Active("MapModalCanvas/StartOverConfirm"));
    // Cancelling must leave the stored progress as it was, and the second press has to ask again
    // before anything is deleted.
    EXPECT_EQ(Stored("Territory_1"), 1);
    Click("MapCanvas/StartOver_Btn");
    Click("MapModalCanvas/StartOverConfirm/Card/Confirm_Btn");
    EXPECT_EQ(Stored("Territory_1"), -1);
    // The level is not just removed but starts again at 1, in the store and on the Loader alike,
    // while the base's key is gone altogether.
    EXPECT_EQ(Stored("Level"), 1);
    EXPECT_EQ(Loader::instance->currLevel, 1);
}

// The map's controls that take presses at the same time, and the panels' buttons, stay apart and
// inside the window from 4:3 to 21:9.
TEST_F(MapSceneTest, TheMapControlsFitEveryWindowWithoutOverlapping) {
    Open(9, Built(1), 1000);
    // The window size is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const int oldW = Screen::width, oldH = Screen::height;
    // Overlap is checked within a group and not between groups: a panel's buttons may lie over the
    // map controls, because the two are not pressed at the same time.
    const std::vector<std::vector<std::string>> groups = {
        {"MapCanvas/Build_Btn", "MapCanvas/Build_Tap", "MapCanvas/Play_Btn", "MapCanvas/StartOver_Btn",
         "MainMenu/TabBar/Armory_Btn", "MainMenu/TabBar/Map_Btn"},
        {"MapModalCanvas/BaseRewardPanel/Card/Claim_Btn", "MapModalCanvas/BaseRewardPanel/Card/NoThanks_Btn"},
        {"MapModalCanvas/OfferPopUp/Card/Purchase_Btn", "MapModalCanvas/OfferPopUp/Card/Decline_Btn"},
        {"MapModalCanvas/StartOverConfirm/Card/Confirm_Btn", "MapModalCanvas/StartOverConfirm/Card/Cancel_Btn"},
    };
    // These are 4:3, 16:9 and roughly 21:9. The size has to be set before the frames are asked
    // for, as their pixels follow from it.
    for (auto [width, height] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{2560, 1080}}) {
        Screen::width = width;
        Screen::height = height;
        for (const auto& group : groups) {
            std::vector<Rect> rects;
            for (const std::string& path : group) {
                Rect r = FrameOf(*w->Find(path)).Pixels();
                EXPECT_GE(r.x, 0) << path << " at " << width;
                EXPECT_GE(r.y, 0) << path << " at " << width;
                EXPECT_LE(r.x + r.width, width) << path << " at " << width;
                EXPECT_LE(r.y + r.height, height) << path << " at " << width;
                // Compares with the controls already measured in this group, so a pair is tested
                // once: six controls make 15 pairs. `rects` fills in the order of `group`, which
                // is why group[i] names the right partner in the message.
                for (size_t i = 0; i < rects.size(); ++i) {
                    const Rect& o = rects[i];
                    // Two rectangles are apart when one ends before the other begins on either
                    // axis. Touching edges pass: a control from 0 to 100 and another starting at
                    // 100 do not overlap.
                    const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height ||
                                       o.y >= r.y + r.height;
                    EXPECT_TRUE(apart) << path << " overlaps " << group[i] << " at " << width << "x" << height;
                }
                // Added after the comparisons, so a control is never tested against itself.
                rects.push_back(r);
            }
        }
    }
    Screen::width = oldW;
    Screen::height = oldH;
}

}  // namespace
}  // namespace parapet::test
