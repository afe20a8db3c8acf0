#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "engine/store/SettingsStore.h"

namespace parapet::test {
namespace {

// The player steps out with the fire control and holds the screen; the development key D then
// kills him (he cannot be hurt in cover, so the hold comes first).
void LeaveCoverAndDie(std::vector<json>& script, double t) {
    script.push_back({{"at", t}, {"click", "Fire_Btn"}});
    script.push_back({{"at", t + 0.1}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
    script.push_back({{"at", t + 0.6}, {"key", "D"}, {"action", "tap"}});
    script.push_back({{"at", t + 0.8}, {"pointer", "up"}});
}

// The loss row of `level`, starting at record `index`: the event service's level end with
// "LevelFail", the progression service's "Fail", the social SDK's "LevelFail", one after the other.
void ExpectFailRowAt(const GameRun& run, int index, int level) {
    ASSERT_GE(index, 0) << "no level_end with LevelFail for level " << level;
    EXPECT_TRUE(IsLevelEnd(run.trace[static_cast<size_t>(index)], "LevelFail", level));
    ExpectLevelRowsAfter(run, index, level, "Fail", "LevelFail");
}

int FailIndex(const GameRun& run, int level, int from = 0) {
    return FirstIndex(run, [level](const json& r) { return IsLevelEnd(r, "LevelFail", level); }, from);
}

// A stored level 3 opens its battle at start; the player dies out of cover. The level's loss row
// goes out once (a second kill of the fallen player does nothing), the timer stops, and one second
// later the results panel opens on its defeat part: the defeat screen after one more second, the
// revive offer half a second after that and the retry control five seconds later. The stored
// level stays 3.
TEST(DefeatE2E, DeathOutOfCoverOpensTheDefeatScreenAndSendsTheFailRowButKeepsTheStoredLevel) {
    RunFolder f("death");
    SeedStore(f, {{"Level", 3}});
    constexpr double kDeath = 1.7;  // the D key of LeaveCoverAndDie
    std::vector<json> script;
    LeaveCoverAndDie(script, kDeath - 0.6);
    // A second kill of the fallen player does nothing: no second death, no second report.
    script.push_back({{"at", kDeath + 0.4}, {"key", "D"}, {"action", "tap"}});
    script.push_back({{"at", kDeath + 0.3}, {"dump", "Player"}});
    script.push_back({{"at", kDeath + 0.3}, {"dump", "Timer"}});
    script.push_back({{"at", kDeath + 0.3}, {"dump", "HUD/Fire_Btn"}});
    script.push_back({{"at", kDeath + 0.8}, {"dump", "Results"}});
    script.push_back({{"at", kDeath + 1.2}, {"dump", "Results"}});
    script.push_back({{"at", kDeath + 1.2}, {"dump", "Results/Defeat"}});
    script.push_back({{"at", kDeath + 2.2}, {"dump", "Results/Defeat"}});
    script.push_back({{"at", kDeath + 2.2}, {"dump", "Results/Defeat/Revive"}});
    script.push_back({{"at", kDeath + 2.7}, {"dump", "Results/Defeat/Revive"}});
    script.push_back({{"at", kDeath + 2.7}, {"dump", "Results/Defeat/Retry_Btn"}});
    script.push_back({{"at", kDeath + 2.7}, {"dump", "Results/Win"}});
    script.push_back({{"at", kDeath + 8.0}, {"dump", "Results/Defeat/Retry_Btn"}});
    script.push_back({{"at", kDeath + 8.0}, {"dump", "Timer"}});
    script.push_back({{"at", kDeath + 8.0}, {"dump", "HUD"}});
    script.push_back({{"at", kDeath + 8.1}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(DevArgs(f, 800), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 4})) << "a stored level 3 opens its battle directly";

    const int start = FirstIndex(run, [](const json& r) { return IsAnalytics(r, "event", "level_start"); });
    ASSERT_GE(start, 0);
    const int fail = FailIndex(run, 3);
    ExpectFailRowAt(run, fail, 3);
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 1) << "the fallen player dies once";
    EXPECT_EQ(FailIndex(run, 3, fail + 1), -1) << "the loss is reported once";
    EXPECT_EQ(FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelComplete", 3); }), -1);
    // The player's death sound and the loss come on the frame of the key.
    const int death =
        FirstIndex(run, [](const json& r) { return IsSound(r, "SoldierDeath"); });
    ASSERT_GE(death, 0);
    EXPECT_EQ(run.trace[static_cast<size_t>(death)]["frame"], run.trace[static_cast<size_t>(fail)]["frame"]);
    EXPECT_NEAR(run.trace[static_cast<size_t>(fail)]["time"].get<double>(), kDeath, 0.02);

    auto player = Dumps(run, "Player");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_LT(Field(player[0], "PlayerMovement", "totalHealth").get<int>(), 0);
    auto fire = Dumps(run, "HUD/Fire_Btn");
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_FALSE(Active(fire[0])) << "the fire control goes with the loss";

    auto timer = Dumps(run, "Timer");
    ASSERT_EQ(timer.size(), 2u);
    for (const json& t : timer) EXPECT_EQ(Field(t, "TimeCounter", "timerIsRunning"), false);
    const float stopped = Field(timer[0], "TimeCounter", "timeRemaining").get<float>();
    EXPECT_EQ(Field(timer[1], "TimeCounter", "timeRemaining").get<float>(), stopped)
        << "the timer stopped at the death";
    // The timer ran from the level's start to the death.
    const double ran = run.trace[static_cast<size_t>(fail)]["time"].get<double>() -
                       run.trace[static_cast<size_t>(start)]["time"].get<double>();
    EXPECT_NEAR(stopped, 120.0 - ran, 0.05);

    auto results = Dumps(run, "Results");
    auto defeat = Dumps(run, "Results/Defeat");
    auto revive = Dumps(run, "Results/Defeat/Revive");
    auto retry = Dumps(run, "Results/Defeat/Retry_Btn");
    auto win = Dumps(run, "Results/Win");
    ASSERT_EQ(results.size(), 2u);
    ASSERT_EQ(defeat.size(), 2u);
    ASSERT_EQ(revive.size(), 2u);
    ASSERT_EQ(retry.size(), 2u);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_FALSE(Active(results[0])) << "the results wait one second";
    EXPECT_TRUE(Active(results[1]));
    EXPECT_FALSE(Active(defeat[0]));
    EXPECT_TRUE(Active(defeat[1]));
    EXPECT_FALSE(Active(revive[0]));
    EXPECT_TRUE(Active(revive[1]));
    const json* reviveButton = nullptr;
    for (const json& child : revive[1]["children"])
        if (child["name"] == "Revive_Btn") reviveButton = &child;
    ASSERT_NE(reviveButton, nullptr);
    EXPECT_EQ((*reviveButton)["active"], true);
    EXPECT_FALSE(Active(retry[0]));
    EXPECT_TRUE(Active(retry[1])) << "the retry control follows five seconds after the revive offer";
    EXPECT_FALSE(Active(win[0])) << "a loss shows no win screen";

    auto hud = Dumps(run, "HUD");
    ASSERT_EQ(hud.size(), 1u);
    EXPECT_EQ(Field(hud[0], "GamePlayPanel", "levelReason"), json("EnemyDead"));
    EXPECT_EQ(Field(hud[0], "GamePlayPanel", "levelStat"), false);

    // Nothing of the loss is stored: no level, star or coin write once the battle has begun.
    const auto progressWrite = [](const json& r) {
        const std::string key = r.value("key", "");
        return r["kind"] == "setting" && (key == "Level" || key == "star" || key == "coin");
    };
    EXPECT_EQ(FirstIndex(run, progressWrite, start), -1);
    SettingsStore store(f.data() / "data" / "settings.db");
    EXPECT_EQ(store.GetInt("Level"), 3);
}

// Level 1: the player dies, watches for a revive, dies again and revives again. Each revive
// sends its progression design event, puts the player back at full health, restarts the timer
// with 300 s and resumes the battle; each loss is reported anew. The three soldiers then fall
// and the level is won and stored, with the 300 s total on the timer.
TEST(DefeatE2E, AReviveResumesTheBattleWithFullHealthAndThreeHundredSecondsAndTheLevelCanStillBeWon) {
    RunFolder f("revive");
    std::vector<json> script;
    LeaveCoverAndDie(script, 1.1);  // dies at 1.7
    script.push_back({{"at", 4.9}, {"dump", "Timer"}});
    script.push_back({{"at", 5.0}, {"click", "Revive_Btn"}});
    script.push_back({{"at", 5.3}, {"dump", "Player"}});
    script.push_back({{"at", 5.3}, {"dump", "Timer"}});
    script.push_back({{"at", 5.3}, {"dump", "Results"}});
    script.push_back({{"at", 5.3}, {"dump", "GameManager"}});
    script.push_back({{"at", 5.3}, {"dump", "HUD/Fire_Btn"}});
    LeaveCoverAndDie(script, 6.0);  // dies at 6.6
    // The first defeat's retry control would come at 9.2 and the second's at 14.1 had the
    // revives not ended the defeat sequences.
    script.push_back({{"at", 9.5}, {"dump", "Results/Defeat"}});
    script.push_back({{"at", 9.5}, {"dump", "Results/Defeat/Retry_Btn"}});
    script.push_back({{"at", 9.8}, {"click", "Revive_Btn"}});
    script.push_back({{"at", 10.0}, {"dump", "Player"}});
    script.push_back({{"at", 10.0}, {"dump", "Timer"}});
    script.push_back({{"at", 10.0}, {"dump", "Results"}});
    const double end = Fight(script, 11.0, Soldiers(0, 3));
    script.push_back({{"at", 14.5}, {"dump", "Results/Defeat/Retry_Btn"}});
    script.push_back({{"at", end + 19}, {"dump", "Timer"}});
    script.push_back({{"at", end + 19}, {"dump", "Results/Win"}});
    script.push_back({{"at", end + 19}, {"dump", "Results/Defeat"}});
    script.push_back({{"at", end + 19.1}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    // Script times are game times; the kill camera's slow motion stretches them in frames.
    GameRun run = RunGame(DevArgs(f, static_cast<int>((end + 50) * 60)), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    // The offline ads service never fills a rewarded ad, yet the revive is granted: the game
    // grants a reward at once when it is asked to show the ad.
    EXPECT_GE(FirstIndex(run, [](const json& r) {
                  return IsLog(r, "Rewarded ad failed to load an ad with error : No ad provider is available offline");
              }),
              0);
    const int fail1 = FailIndex(run, 1);
    ExpectFailRowAt(run, fail1, 1);
    const auto reviveEvent = [](const json& r) { return IsAnalytics(r, "progression", "Revive"); };
    const int revive1 = FirstIndex(run, reviveEvent, fail1);
    ASSERT_GT(revive1, fail1);
    const int fail2 = FailIndex(run, 1, revive1);
    ExpectFailRowAt(run, fail2, 1);
    const int revive2 = FirstIndex(run, reviveEvent, fail2);
    ASSERT_GT(revive2, fail2);
    const int won = FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelComplete", 1); });
    ASSERT_GT(won, revive2) << "the level was not won after the revive";
    EXPECT_EQ(FailIndex(run, 1, fail2 + 1), -1);
    EXPECT_EQ(CountIf(run, reviveEvent), 2);
    EXPECT_EQ(CountIf(run, [](const json& r) { return IsAnalytics(r, "event", "Revive"); }), 0)
        << "the revive goes to the progression service only";
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 5) << "two deaths of the player, three soldiers";
    EXPECT_EQ(run.LastSetting("Level"), 2);
    const int levelStored = FirstIndex(run, [](const json& r) {
        return r["kind"] == "setting" && r.value("key", "") == "Level" && r["value"] == 2;
    });
    EXPECT_GT(levelStored, won) << "no level is stored before the win";

    auto players = Dumps(run, "Player");
    auto timers = Dumps(run, "Timer");
    auto results = Dumps(run, "Results");
    ASSERT_EQ(players.size(), 2u);
    ASSERT_EQ(timers.size(), 4u);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(Field(timers[0], "TimeCounter", "timerIsRunning"), false);
    EXPECT_EQ(Field(timers[0], "TimeCounter", "totalTime"), 120.0);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("revive " + std::to_string(k + 1));
        EXPECT_EQ(Field(players[k], "PlayerMovement", "totalHealth"), 4500);
        EXPECT_EQ(Field(players[k], "PlayerMovement", "startHealth"), 4500);
        const json& timer = timers[k + 1];
        EXPECT_EQ(Field(timer, "TimeCounter", "timerIsRunning"), true);
        EXPECT_EQ(Field(timer, "TimeCounter", "totalTime"), 300.0);
        // 0.2 to 0.3 s of game time have passed since the revive.
        const float left = Field(timer, "TimeCounter", "timeRemaining").get<float>();
        EXPECT_GT(left, 299.6f);
        EXPECT_LT(left, 300.0f);
        EXPECT_FALSE(Active(results[k])) << "the results panel closes";
    }
    auto gm = Dumps(run, "GameManager");
    ASSERT_EQ(gm.size(), 1u);
    EXPECT_EQ(Field(gm[0], "GameManager", "isGameIn"), true);
    EXPECT_EQ(Field(gm[0], "GameManager", "killCount"), 0);
    auto fire = Dumps(run, "HUD/Fire_Btn");
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_TRUE(Active(fire[0])) << "the fire control is back";

    auto defeat = Dumps(run, "Results/Defeat");
    ASSERT_EQ(defeat.size(), 2u);
    EXPECT_TRUE(Active(defeat[0])) << "the second loss opens the defeat screen again";
    EXPECT_FALSE(Active(defeat[1])) << "a win after a revive shows no defeat";
    auto retry = Dumps(run, "Results/Defeat/Retry_Btn");
    ASSERT_EQ(retry.size(), 2u);
    EXPECT_FALSE(Active(retry[0])) << "the first revive ended the first defeat sequence";
    EXPECT_FALSE(Active(retry[1])) << "the second revive ended the second defeat sequence";

    auto winPanel = Dumps(run, "Results/Win");
    ASSERT_EQ(winPanel.size(), 1u);
    EXPECT_TRUE(Active(winPanel[0]));
    const json& last = timers[3];
    EXPECT_EQ(Field(last, "TimeCounter", "totalTime"), 300.0) << "the star score uses the revive's 300 s";
    EXPECT_EQ(Field(last, "TimeCounter", "timerIsRunning"), false);
    // It ran from the second revive to the win.
    const double ran = run.trace[static_cast<size_t>(won)]["time"].get<double>() -
                       run.trace[static_cast<size_t>(revive2)]["time"].get<double>();
    EXPECT_NEAR(Field(last, "TimeCounter", "timeRemaining").get<double>(), 300.0 - ran, 0.05);
    EXPECT_EQ(run.LastSetting("star"), 3);
}

// Level 2's first wave is ended with the development key N; the player runs to the second fire
// position and dies there. The revive keeps him and the cover at that position, and the second
// wave's soldiers can still be fought: the level is won and the next level stored.
TEST(DefeatE2E, ARevivedPlayerFightsOnFromTheSecondFirePosition) {
    RunFolder f("revive2");
    std::vector<json> script{{{"at", 1.0}, {"key", "N"}, {"action", "tap"}}};
    script.push_back({{"at", 5.8}, {"dump", "Player"}});
    script.push_back({{"at", 5.8}, {"dump", "CoverParent"}});
    LeaveCoverAndDie(script, 6.0);  // dies at 6.6
    script.push_back({{"at", 10.0}, {"click", "Revive_Btn"}});
    script.push_back({{"at", 10.5}, {"dump", "Player"}});
    script.push_back({{"at", 10.5}, {"dump", "CoverParent"}});
    script.push_back({{"at", 10.5}, {"dump", "GameManager"}});
    const double end = Fight(script, 11.0, Soldiers(3, 6));
    script.push_back({{"at", end + 4}, {"dump", "Results/Win"}});
    script.push_back({{"at", end + 4.1}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(DevArgs(f, static_cast<int>((end + 10) * 60), 2), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    const int fail = FailIndex(run, 2);
    ExpectFailRowAt(run, fail, 2);
    const int revive = FirstIndex(run, [](const json& r) { return IsAnalytics(r, "progression", "Revive"); }, fail);
    ASSERT_GT(revive, fail);
    const int won = FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelComplete", 2); });
    ASSERT_GT(won, revive) << "the second wave was not won after the revive";
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 4) << "the player and the second wave's three soldiers";
    EXPECT_EQ(run.LastSetting("Level"), 3);

    auto players = Dumps(run, "Player");
    auto covers = Dumps(run, "CoverParent");
    ASSERT_EQ(players.size(), 2u);
    ASSERT_EQ(covers.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "before the death" : "after the revive");
        const json& p = players[k]["position"];
        const json& c = covers[k]["position"];
        EXPECT_NEAR(p[0].get<float>(), 8.0f, 0.6f);
        EXPECT_NEAR(p[2].get<float>(), 10.0f, 0.6f);
        EXPECT_NEAR(c[0].get<float>(), 8.0f, 0.01f);
        EXPECT_NEAR(c[2].get<float>(), 10.0f, 0.01f);
    }
    EXPECT_EQ(Field(players[1], "PlayerMovement", "totalHealth"), 4500);
    auto gm = Dumps(run, "GameManager");
    ASSERT_EQ(gm.size(), 1u);
    EXPECT_EQ(Field(gm[0], "GameManager", "waveIndex"), 1);
    EXPECT_EQ(Field(gm[0], "GameManager", "isGameIn"), true);
    EXPECT_EQ(Field(gm[0], "GameManager", "isTransition"), false);
    auto win = Dumps(run, "Results/Win");
    ASSERT_EQ(win.size(), 1u);
    EXPECT_TRUE(Active(win[0]));
}

// Level 1 left alone in cover: the development kill does nothing there, and the 120 s of the
// level run out. The label counts down in minutes and seconds, the level is lost as "Time out"
// with the loss row, and the defeat screen with its revive offer opens; nothing is stored. The
// revive gives 300 s more. The run steps at 30 frames a second to keep it short.
TEST(DefeatE2E, TheTimerRunningOutInCoverLosesTheLevelAsTimeOut) {
    RunFolder f("timeout");
    std::vector<json> script{
        {{"at", 30.0}, {"key", "D"}, {"action", "tap"}},
        {{"at", 30.5}, {"dump", "Player"}},
        {{"at", 60.0}, {"dump", "Timer"}},
        {{"at", 60.0}, {"dump", "TimeText"}},
        {{"at", 119.5}, {"dump", "Timer"}},
        {{"at", 119.5}, {"dump", "TimeText"}},
        {{"at", 120.6}, {"dump", "Timer"}},
        {{"at", 120.6}, {"dump", "TimeText"}},
        {{"at", 120.6}, {"dump", "HUD"}},
        {{"at", 122.8}, {"dump", "Results/Defeat"}},
        {{"at", 122.8}, {"dump", "Results/Defeat/Revive"}},
        {{"at", 123.0}, {"click", "Revive_Btn"}},
        {{"at", 123.3}, {"dump", "Timer"}},
        {{"at", 123.3}, {"dump", "Results"}},
        {{"at", 123.4}, {"quit", true}},
    };
    WriteScript(f.path() / "script.jsonl", script);
    std::vector<std::string> args = DevArgs(f, 124 * 30);
    args.insert(args.end(), {"--fps", "30"});

    GameRun run = RunGame(args, f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    const int start = FirstIndex(run, [](const json& r) { return IsAnalytics(r, "event", "level_start"); });
    const int ranOut = FirstIndex(run, [](const json& r) { return IsLog(r, "Time has run out!"); });
    ASSERT_GE(start, 0);
    ASSERT_GE(ranOut, 0) << "the time never ran out";
    const int fail = FailIndex(run, 1);
    ExpectFailRowAt(run, fail, 1);
    EXPECT_GT(fail, ranOut);
    EXPECT_EQ(run.trace[static_cast<size_t>(fail)]["frame"], run.trace[static_cast<size_t>(ranOut)]["frame"]);
    EXPECT_EQ(FailIndex(run, 1, fail + 1), -1);
    // The timer starts with the level and ends it on the frame after it reached zero.
    const double elapsed = run.trace[static_cast<size_t>(ranOut)]["time"].get<double>() -
                           run.trace[static_cast<size_t>(start)]["time"].get<double>();
    EXPECT_NEAR(elapsed, 120.0, 2.0 / 30);
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 0) << "the development kill does nothing in cover";

    auto player = Dumps(run, "Player");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(Field(player[0], "PlayerMovement", "totalHealth"), 4500);

    auto timers = Dumps(run, "Timer");
    ASSERT_EQ(timers.size(), 4u);
    // The clock's label, in the timer panel at the top.
    auto labels = Dumps(run, "TimeText");
    ASSERT_EQ(labels.size(), 3u);
    auto label = [&labels, &timers](const json& timer) {
        for (size_t k = 0; k < labels.size(); ++k)
            if (&timer == &timers[k]) return Field(labels[k], "Text", "text");
        return json();
    };
    EXPECT_EQ(label(timers[0]), json("01:01"));
    EXPECT_EQ(Field(timers[0], "TimeCounter", "timerIsRunning"), true);
    EXPECT_EQ(label(timers[1]), json("00:01"));
    EXPECT_EQ(label(timers[2]), json("00:00"));
    EXPECT_EQ(Field(timers[2], "TimeCounter", "timeRemaining"), -1.0);
    EXPECT_EQ(Field(timers[2], "TimeCounter", "timerIsRunning"), false);
    EXPECT_EQ(Field(timers[2], "TimeCounter", "totalTime"), 120.0);

    auto hud = Dumps(run, "HUD");
    ASSERT_EQ(hud.size(), 1u);
    EXPECT_EQ(Field(hud[0], "GamePlayPanel", "levelReason"), json("Time out"));
    EXPECT_EQ(Field(hud[0], "GamePlayPanel", "levelStat"), false);
    auto defeat = Dumps(run, "Results/Defeat");
    auto revive = Dumps(run, "Results/Defeat/Revive");
    ASSERT_EQ(defeat.size(), 1u);
    ASSERT_EQ(revive.size(), 1u);
    EXPECT_TRUE(Active(defeat[0]));
    EXPECT_TRUE(Active(revive[0]));

    EXPECT_EQ(CountIf(run, [](const json& r) { return IsAnalytics(r, "progression", "Revive"); }), 1);
    EXPECT_EQ(Field(timers[3], "TimeCounter", "timerIsRunning"), true);
    EXPECT_EQ(Field(timers[3], "TimeCounter", "totalTime"), 300.0);
    EXPECT_GT(Field(timers[3], "TimeCounter", "timeRemaining").get<float>(), 299.6f);
    auto results = Dumps(run, "Results");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(Active(results[0]));

    EXPECT_EQ(run.LastSetting("Level"), 1);
    EXPECT_EQ(CountIf(run, [](const json& r) { return r["kind"] == "setting" && r.value("key", "") == "Level"; }), 1)
        << "only the first launch's default";
}

}  // namespace
}  // namespace parapet::test
