#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"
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

}  // namespace
}  // namespace parapet::test
