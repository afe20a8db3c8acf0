/*
 * Checks the daily reward panel and the weapon inventory against a fixed calendar day. A test
 * writes the streak count to the settings store, opens the panel, claims or dismisses, and then
 * compares the Loader's fields, the stored keys and the slot highlights. `DailyReward` holds the
 * number of days already claimed, which is also the zero-based index of the slot to claim next.
 * The panel has to be closed and reopened to pick up a changed count, so tests looping over cases
 * do that for each row.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/services/Platform.h"
#include "game/meta/ClaimDate.h"
#include "game/meta/DailyRewards.h"
#include "game/meta/InventoryControll.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::year_month_day kToday{2024y, std::chrono::March, 1d};
// The stored form of kToday, with the time at midnight. The two constants must be changed
// together, or the date checks fail.
constexpr const char* kTodayText = "2024-03-01 00:00:00";

/// The daily reward panel (closed) beside a Loader that loads nothing, with today fixed.
class DailyRewardsTest : public ::testing::Test {
protected:
    TestPlatform platform;
    TestWorld w;
    Loader* loader = nullptr;
    DailyRewards* rewards = nullptr;

    void SetUp() override {
        // Fixed before the scene loads, so no component can see the real date.
        ClaimDate::SetTodayForTests(kToday);
        platform.outside().analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
        ASSERT_TRUE(w.Load(kScene));
        loader = Loader::instance;
        rewards = w.Get<DailyRewards>("Panel");
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(rewards, nullptr);
        // Known starting values for the reward checks: the first day's 100 coins turn 1250 into
        // 1350, and gun type 3 differs from the types 2 and 5 that the later days grant.
        loader->coinCount = 1250;
        loader->gunType = 3;
        w.Step();
    }
    // The fixed day is set through a static call and would outlast the fixture, so it is removed
    // here. GoogleTest runs TearDown even when an ASSERT in SetUp has failed.
    void TearDown() override { ClaimDate::SetTodayForTests(std::nullopt); }

    // Runs one frame after switching the panel on, so its slots are up to date when the test looks
    // at them. On a panel that is already open, SetActive(true) changes nothing.
    void Open() {
        w.Find("Panel")->SetActive(true);
        w.Step();
    }
    bool Active(const std::string& path) {
        SceneObject* o = w.Find(path);
        return o && o->ActiveInHierarchy();
    }
    /// "C" where a slot's claim highlight shows, "M" where its claimed mark shows, "-" for neither.
    std::string Slots() {
        std::string s;
        // Object names count days from 1, while the stored count and the position in the returned
        // string start at 0. With the panel closed the result is "---", since the slots are then
        // inactive through their parent.
        for (int i = 1; i <= 3; ++i) {
            bool claim = Active("Panel/Day" + std::to_string(i) + "/Claim");
            bool mark = Active("Panel/Day" + std::to_string(i) + "/Claimed");
            // A slot showing both claim and mark becomes '?', which no expected string contains,
            // so that state fails the comparison.
            s += claim && mark ? '?' : claim ? 'C' : mark ? 'M' : '-';
        }
        return s;
    }
    // Takes the day counted from 1 and reads the animator's own enabled switch, which says nothing
    // about whether the mark is visible.
    bool MarkAnimates(int day) { return w.Get<Animator>("Panel/Day" + std::to_string(day) + "/Claimed")->Enabled(); }

    // The panel and the inventory start closed. The Granade and RPG objects start on, so hiding
    // them has to come from the component. References such as #p/Day1/Claim begin at an id,
    // whereas the test paths begin at the object name Panel.
    static constexpr const char* kScene = R"({"objects": [
      {"id": "loader", "name": "Loader", "components": [{"type": "Loader", "loaderCanvas": "#loader/LoaderCanvas"}],
       "children": [{"name": "LoaderCanvas"}]},
      {"id": "p", "name": "Panel", "active": false, "components": [{"type": "DailyRewards",
         "cliamReward": ["#p/Day1/Claim", "#p/Day2/Claim", "#p/Day3/Claim"],
         "cliamedReward": ["#p/Day1/Claimed", "#p/Day2/Claimed", "#p/Day3/Claimed"]}],
       "children": [
         {"name": "Day1", "children": [{"name": "Claim", "active": false},
           {"name": "Claimed", "active": false, "components": [{"type": "Animator", "parameters": []}]}]},
         {"name": "Day2", "children": [{"name": "Claim", "active": false},
           {"name": "Claimed", "active": false, "components": [{"type": "Animator", "parameters": []}]}]},
         {"name": "Day3", "children": [{"name": "Claim", "active": false},
           {"name": "Claimed", "active": false, "components": [{"type": "Animator", "parameters": []}]}]}
       ]},
      {"id": "inv", "name": "Inventory", "active": false, "components": [{"type": "InventoryControll",
         "granadeOBJ": "#inv/Granade", "rpgOBJ": "#inv/RPG"}],
       "children": [{"name": "Granade"}, {"name": "RPG"}]}
    ]})";
};

TEST_F(DailyRewardsTest, EachDaySlotGrantsItsRewardAndStoresTheDayAtOnce) {
    struct Case {
        int slot;
        int coins, gunType, gun2Claimed, gun5Claimed;
        const char* slotsAfter;
    } cases[] = {
        {0, 1350, 3, 0, 0, "M--"},
        {1, 1250, 2, 1, 0, "MM-"},
        {2, 1250, 5, 0, 1, "MMM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        SettingsStore& store = platform.store();
        // The rows share one store, so the previous row's results are deleted. Otherwise
        // Gun2Claimed from the second row would still read 1 in the third, which expects 0.
        for (const char* key : {"coin", "GunType", "Gun2Claimed", "Gun5Claimed", "LastClaimDate"}) store.DeleteKey(key);
        store.SetInt("DailyReward", c.slot);
        loader->coinCount = 1250;
        loader->gunType = 3;
        // The previous row leaves the panel open, so it is closed here to make Open a real opening
        // that reads the new count.
        w.Find("Panel")->SetActive(false);
        Open();
        EXPECT_TRUE(rewards->IsRewarded);
        EXPECT_EQ(Slots().substr(c.slot, 1), "C");

        rewards->ClaimReward();
        EXPECT_EQ(loader->coinCount, c.coins);
        // The default equals the starting amount, so rows that grant no coins pass whether or not
        // the key was written. The GunType check below works the same way with 3.
        EXPECT_EQ(store.GetInt("coin", 1250), c.coins);
        EXPECT_EQ(loader->gunType, c.gunType);
        EXPECT_EQ(store.GetInt("GunType", 3), c.gunType);
        EXPECT_EQ(store.GetInt("Gun2Claimed", 0), c.gun2Claimed);
        EXPECT_EQ(store.GetInt("Gun5Claimed", 0), c.gun5Claimed);
        // Claiming slot 0 stores 1, so the next opening offers the second day.
        EXPECT_EQ(store.GetInt("DailyReward"), c.slot + 1);
        EXPECT_EQ(store.GetString("LastClaimDate"), kTodayText);
        EXPECT_EQ(Slots(), c.slotsAfter);
        EXPECT_TRUE(MarkAnimates(c.slot + 1)) << "today's mark plays its animation";
        EXPECT_TRUE(Active("Panel")) << "the panel stays open until closed";
        EXPECT_FALSE(rewards->IsRewarded);
    }
}

TEST_F(DailyRewardsTest, OpeningShowsEarlierDaysClaimedWithoutReplayingThem) {
    platform.store().SetInt("DailyReward", 2);
    Open();
    // A stored count of 2 means days 1 and 2 are claimed, so the third slot is the one on offer.
    EXPECT_EQ(rewards->rewardCount, 2);
    EXPECT_EQ(Slots(), "MMC");
    EXPECT_FALSE(MarkAnimates(1));
    EXPECT_FALSE(MarkAnimates(2));
}

TEST_F(DailyRewardsTest, ASecondClaimInOneOpeningGrantsNothing) {
    Open();
    rewards->ClaimReward();
    // The first claim brings 100 coins and moves the count from 0 to 1. A second one taking effect
    // would move the count to 2 and grant the next day's weapon.
    rewards->ClaimReward();
    EXPECT_EQ(loader->coinCount, 1350);
    EXPECT_EQ(platform.store().GetInt("DailyReward"), 1);
}

TEST_F(DailyRewardsTest, ClosingLosesTheStreakOnlyWhenNothingWasClaimed) {
    struct Case {
        const char* what;
        int storedCount;
        bool claimFirst;
        int countAfter;
    } cases[] = {
        {"closed on day 3 without claiming", 2, false, 0},
        {"closed on day 1 without claiming", 0, false, 0},
        {"closed after claiming day 2", 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.store().SetInt("DailyReward", c.storedCount);
        // A stored date that cannot be parsed still allows a claim, as the last row shows by going
        // from 1 to 2. By the time the panel is closed, today's date has replaced it, even if
        // nothing was claimed.
        platform.store().SetString("LastClaimDate", "not a date");
        w.Find("Panel")->SetActive(false);
        Open();
        if (c.claimFirst) rewards->ClaimReward();
        // Dismissing without a claim resets a count of 2 to 0, while a claim made in the same
        // opening keeps its new count.
        rewards->RewardDismissed();
        EXPECT_FALSE(Active("Panel"));
        EXPECT_EQ(platform.store().GetInt("DailyReward"), c.countAfter);
        EXPECT_EQ(platform.store().GetString("LastClaimDate"), kTodayText) << "an unreadable date is rewritten";
    }
}

TEST_F(DailyRewardsTest, InventoryShowsTheClaimedSpecialWeaponsOnly) {
    struct Case {
        bool granade, rpg;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    auto* inventory = w.Get<InventoryControll>("Inventory");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.granade) + std::to_string(c.rpg));
        // Both weapons are switched on before each row, so one hidden in the previous row cannot
        // make this row pass.
        w.Find("Inventory/Granade")->SetActive(true);
        w.Find("Inventory/RPG")->SetActive(true);
        loader->granadeClaimed = c.granade;
        loader->rpgClaimed = c.rpg;
        inventory->OpenInventory();
        // The weapons are checked after one frame with the inventory open, because under a closed
        // parent they would read as inactive. Closing is checked without a frame, so it has to
        // take effect at once.
        w.Step();
        EXPECT_TRUE(Active("Inventory"));
        EXPECT_EQ(Active("Inventory/Granade"), c.granade);
        EXPECT_EQ(Active("Inventory/RPG"), c.rpg);
        inventory->CloseInventory();
        EXPECT_FALSE(Active("Inventory"));
    }
}

}  // namespace
}  // namespace parapet::test
