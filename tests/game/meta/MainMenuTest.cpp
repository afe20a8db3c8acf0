/*
 * Drives a small menu scene through its first frame, its tab buttons, its tutorial stages and its
 * daily reward check, then tests the date text and clock that the reward check depends on. The
 * fixture fixes the date, blocks the analytics check and loads the scene before any balances are
 * set. Open then runs one frame and discards what that frame recorded, so a test sees just the
 * effects of its own presses. Results are read back from scene objects, the settings store, the
 * recorded vibrations and the analytics names. The fixed date and the clock variable are shared by
 * the whole process, so they are cleared again after use.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/meta/ClaimDate.h"
#include "game/meta/MainMenu.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

using namespace std::chrono_literals;
using std::chrono::year_month_day;

constexpr year_month_day kToday{2024y, std::chrono::March, 1d};

/// A menu scene reduced to what MainMenu touches, beside a Loader whose analytics check never
/// answers (so it loads no progress and opens no scene). The loading canvas is up, as it is when
/// the menu scene arrives. Today's date is fixed at 2024-03-01, so yesterday is a leap day.
class MainMenuTest : public ::testing::Test {
protected:
    // Declared before the world, so it is constructed first and destroyed last; the scene can rely
    // on it for its whole life.
    TestPlatform platform;
    TestWorld w;
    // Both point into the scene held by `w` and are filled by SetUp. A failed ASSERT there keeps
    // the test body from running, so the tests use them without null checks.
    Loader* loader = nullptr;
    MainMenu* menu = nullptr;

    void SetUp() override {
        ClaimDate::SetTodayForTests(kToday);
        // Set before the scene loads, so the Loader in it meets this answer from its start and
        // does not overwrite the level and balances given below.
        platform.outside().analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
        ASSERT_TRUE(w.Load(kScene));
        loader = Loader::instance;
        menu = w.Get<MainMenu>("Menu");
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(menu, nullptr);
        // Written before Open, because the menu's first frame copies the balances into its labels:
        // 1250 coins and 7 stars are what the opening test expects. Level 6 is the lowest level in
        // the reward table at which the daily panel opens.
        loader->currLevel = 6;
        loader->coinCount = 1250;
        loader->starCount = 7;
    }
    // Runs even when SetUp fails, so the fixed day cannot leak into the tests that follow.
    void TearDown() override { ClaimDate::SetTodayForTests(std::nullopt); }

    /// The menu's first frame, at tutorial stage `mapTut` (none: the key is absent).
    void Open(std::optional<int> mapTut = std::nullopt) {
        // The stage has to be stored before the step, since the locks and tutorial hands are
        // expected right after the first frame.
        if (mapTut) platform.store().SetInt("MapTut", *mapTut);
        w.Step();
        Clear();
    }
    void Clear() {
        platform.outside().analytics.Recorder().ClearCaptured();
        platform.outside().vibration.ClearRecords();
    }

    // A path that finds nothing reads as inactive, so a false result does not tell a hidden object
    // from a missing one. Hidden parents count too, not just the object's own flag.
    bool Active(const std::string& path) {
        SceneObject* o = w.Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Takes the bare object name and looks directly under Menu. Click uses the result at once, so
    // the name must belong to a button in the scene below.
    Button* Btn(const std::string& name) { return w.Get<Button>("Menu/" + name); }
    void Click(const std::string& name) { Btn(name)->Click(); }
    std::string TextOf(const std::string& path) { return w.Get<Text>(path)->text; }
    std::vector<int> Vibrations() {
        std::vector<int> ms;
        for (auto& r : platform.outside().vibration.Records()) ms.push_back(r.ms);
        return ms;
    }
    /// Which screen shows: "map", "armory", or a description of a mixed state.
    std::string Screen() {
        // The two flags are not opposites: with the panel shown and the bases hidden, both `map`
        // and `noMap` are false, and the result is "mixed". A screen switched halfway therefore
        // never passes as either one.
        bool map = Active("Menu/MapPanel") && Active("Menu/MapBases");
        bool noMap = !Active("Menu/MapPanel") && !Active("Menu/MapBases");
        bool armory = Active("Menu/ArmoryPanel") && Active("Menu/ArmoryGuns");
        bool noArmory = !Active("Menu/ArmoryPanel") && !Active("Menu/ArmoryGuns");
        // The tab highlights must agree with the panels as well; the map screen with the armory
        // tab still lit is reported as mixed.
        bool mapLit = !Active("Menu/ArmorySelection") && Active("Menu/MapSelection");
        bool armoryLit = Active("Menu/ArmorySelection") && !Active("Menu/MapSelection");
        if (map && noArmory && mapLit) return "map";
        if (armory && noMap && armoryLit) return "armory";
        return "mixed";
    }

    // Starts in the armory state, with the armory objects and highlight on and the map ones off,
    // so a menu that did nothing on opening would fail the first test. Armory_Btn is both the
    // `armoryButton` and an entry of `disableButtons`, which the tutorial test depends on. The
    // three buttons share one handler and pass themselves as its argument, so the handler has to
    // tell them apart.
    static constexpr const char* kScene = R"({"objects": [
      {"id": "loader", "name": "Loader", "components": [{"type": "Loader", "loaderCanvas": "#loader/LoaderCanvas"}],
       "children": [{"name": "LoaderCanvas"}]},
      {"id": "menu", "name": "Menu", "components": [{"type": "MainMenu",
         "coinCountText": "#menu/CoinText", "starCountText": "#menu/StarText",
         "menuSelection": ["#menu/ArmorySelection", "#menu/MapSelection"],
         "armoryOBJs": ["#menu/ArmoryPanel", "#menu/ArmoryGuns"], "mapOBJs": ["#menu/MapPanel", "#menu/MapBases"],
         "armoryButton": "#menu/Armory_Btn",
         "disableButtons": ["#menu/Map_Btn", "#menu/Play_Btn", "#menu/Armory_Btn"],
         "dummyBase": "#menu/DummyBase", "armouryTut": "#menu/ArmouryTut", "armouryMaskTut": "#menu/ArmouryMaskTut",
         "armouryMaskHide": "#menu/ArmouryMaskHide", "mapTut": "#menu/MapTut", "mapMaskTut": "#menu/MapMaskTut",
         "dailyRewardPanel": "#menu/DailyRewardPanel"}],
       "children": [
         {"name": "CoinText", "components": [{"type": "Text", "text": "0"}]},
         {"name": "StarText", "components": [{"type": "Text", "text": "0"}]},
         {"name": "ArmorySelection"}, {"name": "MapSelection", "active": false},
         {"name": "ArmoryPanel"}, {"name": "ArmoryGuns"},
         {"name": "MapPanel", "active": false}, {"name": "MapBases", "active": false},
         {"name": "Armory_Btn", "components": [{"type": "Button",
            "onClick": [{"target": "#menu:MainMenu", "method": "OnButtonClick", "arg": "#self"}]}]},
         {"name": "Map_Btn", "components": [{"type": "Button",
            "onClick": [{"target": "#menu:MainMenu", "method": "OnButtonClick", "arg": "#self"}]}]},
         {"name": "Play_Btn", "components": [{"type": "Button",
            "onClick": [{"target": "#menu:MainMenu", "method": "OnButtonClick", "arg": "#self"}]}]},
         {"name": "DummyBase", "active": false},
         {"name": "ArmouryTut", "active": false}, {"name": "ArmouryMaskTut", "active": false},
         {"name": "ArmouryMaskHide", "active": false},
         {"name": "MapTut", "active": false}, {"name": "MapMaskTut", "active": false},
         {"name": "DailyRewardPanel", "active": false}]}
    ]})";
};

TEST_F(MainMenuTest, OpensOnTheMapWithTheBalancesAndDropsTheLoadingScreenAfterHalfASecond) {
    Open();
    EXPECT_EQ(Screen(), "map");
    EXPECT_EQ(TextOf("Menu/CoinText"), "1250");
    EXPECT_EQ(TextOf("Menu/StarText"), "7");
    for (const char* name : {"ArmouryTut", "ArmouryMaskTut", "ArmouryMaskHide", "DailyRewardPanel"})
        EXPECT_FALSE(Active(std::string("Menu/") + name)) << name;
    for (const char* name : {"Armory_Btn", "Map_Btn", "Play_Btn"}) EXPECT_TRUE(Btn(name)->interactable) << name;
    // Opening without a tutorial stage must not create the key.
    EXPECT_FALSE(platform.store().HasKey("MapTut"));

    // The two waits bracket the half second: the canvas is still up after 0.4 s and gone after
    // 0.55 s.
    w.RunFor(0.4);
    EXPECT_TRUE(Active("Loader/LoaderCanvas"));
    w.RunFor(0.15);
    EXPECT_FALSE(Active("Loader/LoaderCanvas"));
}

TEST_F(MainMenuTest, BalanceLabelsFollowTheLoaderWhenTheMapAsks) {
    Open();
    // Changed after the first frame, so the labels still hold 1250 and 7 until a method is
    // invoked. Calling the two methods separately shows that each one refreshes its own label.
    loader->coinCount = 40;
    loader->starCount = 0;
    EXPECT_TRUE(InvokeMethod(*menu, "CoinCounter"));
    EXPECT_EQ(TextOf("Menu/CoinText"), "40");
    EXPECT_EQ(TextOf("Menu/StarText"), "7");  // only when the star step asks
    EXPECT_TRUE(InvokeMethod(*menu, "StarCounter"));
    EXPECT_EQ(TextOf("Menu/StarText"), "0");
}

TEST_F(MainMenuTest, TabsSwitchScreensVibrateAndSendTheirPairedEvents) {
    Open();
    Click("Armory_Btn");
    EXPECT_EQ(Screen(), "armory");
    EXPECT_FALSE(Active("Menu/DummyBase"));
    EXPECT_EQ(Vibrations(), (std::vector<int>{50}));
    // The comparison is ordered: the progression entry has to come before the event of the same
    // name.
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Armoury", "event:Armoury"}));
    // Without this, the next comparison would also contain the armory press.
    Clear();

    Click("Map_Btn");
    EXPECT_EQ(Screen(), "map");
    EXPECT_TRUE(Active("Menu/DummyBase"));
    EXPECT_EQ(Vibrations(), (std::vector<int>{50}));
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Map", "event:Map"}));
    Clear();

    // Another button bound to the same handler, or no button at all, changes nothing.
    Click("Armory_Btn");
    // Drops the record of the armory press that set up this state, so the empty checks below cover
    // just Play_Btn and the null call.
    Clear();
    Click("Play_Btn");
    menu->OnButtonClick(nullptr);
    EXPECT_EQ(Screen(), "armory");
    EXPECT_TRUE(Vibrations().empty());
    EXPECT_TRUE(platform.AnalyticsNames().empty());
    EXPECT_FALSE(platform.store().HasKey("MapTut"));  // the tutorial is left alone outside stage 2
}

TEST_F(MainMenuTest, ArmoryTutorialLeavesOnlyTheArmoryTabUsableUntilItIsPressed) {
    Open(1);
    EXPECT_TRUE(Btn("Armory_Btn")->interactable);  // although it is in the locked list
    EXPECT_FALSE(Btn("Map_Btn")->interactable);
    EXPECT_FALSE(Btn("Play_Btn")->interactable);
    for (const char* name : {"ArmouryTut", "ArmouryMaskTut", "ArmouryMaskHide"})
        EXPECT_TRUE(Active(std::string("Menu/") + name)) << name;

    // A press on a locked button must have no effect, so the map stays up and no event is sent.
    Click("Map_Btn");
    EXPECT_EQ(Screen(), "map");
    EXPECT_TRUE(platform.AnalyticsNames().empty());

    Click("Armory_Btn");
    EXPECT_EQ(Screen(), "armory");
    // The press uses up the one unlocked tab: all the tutorial objects go, and the armory button
    // is now locked like the map button.
    EXPECT_FALSE(Btn("Armory_Btn")->interactable);
    EXPECT_FALSE(Btn("Map_Btn")->interactable);
    for (const char* name : {"ArmouryTut", "ArmouryMaskTut", "ArmouryMaskHide"})
        EXPECT_FALSE(Active(std::string("Menu/") + name)) << name;
    EXPECT_EQ(platform.store().GetInt("MapTut"), 1);  // the armory moves the tutorial on
}

TEST_F(MainMenuTest, MapTabAtTheReturnStageEndsTheTutorialAndUnlocksEverything) {
    // Stage 2 by itself locks nothing on opening; the locks are put on by hand further down.
    Open(2);
    for (const char* name : {"Armory_Btn", "Map_Btn", "Play_Btn"}) EXPECT_TRUE(Btn(name)->interactable) << name;
    // The state the armory leaves behind: the armory screen, locked buttons, the hand on the map tab.
    Click("Armory_Btn");
    // Locked after the armory press, since a click on a locked button would be ignored and the
    // screen would not change.
    for (const char* name : {"Armory_Btn", "Map_Btn", "Play_Btn"}) Btn(name)->interactable = false;
    w.Find("Menu/MapTut")->SetActive(true);
    w.Find("Menu/MapMaskTut")->SetActive(true);
    EXPECT_EQ(platform.store().GetInt("MapTut"), 2);  // the armory tab does not end it

    // Calls the handler directly because Map_Btn has just been locked and a click on it would do
    // nothing. The argument is the same object the scene's `#self` passes.
    menu->OnButtonClick(w.Find("Menu/Map_Btn"));
    EXPECT_EQ(Screen(), "map");
    for (const char* name : {"Armory_Btn", "Map_Btn", "Play_Btn"}) EXPECT_TRUE(Btn(name)->interactable) << name;
    EXPECT_FALSE(Active("Menu/MapTut"));
    EXPECT_FALSE(Active("Menu/MapMaskTut"));
    // Moving from stage 2 to 3 ends the tutorial; the map tests use 3 as their normal starting
    // stage.
    EXPECT_EQ(platform.store().GetInt("MapTut"), 3);
}

// The rows cross level, last claim and reward count. From level 6 a count above 2 goes back to 0
// once a claim date is stored, even when the panel stays shut: count 3 claimed today gives 0 with
// no panel. At level 5 the same count stays 3. Days are compared, not elapsed hours, so a claim at
// 23:59:59 yesterday is already due. A date that cannot be read counts as due, and a future date
// does not.
TEST_F(MainMenuTest, DailyRewardPanelOpensOncePerLocalCalendarDayFromLevelSix) {
    struct Case {
        const char* what;
        int level;
        // Without a value the key is deleted before the check, which stands for a player who has
        // never claimed.
        std::optional<std::string> lastClaim;
        std::optional<int> rewardCount;
        bool panel;
        // Without a value the check must not have created the key; a number is the count expected
        // afterwards.
        std::optional<int> rewardCountAfter;
    } cases[] = {
        {"level 5, never claimed", 5, std::nullopt, std::nullopt, false, std::nullopt},
        {"level 5, claimed yesterday, finished cycle", 5, "2024-02-29 00:00:00", 3, false, 3},
        {"level 6, never claimed", 6, std::nullopt, std::nullopt, true, std::nullopt},
        {"never claimed keeps a count above 2", 6, std::nullopt, 3, true, 3},
        {"claimed today", 6, "2024-03-01 00:00:00", 1, false, 1},
        {"claimed yesterday", 6, "2024-02-29 00:00:00", 1, true, 1},
        {"claimed yesterday just before midnight", 6, "2024-02-29 23:59:59", 2, true, 2},
        {"finished cycle, due", 6, "2024-02-29 00:00:00", 3, true, 0},
        {"finished cycle, claimed today", 6, "2024-03-01 00:00:00", 3, false, 0},
        {"a week ago", 40, "2024-02-23 00:00:00", std::nullopt, true, std::nullopt},
        {"last year", 6, "2023-12-31 00:00:00", 1, true, 1},
        {"a date ahead of the clock", 6, "2024-03-02 00:00:00", 1, false, 1},
        {"unreadable date", 6, "29/02/2024 00:00", 3, true, 0},
        {"empty date", 6, "", 1, true, 1},
    };
    // The rows share one menu and one store, so both keys are removed and the panel is closed
    // before each check. Otherwise a panel opened by one row would still be showing in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore& store = platform.store();
        store.DeleteKey("LastClaimDate");
        store.DeleteKey("DailyReward");
        if (c.lastClaim) store.SetString("LastClaimDate", *c.lastClaim);
        if (c.rewardCount) store.SetInt("DailyReward", *c.rewardCount);
        loader->currLevel = c.level;
        w.Find("Menu/DailyRewardPanel")->SetActive(false);

        EXPECT_TRUE(InvokeMethod(*menu, "CheckRewardAvailable"));
        EXPECT_EQ(Active("Menu/DailyRewardPanel"), c.panel);
        // The default of -1 keeps an absent key from passing for an expected 0.
        if (c.rewardCountAfter)
            EXPECT_EQ(store.GetInt("DailyReward", -1), *c.rewardCountAfter);
        else
            EXPECT_FALSE(store.HasKey("DailyReward"));
        EXPECT_EQ(store.GetString("LastClaimDate"), c.lastClaim.value_or(""));  // only the panel stores dates
    }
}

TEST(ClaimDate, StoredTextReadsBackAsTheSameDayAndRejectsOtherForms) {
    // The round trip includes a leap day and the last day of a year, where a slip of one day would
    // change the month or year as well.
    for (year_month_day day : {kToday, year_month_day{2024y, std::chrono::February, 29d},
                               year_month_day{1999y, std::chrono::December, 31d}}) {
        std::string text = ClaimDate::Format(day);
        EXPECT_EQ(ClaimDate::Parse(text), day) << text;
    }
    EXPECT_EQ(ClaimDate::Format(kToday), "2024-03-01 00:00:00");
    // The time is optional and is dropped when given, and spaces around the text are ignored, so
    // 17:45:09 reads as the same day as no time at all.
    EXPECT_EQ(ClaimDate::Parse("2024-03-01"), kToday);
    EXPECT_EQ(ClaimDate::Parse("  2024-03-01 17:45:09 "), kToday);
    // The form is strict as well as the calendar: single digit months, a T separator and a time
    // without seconds fail, and so do 30 February, 29 February in the non-leap year 2023, month 13
    // and hour 24.
    for (const char* bad : {"", "2024-3-1", "2024-02-30", "2023-02-29", "2024-13-01", "2024-03-01T00:00:00",
                            "2024-03-01 24:00:00", "2024-03-01 00:00", "2024-03-01 00:00:00 PM", "3/1/2024 12:00:00 AM",
                            "yesterday"})
        EXPECT_EQ(ClaimDate::Parse(bad), std::nullopt) << bad;
}


// A local time set from outside moves the game's day; the tests' own date wins over it, and a
// text that is not a local time leaves the system clock in charge.
TEST(ClaimDate, TheClockSetFromOutsideGivesTheDayOfItsLocalTime) {
    // The fixed day would win over the clock variable, so it has to be off before the system day
    // is read and the rows are tried.
    ClaimDate::SetTodayForTests(std::nullopt);
    const year_month_day system = ClaimDate::Today();
    struct Case {
        const char* clock;
        // Without a value the text is not accepted as a local time, and the system day is
        // expected.
        std::optional<year_month_day> day;
    } cases[] = {
        {"2030-07-04 23:59", year_month_day{2030y, std::chrono::July, 4d}},
        {"2030-07-05 00:01:30", year_month_day{2030y, std::chrono::July, 5d}},
        {"2030-07-05", std::nullopt},
        {"tomorrow", std::nullopt},
        {"2030-02-30 10:00", std::nullopt},
    };
    // Each row overwrites the variable and asks again, so Today has to read it on each call. The
    // form differs from stored claim dates: seconds may be left out here, but the time may not, so
    // "2030-07-05" alone falls back to the system day.
    for (const Case& c : cases) {
        ::setenv("PARAPET_CLOCK", c.clock, 1);
        EXPECT_EQ(ClaimDate::Today(), c.day.value_or(system)) << c.clock;
    }
    ::setenv("PARAPET_CLOCK", "2030-07-04 23:59", 1);
    // The variable still says 2030-07-04 here, so getting kToday back proves which of the two
    // wins.
    ClaimDate::SetTodayForTests(kToday);
    EXPECT_EQ(ClaimDate::Today(), kToday);
    ClaimDate::SetTodayForTests(std::nullopt);
    ::unsetenv("PARAPET_CLOCK");
}
}  // namespace
}  // namespace parapet::test
