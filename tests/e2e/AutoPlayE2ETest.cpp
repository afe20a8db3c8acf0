// The bot of --autoplay plays the shipped levels through the pointer, headless, from a fresh store.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/BattleScript.h"
#include "e2e/RunGame.h"

namespace parapet::test {
namespace {

// The level scene's own timer, in seconds.
double LevelTimer(int slot) {
    std::ifstream in(std::filesystem::path(PARAPET_SOURCE_DIR) / "content" / "scenes" /
                     ("Level_" + std::to_string(slot) + ".json"));
    return json::parse(in).at("overrides").at("#timer").at("TimeCounter").at("timeRemaining").get<double>();
}

std::vector<std::string> BotArgs(const RunFolder& f, int frames, int levels) {
    return {"--headless", "--autoplay=" + std::to_string(levels), "--frames", std::to_string(frames),
            "--trace", (f.path() / "trace.jsonl").string(), "--data-dir", f.data().string()};
}

// The bot's record of each level end.
std::vector<json> LevelEnds(const GameRun& run) { return run.OfKind("autoplay"); }

class BotWinsEverySlot : public ::testing::TestWithParam<int> {};

// From a fresh store each slot is opened as its level and the bot wins it within the level's timer,
// and not in a few seconds: every level is a fight.
TEST_P(BotWinsEverySlot, WithinItsTimer) {
    const int slot = GetParam();
    RunFolder f("bot-slot" + std::to_string(slot));
    std::vector<std::string> args = BotArgs(f, 60 * 400, 1);
    args.insert(args.end(), {"--level", std::to_string(slot)});
    GameRun run = RunGame(args, f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<int> scenes = run.Scenes();
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), slot + 1), scenes.end()) << "the level scene of the slot opens";
    const std::vector<json> ends = LevelEnds(run);
    ASSERT_EQ(ends.size(), 1u) << "the bot quits after its one level";
    const json& end = ends[0];
    EXPECT_EQ(end["result"], "win") << end;
    EXPECT_EQ(end["level"], slot);
    EXPECT_LE(end["seconds"].get<double>(), LevelTimer(slot)) << end;
    EXPECT_GE(end["seconds"].get<double>(), 10.0) << end;
    EXPECT_GT(end["health"].get<int>(), 0) << end;
    EXPECT_GE(end["shots"].get<int>(), end["kills"].get<int>()) << end;
    EXPECT_GE(FirstIndex(run, [slot](const json& r) { return IsLevelEnd(r, "LevelComplete", slot); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Slots, BotWinsEverySlot, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& info) { return "Slot" + std::to_string(info.param); });

// With grenades and rockets won and in stock, the power-up choice opens at the start: the bot
// starts the battle from it and, facing crowded waves, throws a grenade or fires a rocket from
// their controls once a wave before it wins.
TEST(BotSpecialWeapons, GrenadesAndRocketsInStockAreUsedFromTheirControls) {
    RunFolder f("bot-special");
    SeedStore(f, {{"GrenadeCount", 2}, {"RPGCount", 2}, {"Granade", 1}, {"RPG", 1}});
    std::vector<std::string> args = BotArgs(f, 60 * 400, 1);
    args.insert(args.end(), {"--level", "8"});
    GameRun run = RunGame(args, f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<json> ends = LevelEnds(run);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["result"], "win") << ends[0];
    // One special weapon a wave, grenades first.
    EXPECT_EQ(ends[0]["grenades"], 2) << ends[0];
    EXPECT_EQ(ends[0]["rockets"], 1) << ends[0];
    EXPECT_EQ(run.LastSetting("GrenadeCount"), 0);
    EXPECT_EQ(run.LastSetting("RPGCount"), 1);
    EXPECT_EQ(CountIf(run, [](const json& r) { return IsAnalytics(r, "event", "GrenadeFire"); }), 2);
}

struct LaterLevel {
    int level;
    int slot;
};

class BotPlaysLaterLevels : public ::testing::TestWithParam<LaterLevel> {};

// Past level 30 the menu's play opens the scene of the level's slot: the bot builds the base that
// is due (levels 41 and 61 are build visits), presses play on the territory map and fights the
// slot's battle under the level's own number.
TEST_P(BotPlaysLaterLevels, FromTheMenusPlay) {
    const LaterLevel c = GetParam();
    RunFolder f("bot-level" + std::to_string(c.level));
    SeedStore(f, {{"Level", c.level}, {"MapTut", 3}, {"Territory_1", 1}, {"coin", 100000}});
    WriteScript(f.path() / "script.jsonl", {{{"at", 20.0}, {"dump", "GameManager"}}, {{"at", 20.1}, {"dump", "LevelText"}}});
    std::vector<std::string> args = BotArgs(f, 60 * 21, 0);
    args.insert(args.end(), {"--script", (f.path() / "script.jsonl").string()});
    GameRun run = RunGame(args, f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<int> scenes = run.Scenes();
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[1], 1) << "the store's level opens the menu";
    EXPECT_EQ(scenes.back(), c.slot + 1) << "play opens the slot's scene";
    EXPECT_GE(FirstIndex(run, [](const json& r) { return IsLog(r, "Successfully loaded and instantiated the asset."); }), 0);
    EXPECT_GE(FirstIndex(run, [&c](const json& r) {
                  return IsAnalytics(r, "event", "level_start") && r["params"] == json{{"Level", std::to_string(c.level)}};
              }),
              0);
    const std::vector<json> battle = Dumps(run, "GameManager");
    ASSERT_EQ(battle.size(), 1u);
    EXPECT_GE(Field(battle[0], "GameManager", "killCount").get<int>(), 1) << "the bot fights the battle";
    const std::vector<json> label = Dumps(run, "LevelText");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(Field(label[0], "Text", "text"), json("LVL " + std::to_string(c.level)));
}

INSTANTIATE_TEST_SUITE_P(Levels, BotPlaysLaterLevels,
                         ::testing::Values(LaterLevel{31, 11}, LaterLevel{41, 11}, LaterLevel{60, 30}, LaterLevel{61, 11},
                                           LaterLevel{90, 30}),
                         [](const ::testing::TestParamInfo<LaterLevel>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// The bot's whole battle of a three-wave level is repeatable: the same seed gives the same trace
// byte for byte; another seed moves its hand at other moments.
TEST(BotDeterminism, AThreeWaveBattleTwiceWithTheSameSeedGivesTheSameTrace) {
    auto play = [](const std::string& name, int seed) {
        RunFolder f(name);
        std::vector<std::string> args = BotArgs(f, 60 * 200, 1);
        args.insert(args.end(), {"--level", "7", "--seed", std::to_string(seed)});
        return RunGame(args, f.path() / "trace.jsonl");
    };
    const GameRun first = play("bot-same-a", 5);
    const GameRun second = play("bot-same-b", 5);
    const GameRun other = play("bot-other", 6);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(LevelEnds(first).size(), 1u);
    EXPECT_EQ(LevelEnds(first)[0]["result"], "win");
    EXPECT_EQ(LevelEnds(first)[0]["kills"], 10) << "all three waves were fought";
    EXPECT_TRUE(first.traceText == second.traceText) << "the two runs' traces differ";
    EXPECT_FALSE(first.traceText == other.traceText) << "the seed does not reach the bot";
}

}  // namespace
}  // namespace parapet::test
