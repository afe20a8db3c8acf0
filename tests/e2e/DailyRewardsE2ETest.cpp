#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/PointerScript.h"
#include "engine/store/SettingsStore.h"
#include "game/meta/ClaimDate.h"

namespace parapet::test {
namespace {

/// A level 6 player with base 1 built and the first-visit tutorial done, who never claimed a
/// daily reward: the map visit opens the panel.
void SeedDailyPlayer(const RunFolder& f) {
    SeedStore(f, {{"Level", 6}, {"coin", 500}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}});
}

/// A headless run at 1280x720 with its own script and trace, on the folder's store.
GameRun MenuRun(const RunFolder& f, std::vector<json> script, const std::string& trace) {
    std::filesystem::path scriptPath = f.path() / (trace + ".script");
    WriteScript(scriptPath, std::move(script));
    return RunGame({"--headless", "--frames", "200", "--script", scriptPath.string(), "--trace", (f.path() / trace).string(),
                    "--data-dir", f.data().string(), "--window", "1280x720"},
                   f.path() / trace);
}

// The claim control found where the dump lays it out, pressed there: the first day's 100 coins,
// "DailyReward" 1 and today's date are stored, and a second start on the same day has no panel.
TEST(DailyRewardsE2E, PressingClaimPaysTheFirstDayAndTheSameDayDoesNotAskAgain) {
    RunFolder f("daily-claim");
    SeedDailyPlayer(f);
    // The panel opens once the map's progress visit has moved its marker.
    GameRun found = MenuRun(f, {{{"at", 2.5}, {"dump", "ClaimReward_Btn"}}}, "find.jsonl");
    ASSERT_EQ(found.exitCode, 0) << found.stderrText;
    auto dumps = Dumps(found, "ClaimReward_Btn");
    ASSERT_EQ(dumps.size(), 1u);
    ASSERT_EQ(found.OfKind("dump").at(0)["reachable"], true);
    const json rect = found.OfKind("dump").at(0)["rect"];
    const double x = rect["x"].get<double>() + rect["width"].get<double>() / 2;
    const double y = rect["y"].get<double>() + rect["height"].get<double>() / 2;
    {
        SettingsStore store(f.data() / "data" / "settings.db");
        EXPECT_FALSE(store.HasKey("LastClaimDate")) << "showing the panel stores nothing";
    }

    GameRun claimed = MenuRun(f, {
        {{"at", 2.5}, {"pointer", "down"}, {"x", x}, {"y", y}},
        {{"at", 2.55}, {"pointer", "up"}, {"x", x}, {"y", y}},
        {{"at", 3.0}, {"dump", "DailyRewardPanel"}},
    }, "claim.jsonl");
    ASSERT_EQ(claimed.exitCode, 0) << claimed.stderrText;
    EXPECT_EQ(claimed.LastSetting("coin"), 600);
    EXPECT_EQ(claimed.LastSetting("DailyReward"), 1);
    EXPECT_EQ(claimed.LastSetting("LastClaimDate"), ClaimDate::Format(ClaimDate::Today()));
    EXPECT_EQ(CountIf(claimed, [](const json& r) { return IsLog(r, "Daily reward claimed! You've received coins."); }), 1);
    EXPECT_TRUE(Active(Dumps(claimed, "DailyRewardPanel").at(0))) << "open until closed";

    GameRun again = MenuRun(f, {{{"at", 3.0}, {"dump", "DailyRewardPanel"}}}, "again.jsonl");
    ASSERT_EQ(again.exitCode, 0) << again.stderrText;
    EXPECT_FALSE(Active(Dumps(again, "DailyRewardPanel").at(0)));
    EXPECT_TRUE(again.LastSetting("coin").is_null()) << "nothing granted twice";
    SettingsStore store(f.data() / "data" / "settings.db");
    EXPECT_EQ(store.GetInt("coin"), 600);
    EXPECT_EQ(store.GetInt("DailyReward"), 1);
}

// The panel's controls at 1280x720: CLAIM at the foot of its card, the close mark at its top right.
constexpr Point kClaim{960, 784};
constexpr Point kClose{1492, 288};

/// Sets the local time the game reads for as long as it lives (the runs inherit it).
class GameClock {
public:
    explicit GameClock(const std::string& localTime) { ::setenv("PARAPET_CLOCK", localTime.c_str(), 1); }
    ~GameClock() { ::unsetenv("PARAPET_CLOCK"); }
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;
};

/// One visit to the menu at a local time: whether the panel opened, the day slot it offered, and
/// what the player did with it ("claim", "close" or nothing).
struct Visit {
    GameRun run;
    bool open = false;
    int slot = -1;
};

Visit VisitAt(const RunFolder& f, const std::string& localTime, const std::string& action, const std::string& name) {
    GameClock clock(localTime);
    std::vector<json> script{{{"at", 2.6}, {"dump", "DailyRewardPanel"}}};
    if (action == "claim") Press(script, 2.8, kClaim);
    if (action == "close") Press(script, 2.8, kClose);
    Visit v{MenuRun(f, std::move(script), name)};
    auto states = Dumps(v.run, "DailyRewardPanel");
    if (!states.empty() && Active(states[0])) {
        v.open = true;
        v.slot = Field(states[0], "DailyRewards", "rewardCount").get<int>();
    }
    return v;
}

int Stored(const RunFolder& f, const std::string& key) {
    SettingsStore store(f.data() / "data" / "settings.db");
    return store.GetInt(key, -1);
}
std::string StoredText(const RunFolder& f, const std::string& key) {
    SettingsStore store(f.data() / "data" / "settings.db");
    return store.GetString(key);
}

// Day after day with the clock set from outside: a claim at 23:59 and a visit at 00:01 is a new
// day; the three slots pay 100 coins, gun 2 (equipped over the gun the player had) and gun 5;
// the fourth day starts the cycle again with 100 coins. A second visit on a day offers nothing.
TEST(DailyRewardsE2E, ThreeClaimsOnThreeDaysThenTheCycleStartsAgain) {
    RunFolder f("daily-days");
    SeedStore(f, {{"Level", 6}, {"coin", 500}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}, {"GunType", 1},
                  {"Gun1Claimed", 1}});
    struct Step {
        const char* clock;
        const char* action;
        bool open;
        int slot;
        int coinAfter, gunAfter, countAfter;
        const char* dateAfter;
    } steps[] = {
        {"2026-03-01 23:59", "claim", true, 0, 600, 1, 1, "2026-03-01 00:00:00"},
        {"2026-03-01 23:59", "claim", false, -1, 600, 1, 1, "2026-03-01 00:00:00"},
        {"2026-03-02 00:01", "claim", true, 1, 600, 2, 2, "2026-03-02 00:00:00"},
        {"2026-03-05 09:30", "claim", true, 2, 600, 5, 3, "2026-03-05 00:00:00"},
        {"2026-03-06 09:30", "claim", true, 0, 700, 5, 1, "2026-03-06 00:00:00"},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.clock) + " " + s.action);
        Visit v = VisitAt(f, s.clock, s.action, "day" + std::to_string(++n) + ".jsonl");
        ASSERT_EQ(v.run.exitCode, 0) << v.run.stderrText;
        EXPECT_EQ(v.open, s.open);
        EXPECT_EQ(v.slot, s.slot);
        EXPECT_EQ(Stored(f, "coin"), s.coinAfter);
        EXPECT_EQ(Stored(f, "GunType"), s.gunAfter);
        EXPECT_EQ(Stored(f, "DailyReward"), s.countAfter);
        EXPECT_EQ(StoredText(f, "LastClaimDate"), s.dateAfter);
    }
    EXPECT_EQ(Stored(f, "Gun2Claimed"), 1);
    EXPECT_EQ(Stored(f, "Gun5Claimed"), 1);
}

// Closing the panel on the third day loses the streak and uses up the day; the next day offers
// the 100 coins again. A level 5 player never sees the panel, whatever the date.
TEST(DailyRewardsE2E, ClosingOnTheThirdDayRestartsTheCycleAndLevelFiveNeverAsks) {
    RunFolder f("daily-close");
    SeedDailyPlayer(f);
    for (const char* day : {"2026-03-01 10:00", "2026-03-02 10:00"})
        ASSERT_TRUE(VisitAt(f, day, "claim", std::string("claim-") + day[9] + ".jsonl").open);
    Visit closed = VisitAt(f, "2026-03-03 10:00", "close", "close.jsonl");
    EXPECT_TRUE(closed.open);
    EXPECT_EQ(closed.slot, 2);
    EXPECT_EQ(Stored(f, "DailyReward"), 0);
    EXPECT_EQ(StoredText(f, "LastClaimDate"), "2026-03-03 00:00:00");
    EXPECT_EQ(Stored(f, "Gun5Claimed"), -1) << "nothing granted";
    EXPECT_FALSE(VisitAt(f, "2026-03-03 18:00", "", "same-day.jsonl").open);
    Visit next = VisitAt(f, "2026-03-04 10:00", "", "next.jsonl");
    EXPECT_TRUE(next.open);
    EXPECT_EQ(next.slot, 0);

    RunFolder young("daily-level5");
    SeedStore(young, {{"Level", 5}, {"coin", 500}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}});
    Visit never = VisitAt(young, "2026-03-04 10:00", "", "never.jsonl");
    ASSERT_EQ(never.run.exitCode, 0) << never.run.stderrText;
    EXPECT_FALSE(never.open);
    EXPECT_FALSE(never.run.traceText.find("LastClaimDate") != std::string::npos);
}

// The claim is in the store before anything else can happen: the game killed without warning
// right after its date was written comes back the same day with no panel and the coins paid once.
TEST(DailyRewardsE2E, AKilledProcessRightAfterAClaimNeverGrantsThatDayTwice) {
    RunFolder f("daily-killed");
    SeedDailyPlayer(f);
    std::vector<json> script;
    Press(script, 2.8, kClaim);
    // The trace goes on frame after frame, so the kill lands on the first frame after the claim.
    for (int i = 0; i < 60; ++i) script.push_back({{"at", 2.85 + 0.02 * i}, {"dump", "DailyRewardPanel"}});
    std::filesystem::path scriptPath = f.path() / "kill.script";
    WriteScript(scriptPath, script);
    {
        GameClock clock("2026-03-01 12:00");
        RunAndKill(f, scriptPath, "\"LastClaimDate\"", 0);
    }
    int claimFrame = -1, lastFrame = -1;
    std::ifstream killed(f.path() / "killed.jsonl");
    for (std::string line; std::getline(killed, line);) {
        json r = json::parse(line, nullptr, false);
        if (r.is_discarded()) continue;  // the line the kill cut short
        if (claimFrame < 0 && r.value("key", "") == "LastClaimDate") claimFrame = r["frame"];
        lastFrame = r["frame"];
    }
    ASSERT_GE(claimFrame, 0);
    EXPECT_LT(lastFrame - claimFrame, 30) << "killed within half a second of the claim";
    EXPECT_EQ(Stored(f, "coin"), 600);
    EXPECT_EQ(Stored(f, "DailyReward"), 1);
    EXPECT_EQ(StoredText(f, "LastClaimDate"), "2026-03-01 00:00:00");
    Visit again = VisitAt(f, "2026-03-01 12:05", "claim", "again.jsonl");
    ASSERT_EQ(again.run.exitCode, 0) << again.run.stderrText;
    EXPECT_FALSE(again.open);
    EXPECT_EQ(Stored(f, "coin"), 600);
    EXPECT_EQ(Stored(f, "DailyReward"), 1);
}

}  // namespace
}  // namespace parapet::test
