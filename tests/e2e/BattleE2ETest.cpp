#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"

namespace parapet::test {
namespace {

// A first launch opens level 1; its battle content arrives, the three soldiers fall to aimed rifle
// fire, the level is won and stored, and the results' controls lead on to level 2, whose battle
// starts with its own content.
TEST(BattleE2E, LevelOneIsWonByShootingItsThreeSoldiersAndTheResultsLeadToLevelTwo) {
    RunFolder f("battle");
    std::vector<json> script;
    const double end = Fight(script, 1.1, Soldiers(0, 3));
    script.push_back({{"at", end + 19}, {"dump", "GameManager"}});
    script.push_back({{"at", end + 19}, {"dump", "Timer"}});
    script.push_back({{"at", end + 20}, {"click", "StatNext_Btn"}});
    script.push_back({{"at", end + 28}, {"click", "Next_Btn"}});
    script.push_back({{"at", end + 30}, {"dump", "Soldier_4"}});
    script.push_back({{"at", end + 30.1}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    // Script times are game times; the kill camera's slow motion stretches them in frames.
    GameRun run = RunGame(Args(f, static_cast<int>((end + 60) * 60)), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    const auto loadedLog = [](const json& r) { return IsLog(r, "Successfully loaded and instantiated the asset."); };
    const int loaded = FirstIndex(run, loadedLog);
    const int started = FirstIndex(run, [](const json& r) {
        return IsAnalytics(r, "event", "level_start") && r["params"] == json{{"Level", "1"}};
    });
    const int won = FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelComplete", 1); });
    const int nextScene = FirstIndex(run, [](const json& r) { return r["kind"] == "scene" && r["index"] == 3; });
    ASSERT_GE(loaded, 0) << run.traceText;
    ASSERT_GE(started, 0);
    ASSERT_GE(won, 0) << "the level was not won";
    ASSERT_GE(nextScene, 0) << "the results' next control did not open the next level";
    EXPECT_LT(loaded, won);
    EXPECT_LT(won, nextScene);
    EXPECT_GT(FirstIndex(run, loadedLog, nextScene), nextScene) << "level 2 has its content";
    EXPECT_GT(FirstIndex(run, [](const json& r) {
        return IsAnalytics(r, "event", "level_start") && r["params"] == json{{"Level", "2"}};
    }, nextScene), nextScene);
    EXPECT_EQ(FirstIndex(run, [](const json& r) { return IsLog(r, "Failed to load the asset."); }), -1);

    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 3);
    EXPECT_GE(CountSounds(run, "Gunshot"), 3);
    EXPECT_EQ(run.LastSetting("Level"), 2);

    // The last kill rides the kill camera: slow motion at 0.4, then 0.6, and full speed again when
    // the bullet hits, which is when the last soldier dies, before the level is won.
    std::vector<float> scales;
    int lastDeath = -1, fullSpeed = -1;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        const json& r = run.trace[i];
        if (r["kind"] == "timescale") {
            scales.push_back(r["value"].get<float>());
            if (r["value"] == 1) fullSpeed = static_cast<int>(i);
        }
        if (IsSound(r, "SoldierDeath") && fullSpeed < 0) lastDeath = static_cast<int>(i);
    }
    ASSERT_EQ(scales.size(), 3u) << run.traceText;
    ASSERT_GE(lastDeath, 0);
    ASSERT_GE(fullSpeed, 0) << "the kill camera never returned to full speed";
    EXPECT_FLOAT_EQ(scales[0], 0.4f);
    EXPECT_FLOAT_EQ(scales[1], 0.6f);
    EXPECT_FLOAT_EQ(scales[2], 1.0f);
    EXPECT_EQ(run.trace[static_cast<size_t>(lastDeath)]["frame"], run.trace[static_cast<size_t>(fullSpeed)]["frame"])
        << "the last soldier falls on the frame the kill camera ends";
    // (A change of time scale is traced at the end of its frame.)
    EXPECT_LE(run.trace[static_cast<size_t>(fullSpeed)]["frame"].get<int>(), run.trace[static_cast<size_t>(won)]["frame"].get<int>());
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 2, 3}));
    // The stars of the score: twice the share of time left plus the share of head shots, in percent.
    auto gm = Dumps(run, "GameManager");
    auto timer = Dumps(run, "Timer");
    ASSERT_EQ(gm.size(), 1u);
    ASSERT_EQ(timer.size(), 1u);
    const float remaining = Field(timer[0], "TimeCounter", "timeRemaining").get<float>();
    const float total = Field(timer[0], "TimeCounter", "totalTime").get<float>();
    const int headShots = Field(gm[0], "GameManager", "headShotCount").get<int>();
    const int enemies = Field(gm[0], "GameManager", "totalEnemyCount").get<int>();
    const float score = 2 * (remaining / total * 100) + static_cast<float>(headShots) / static_cast<float>(enemies) * 100;
    const int stars = score > 80 ? 3 : score > 40 ? 2 : 1;
    EXPECT_GT(remaining, 0.0f);
    EXPECT_EQ(run.LastSetting("star"), stars) << "score " << score;
    // The kills' coins were paid during the battle, once each.
    const int levelCoins = Field(gm[0], "GameManager", "curLevelCoinCount").get<int>();
    EXPECT_GT(levelCoins, 0);
    EXPECT_EQ(run.LastSetting("coin"), 500 + levelCoins);

    auto soldier = Dumps(run, "Soldier_4");
    ASSERT_EQ(soldier.size(), 1u);
    EXPECT_TRUE(soldier[0].is_object()) << "level 2's second wave waits in the scene";
}

// A level slot whose catalogue content is missing still loads its scene and shows the asset error.
TEST(BattleE2E, ALevelWithoutContentShowsTheAssetErrorInsteadOfCrashing) {
    RunFolder f("nocontent");
    // A copy of the content whose catalogue lacks level 8's environment.
    const std::filesystem::path content = f.path() / "content";
    std::filesystem::copy(std::filesystem::path(PARAPET_SOURCE_DIR) / "content", content,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "levels" / "Level_8.json");
    WriteScript(f.path() / "script.jsonl", {{{"at", 2.0}, {"dump", "Loader/PopUpCanvas/AssetLoadErrorPopUp"}}});
    std::vector<std::string> args = Args(f, 200, 8);
    args.insert(args.end(), {"--content", content.string()});
    GameRun run = RunGame(args, f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GE(FirstIndex(run, [](const json& r) { return IsLog(r, "Failed to load the asset."); }), 0);
    auto popUp = Dumps(run, "Loader/PopUpCanvas/AssetLoadErrorPopUp");
    ASSERT_EQ(popUp.size(), 1u);
    ASSERT_TRUE(popUp[0].is_object());
    EXPECT_EQ(popUp[0]["active"], true);
}

// The level's start and end rows reach the three analytics services, in this order, one after the
// other: the event service, the progression service, the social SDK.
void ExpectLevelRows(const GameRun& run, int level, const std::string& event, const std::string& status,
                     const std::string& social) {
    const json eventParams = event == "level_start" ? json{{"Level", std::to_string(level)}}
                                                    : json{{"LevelComplete", "Level_" + std::to_string(level)}};
    const int first = FirstIndex(run, [&](const json& r) { return IsAnalytics(r, "event", event) && r["params"] == eventParams; });
    ASSERT_GE(first, 0) << event << " of level " << level;
    ExpectLevelRowsAfter(run, first, level, status, social);
}

void ExpectWavesFought(const GameRun& run, int level, const std::vector<int>& waveSizes,
                       const std::vector<std::array<float, 2>>& spots) {
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int total = 0;
    for (int n : waveSizes) total += n;
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), total);
    EXPECT_GE(FirstIndex(run, [level](const json& r) { return IsLevelEnd(r, "LevelComplete", level); }), 0)
        << "level " << level << " was not won";
    EXPECT_EQ(run.LastSetting("Level"), level + 1);
    ExpectLevelRows(run, level, "level_start", "Start", "LevelStart");
    ExpectLevelRows(run, level, "level_end", "Complete", "LevelFinish");

    // Before each wave: the player stands at that wave's fire position, the later waves still wait.
    auto players = Dumps(run, "Player");
    auto two = Dumps(run, "WaveTwo");
    auto three = Dumps(run, "WaveThree");
    ASSERT_EQ(players.size(), waveSizes.size() + 1);
    for (size_t k = 0; k < waveSizes.size(); ++k) {
        const json& p = players[k]["position"];
        EXPECT_NEAR(p[0].get<float>(), spots[k][0], 0.6f) << "wave " << k + 1;
        EXPECT_NEAR(p[2].get<float>(), spots[k][1], 0.6f) << "wave " << k + 1;
        EXPECT_EQ(two[k]["active"], k >= 1) << "wave " << k + 1;
        if (waveSizes.size() >= 3) {
            ASSERT_TRUE(three[k].is_object()) << "a level of three waves has a third wave's container";
            EXPECT_EQ(three[k]["active"], k >= 2) << "wave " << k + 1;
        } else {
            EXPECT_TRUE(three[k].is_null()) << "a level of two waves has no third";
        }
    }
}

// Level 2 is fought in two waves from two fire positions.
TEST(BattleE2E, LevelTwoEndsEachWaveAtItsKillCountAndRunsToTheNextFirePosition) {
    WaveRun w = FightLevel(2, {3, 3});
    ExpectWavesFought(w.run, 2, {3, 3}, {{{0, 0}}, {{8, 10}}});
}

// Level 7 needs all three waves: the level is not won before the third wave's last kill.
TEST(BattleE2E, LevelSevenNeedsAllThreeWaves) {
    WaveRun w = FightLevel(7, {3, 3, 4});
    ExpectWavesFought(w.run, 7, {3, 3, 4}, {{{0, 0}}, {{8, 10}}, {{0, 22}}});
    int deathsBeforeWin = 0;
    for (auto& r : w.run.trace) {
        if (IsLevelEnd(r, "LevelComplete", 7)) break;
        deathsBeforeWin += IsSound(r, "SoldierDeath") ? 1 : 0;
    }
    EXPECT_EQ(deathsBeforeWin, 10);
    // The third wave's jet fired its missiles while the player waited in cover.
    EXPECT_EQ(CountSounds(w.run, "RocketLaunch"), 1);
}

// Every laid-out level is won by aimed rifle fire alone, wave after wave.
TEST(BattleE2E, EveryLaidOutLevelIsWonWaveAfterWave) {
    for (int level : {3, 4, 5, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::vector<int> sizes = WaveSizes(level);
        ASSERT_EQ(sizes.size(), 2u) << "levels 2 to 6 are fought in two waves";
        WaveRun w = FightLevel(level, sizes);
        ASSERT_EQ(w.run.exitCode, 0) << w.run.stderrText;
        EXPECT_GE(FirstIndex(w.run, [level](const json& r) { return IsLevelEnd(r, "LevelComplete", level); }), 0);
        EXPECT_EQ(w.run.LastSetting("Level"), level + 1);
        EXPECT_EQ(CountSounds(w.run, "SoldierDeath"), sizes[0] + sizes[1]);
    }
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
