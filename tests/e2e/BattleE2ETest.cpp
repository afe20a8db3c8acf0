#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunGame.h"

namespace parapet::test {
namespace {

using nlohmann::json;

const char* const kSoldiers[] = {"Soldier_0", "Soldier_1", "Soldier_2"};

// One engagement per soldier: leave cover with the fire control, aim at the head and hold the
// screen until the soldier is down, then let go (the player ducks back and the control returns).
std::vector<json> FightLevelOne() {
    std::vector<json> script;
    double t = 1.1;
    for (const char* soldier : kSoldiers) {
        const std::string head = std::string(soldier) + "/Head";
        script.push_back({{"at", t}, {"click", "Fire_Btn"}});
        script.push_back({{"at", t + 0.1}, {"aim", head}});
        script.push_back({{"at", t + 0.12}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
        for (int k = 1; k < 20; ++k) {
            script.push_back({{"at", t + 0.12 + k * 0.1}, {"pointer", "move"}, {"x", 0.5}, {"y", 0.5}});
            // The cover-to-fire turn moves the view, so the aim is taken again while holding.
            if (k % 3 == 0) script.push_back({{"at", t + 0.13 + k * 0.1}, {"aim", head}});
        }
        script.push_back({{"at", t + 2.2}, {"pointer", "up"}});
        t += 3.5;
    }
    return script;
}

void WriteScript(const std::filesystem::path& path, const std::vector<json>& entries) {
    std::ofstream out(path);
    for (const json& e : entries) out << e.dump() << "\n";
}

std::vector<std::string> Args(const RunFolder& f, int frames) {
    return {"--headless", "--frames", std::to_string(frames), "--script", (f.path() / "script.jsonl").string(),
            "--trace", (f.path() / "trace.jsonl").string(), "--data-dir", f.data().string()};
}

// Index of the first trace record matching `pred`, or -1.
template <class Pred>
int FirstIndex(const GameRun& run, Pred pred) {
    for (size_t i = 0; i < run.trace.size(); ++i)
        if (pred(run.trace[i])) return static_cast<int>(i);
    return -1;
}

bool IsLog(const json& r, const std::string& text) { return r["kind"] == "log" && r.value("text", "") == text; }
bool IsAnalytics(const json& r, const std::string& service, const std::string& name) {
    return r["kind"] == "analytics" && r["service"] == service && r["name"] == name;
}

// A first launch opens level 1; its battle content arrives, the three soldiers fall to aimed rifle
// fire, the level is won and stored, and the results' controls lead on to the next level's scene,
// whose content is missing, which raises the asset error instead of a crash.
TEST(BattleE2E, LevelOneIsWonByShootingItsThreeSoldiersAndTheResultsLeadToLevelTwo) {
    RunFolder f("battle");
    std::vector<json> script = FightLevelOne();
    script.push_back({{"at", 31.0}, {"click", "StatNext_Btn"}});
    script.push_back({{"at", 39.0}, {"click", "Next_Btn"}});
    script.push_back({{"at", 40.0}, {"dump", "Loader/PopUpCanvas/AssetLoadErrorPopUp"}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, 4000), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    const int loaded = FirstIndex(run, [](const json& r) { return IsLog(r, "Successfully loaded and instantiated the asset."); });
    const int started = FirstIndex(run, [](const json& r) {
        return IsAnalytics(r, "event", "level_start") && r["params"] == json{{"Level", "1"}};
    });
    const int won = FirstIndex(run, [](const json& r) {
        return IsAnalytics(r, "event", "level_end") && r["params"] == json{{"LevelComplete", "Level_1"}};
    });
    const int nextScene = FirstIndex(run, [](const json& r) { return r["kind"] == "scene" && r["index"] == 3; });
    const int missing = FirstIndex(run, [](const json& r) { return IsLog(r, "Failed to load the asset."); });
    ASSERT_GE(loaded, 0) << run.traceText;
    ASSERT_GE(started, 0);
    ASSERT_GE(won, 0) << "the level was not won";
    ASSERT_GE(nextScene, 0) << "the results' next control did not open the next level";
    EXPECT_LT(loaded, won);
    EXPECT_LT(won, nextScene);
    EXPECT_GT(missing, nextScene) << "only the next level lacks content";

    int deaths = 0, shots = 0;
    for (auto& s : run.OfKind("sound")) {
        deaths += s["name"] == "SoldierDeath";
        shots += s["name"] == "Gunshot";
    }
    EXPECT_EQ(deaths, 3);
    EXPECT_GE(shots, 3);

    EXPECT_EQ(run.LastSetting("Level"), 2);
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 2, 3}));
    auto dumps = run.OfKind("dump");
    ASSERT_EQ(dumps.size(), 1u);
    ASSERT_TRUE(dumps[0]["state"].is_object());
    EXPECT_EQ(dumps[0]["state"]["active"], true) << "the asset error pop-up shows";
}

// Without the player's fire the soldiers live, the level stays unfinished and nothing is stored.
TEST(BattleE2E, WithoutFiringLevelOneLoadsItsBattleButIsNotWon) {
    RunFolder f("idle");
    WriteScript(f.path() / "script.jsonl", {{{"at", 1.0}, {"dump", "Soldier_1"}}});
    GameRun run = RunGame(Args(f, 300), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GE(FirstIndex(run, [](const json& r) { return IsLog(r, "Successfully loaded and instantiated the asset."); }), 0);
    EXPECT_EQ(FirstIndex(run, [](const json& r) { return IsAnalytics(r, "event", "level_end"); }), -1);
    EXPECT_EQ(run.LastSetting("Level"), 1);
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 2}));
    auto dumps = run.OfKind("dump");
    ASSERT_EQ(dumps.size(), 1u);
    ASSERT_TRUE(dumps[0]["state"].is_object()) << "the level scene holds its soldiers";
    EXPECT_EQ(dumps[0]["state"]["tag"], "Enemy");
}

}  // namespace
}  // namespace parapet::test
