// A player with a mouse: every action below is a press, a drag or a release at a screen point,
// taken through the same hit testing as the mouse. Nothing is clicked by name and no aim is set.
#include <gtest/gtest.h>

#include "e2e/BattleScript.h"
#include "e2e/PointerScript.h"

namespace parapet::test {
namespace {

bool LevelWon(const json& r) { return IsLevelEnd(r, "LevelComplete", 1); }
bool SceneLoaded(const json& r, int index) { return r["kind"] == "scene" && r["index"] == index; }

TEST(PointerPlayE2E, LevelOneIsWonByHoldingAndDraggingAndItsBonusIsPaidOnce) {
    RunFolder f("pointer-win");
    std::vector<json> script;
    // Before 1.5 s the loading screen of a first launch still covers the battle.
    const double end = WinLevelOne(script, 2.0);
    const double results = end + 12;
    for (const char* o : {"Results/Win/Stats/Kills", "Results/Win/StarBanner", "GameManager"})
        script.push_back({{"at", results}, {"dump", o}});
    // The bonus control is pressed twice: it pays once and is then disabled.
    Press(script, results + 0.5, kClaimBonus);
    Press(script, results + 0.8, kClaimBonus);
    script.push_back({{"at", results + 0.9}, {"dump", "Results"}});
    Press(script, results + 4.0, kContinue);
    script.push_back({{"at", results + 8}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, static_cast<int>((results + 30) * 60)), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const int won = FirstIndex(run, LevelWon);
    ASSERT_GE(won, 0) << "the three soldiers did not fall";
    EXPECT_GE(FirstIndex(run, [](const json& r) { return SceneLoaded(r, 3); }, won), 0)
        << "CONTINUE did not open level 2";
    EXPECT_EQ(run.LastSetting("Level"), 2);

    auto kills = Dumps(run, "Results/Win/Stats/Kills");
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(Field(kills[0], "Text", "text"), json("KILLS : 3"));
    auto stars = Dumps(run, "Results/Win/StarBanner");
    ASSERT_EQ(stars.size(), 1u);
    int shown = 0;
    for (const json& child : stars[0]["children"])
        if (child["name"].get<std::string>().rfind("Star", 0) == 0 && child["active"] == true) ++shown;
    EXPECT_GE(shown, 1);
    EXPECT_EQ(run.LastSetting("star"), shown);

    const int levelCoins = Field(Dumps(run, "GameManager").at(0), "GameManager", "curLevelCoinCount").get<int>();
    EXPECT_EQ(levelCoins, 3 * 4);
    const int multiplier = Field(Dumps(run, "Results").at(0), "GameOver", "muiltipler").get<int>();
    EXPECT_GE(multiplier, 2);
    EXPECT_EQ(run.LastSetting("coin"), 500 + levelCoins + levelCoins * multiplier) << "the bonus is paid once";
}

// Left alone, level 1 runs out of time. REVIVE gives 300 s more and the level is then won by hand;
// NEXT and CONTINUE lead on to level 2.
TEST(PointerPlayE2E, ATimeOutIsRevivedByItsControlAndTheLevelIsThenWon) {
    RunFolder f("pointer-revive");
    std::vector<json> script;
    constexpr double kOffer = 123.0;  // 120 s, then one second to the defeat screen and half to the offer
    script.push_back({{"at", kOffer - 0.2}, {"dump", "Results/Defeat/DefeatStats/Reason"}});
    Press(script, kOffer, kRevive);
    const double end = WinLevelOne(script, kOffer + 1.0);
    script.push_back({{"at", end + 12}, {"dump", "Timer"}});
    Press(script, end + 12.5, kStatNext);
    Press(script, end + 16.0, kContinue);
    script.push_back({{"at", end + 18}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    std::vector<std::string> args = Args(f, static_cast<int>((end + 40) * 30));
    args.insert(args.end(), {"--fps", "30"});
    GameRun run = RunGame(args, f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const int lost = FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelFail", 1); });
    ASSERT_GE(lost, 0);
    auto reason = Dumps(run, "Results/Defeat/DefeatStats/Reason");
    ASSERT_EQ(reason.size(), 1u);
    EXPECT_EQ(Field(reason[0], "Text", "text"), json("TIME OUT"));
    const int revived = FirstIndex(run, [](const json& r) { return IsAnalytics(r, "progression", "Revive"); }, lost);
    ASSERT_GT(revived, lost) << "the REVIVE control was not reached";
    const int won = FirstIndex(run, LevelWon, revived);
    ASSERT_GT(won, revived) << "the level was not won after the revive";
    auto timer = Dumps(run, "Timer");
    ASSERT_EQ(timer.size(), 1u);
    EXPECT_EQ(Field(timer[0], "TimeCounter", "totalTime"), 300.0);
    EXPECT_GE(FirstIndex(run, [](const json& r) { return SceneLoaded(r, 3); }, won), 0)
        << "NEXT and CONTINUE did not open level 2";
}

// After a loss the RETRY control comes five seconds after the revive offer and starts the level again.
TEST(PointerPlayE2E, RetryAfterALossStartsTheLevelAgain) {
    RunFolder f("pointer-retry");
    std::vector<json> script;
    Press(script, 129.0, kRetry);
    script.push_back({{"at", 131.0}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);
    std::vector<std::string> args = Args(f, 131 * 30);
    args.insert(args.end(), {"--fps", "30"});

    GameRun run = RunGame(args, f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const int lost = FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelFail", 1); });
    ASSERT_GE(lost, 0);
    const int reloaded = FirstIndex(run, [](const json& r) { return SceneLoaded(r, 2); }, lost);
    ASSERT_GT(reloaded, lost) << "RETRY did not load level 1 again";
    EXPECT_GE(FirstIndex(run, [](const json& r) {
                  return IsAnalytics(r, "event", "level_start") && r["params"] == json{{"Level", "1"}};
              }, reloaded),
              0);
    EXPECT_EQ(run.LastSetting("Level"), 1) << "a loss keeps the stored level";
}

// The sound switch in the top right: one press stops the music, the next starts it again.
TEST(PointerPlayE2E, TheSoundSwitchStopsAndStartsTheMusic) {
    RunFolder f("pointer-sound");
    std::vector<json> script;
    const double times[] = {3.0, 3.5, 4.5, 5.0, 6.0, 6.5};
    for (double t : times) script.push_back({{"at", t}, {"dump", "Music"}});
    Press(script, 3.8, kSoundSwitch);
    Press(script, 5.5, kSoundSwitch);
    script.push_back({{"at", 6.6}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, 7 * 60, 1), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto music = Dumps(run, "Music");
    ASSERT_EQ(music.size(), 6u);
    auto at = [&music](size_t i) { return Field(music[i], "AudioSource", "time").get<double>(); };
    EXPECT_GT(at(1), at(0) + 0.4) << "the music plays at the start";
    EXPECT_EQ(at(3), at(2)) << "the first press stops it";
    EXPECT_GT(at(5), at(4) + 0.4) << "the second press starts it again";
    EXPECT_EQ(CountIf(run, [](const json& r) { return IsAnalytics(r, "event", "Mute"); }), 2);
}

// Level 7 with the grenade and the rocket owned: the power-up panel opens with the grenade in stock
// taken. A press on its tile leaves it, a press on the rocket tile takes the rocket, and BUY under
// the rocket pays 20 coins for two rockets and starts the battle with the rocket's control.
TEST(PointerPlayE2E, ThePowerUpPanelTogglesItsChoicesAndABuyStartsTheBattle) {
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case c : {Case{100, true}, Case{19, false}}) {
        SCOPED_TRACE(c.coins);
        RunFolder f("pointer-powerup");
        SeedStore(f, {{"Level", 7}, {"Granade", 1}, {"RPG", 1}, {"GrenadeCount", 1}, {"coin", c.coins}});
        std::vector<json> script;
        script.push_back({{"at", 2.0}, {"dump", "SelGranade"}});
        Press(script, 2.2, Tile(0));
        Press(script, 2.6, Tile(1));
        script.push_back({{"at", 3.0}, {"dump", "HUD"}});
        Press(script, 3.2, Buy(1));
        for (const char* o : {"HUD", "Grenade_Btn", "RPG_Btn", "OutOfCoin", "GameManager"})
            script.push_back({{"at", 3.6}, {"dump", o}});
        script.push_back({{"at", 3.7}, {"quit", true}});
        WriteScript(f.path() / "script.jsonl", script);

        GameRun run = RunGame(Args(f, 4 * 60, 7), f.path() / "trace.jsonl");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        auto granade = Dumps(run, "SelGranade");
        ASSERT_EQ(granade.size(), 1u);
        EXPECT_EQ(Field(granade[0], "PowerUpSelection", "IsSelect"), true) << "the grenade in stock is taken";
        auto hud = Dumps(run, "HUD");
        ASSERT_EQ(hud.size(), 2u);
        EXPECT_EQ(Field(hud[0], "GamePlayPanel", "isGranade"), false) << "its tile leaves it";
        EXPECT_EQ(Field(hud[0], "GamePlayPanel", "isRPG"), true) << "the rocket tile takes the rocket";
        const bool started = Field(Dumps(run, "GameManager").at(0), "GameManager", "isGameIn") == true;
        EXPECT_EQ(started, c.bought);
        EXPECT_EQ(Active(Dumps(run, "OutOfCoin").at(0)), !c.bought);
        if (c.bought) {
            EXPECT_EQ(run.LastSetting("RPGCount"), 2);
            EXPECT_EQ(run.LastSetting("coin"), c.coins - 20);
            EXPECT_TRUE(Active(Dumps(run, "RPG_Btn").at(0)));
            EXPECT_FALSE(Active(Dumps(run, "Grenade_Btn").at(0)));
            EXPECT_EQ(CountIf(run, [](const json& r) { return IsAnalytics(r, "event", "GP_Purchase_RPG"); }), 1);
        } else {
            EXPECT_EQ(run.LastSetting("RPGCount"), 0) << "the stock stays as it was";
            EXPECT_EQ(run.LastSetting("coin"), json());
        }
    }
}

}  // namespace
}  // namespace parapet::test
