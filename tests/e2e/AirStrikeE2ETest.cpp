#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/PointerScript.h"
#include "game/enemies/AirCraftControllTest.h"

namespace parapet::test {
namespace {

// The air-strike control, left of the reload control at the bottom right, in layout units.
constexpr Point kAirStrike{1335, 965};

/// The first dump of `control` shows it on screen around `p`.
void ExpectPressLandsOn(const GameRun& run, const std::string& control, Point p) {
    const int shown = FirstIndex(run, [&control](const json& r) { return r["kind"] == "dump" && r["object"] == control; });
    ASSERT_GE(shown, 0) << control;
    const json rect = run.trace[static_cast<size_t>(shown)]["rect"];
    ASSERT_TRUE(rect.is_object()) << control << " is not on screen";
    const double x = p.x / kUnitsX, y = p.y / kUnitsY;
    EXPECT_GT(x, rect["x"].get<double>()) << control;
    EXPECT_LT(x, rect["x"].get<double>() + rect["width"].get<double>()) << control;
    EXPECT_GT(y, rect["y"].get<double>()) << control;
    EXPECT_LT(y, rect["y"].get<double>() + rect["height"].get<double>()) << control;
}

json BadgeText(const GameRun& run, size_t i) {
    const std::vector<json> badges = Dumps(run, "AirStrike_Btn/Count/Value");
    return i < badges.size() ? Field(badges[i], "Text", "text") : json();
}

// Level 2's first wave stands at its cover; the player presses the air-strike control and the
// jet's missiles bring all three soldiers down, after which the player may fire again.
TEST(AirStrikeE2E, TheStrikesControlPressedOnScreenKillsTheSoldiersAtTheirCover) {
    RunFolder f("air-strike");
    std::vector<json> script;
    script.push_back({{"at", 2.5}, {"dump", "AirStrike_Btn"}});
    script.push_back({{"at", 2.5}, {"dump", "AirStrike_Btn/Count/Value"}});
    Press(script, 3.0, kAirStrike);
    script.push_back({{"at", 3.5}, {"dump", "GameManager"}});
    script.push_back({{"at", 3.5}, {"dump", "AirStrike_Btn/Count/Value"}});
    for (const char* soldier : {"Soldier_0", "Soldier_1", "Soldier_2"}) script.push_back({{"at", 4.8}, {"dump", soldier}});
    script.push_back({{"at", 8.0}, {"dump", "GameManager"}});
    script.push_back({{"at", 8.5}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, 9 * 60, 2), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    // The control is shown where the press lands, with the level's two strikes on its badge.
    ExpectPressLandsOn(run, "AirStrike_Btn", kAirStrike);
    EXPECT_EQ(BadgeText(run, 0), "2");
    EXPECT_EQ(BadgeText(run, 1), "1");

    const std::vector<json> gm = Dumps(run, "GameManager");
    ASSERT_EQ(gm.size(), 2u);
    EXPECT_EQ(Field(gm[0], "GameManager", "isPlayerAirCraft"), true) << "the press did not reach the battle controller";
    EXPECT_EQ(Field(gm[0], "GameManager", "ReadyToSpecialWeapon"), true);
    EXPECT_EQ(Field(gm[1], "GameManager", "isPlayerAirCraft"), false);
    EXPECT_EQ(Field(gm[1], "GameManager", "ReadyToSpecialWeapon"), false) << "firing stays blocked after the strike";

    for (const char* soldier : {"Soldier_0", "Soldier_1", "Soldier_2"}) {
        const json health = Component(Dumps(run, soldier).at(0), "Health");
        ASSERT_TRUE(health.is_object()) << soldier;
        EXPECT_EQ(health["isDead"], true) << soldier;
        EXPECT_EQ(health["partName"], "Granade") << soldier;
    }
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 3);
    EXPECT_GE(CountSounds(run, "Blast"), 3);
}

// The rocket control, above the air-strike control, in layout units.
constexpr Point kRocket{1545, 785};

// Level 7's third wave: its second kill calls in the jet, which the player brings down with a
// rocket from the rocket control before the jet reaches the point where its missiles leave.
TEST(AirStrikeE2E, ARocketFromTheRocketControlDestroysTheHostileJetBeforeItFires) {
    RunFolder f("jet-rocket");
    SeedStore(f, {{"RPG", 1}, {"RPGCount", 2}});
    std::vector<json> script;
    // The owned rocket opens the power-up choice; its continue control starts the battle.
    script.push_back({{"at", 1.0}, {"click", "Continue_Btn"}});
    const double second = CallInLevelSevensJet(script);
    // Just after the second engagement, with the jet on its way in.
    const double press = second + 5.0;
    script.push_back({{"at", press - 0.1}, {"dump", "RPG_Btn"}});
    script.push_back({{"at", press - 0.1}, {"dump", "Jet_0"}});
    Press(script, press, kRocket);
    script.push_back({{"at", press + 0.7}, {"aim", "Jet_0/Model/Hull"}});
    script.push_back({{"at", press + 0.75}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
    KeepAiming(script, "Jet_0/Model/Hull", press + 0.8, press + 1.4);
    script.push_back({{"at", press + 1.4}, {"pointer", "up"}});
    script.push_back({{"at", press + 2.0}, {"dump", "Jet_0"}});
    // Past the time the jet would have fired.
    for (const char* o : {"GameManager", "Player"}) script.push_back({{"at", second + 14}, {"dump", o}});
    script.push_back({{"at", second + 14.1}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(DevArgs(f, static_cast<int>((second + 16) * 60), 7), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    ExpectPressLandsOn(run, "RPG_Btn", kRocket);

    const std::vector<json> jet = Dumps(run, "Jet_0");
    ASSERT_EQ(jet.size(), 2u);
    ASSERT_TRUE(Active(jet[0])) << "the wave's second kill calls the jet in";
    EXPECT_LT(Field(jet[0], "AirCraftControllTest", "positionIndex").get<int>(), AirCraftControllTest::kFirePoint);
    EXPECT_TRUE(jet[1].is_null()) << "the rocket did not bring the jet down";
    EXPECT_GE(CountSounds(run, "JetEngine"), 1) << "the jet is heard as it comes";
    EXPECT_EQ(run.LastSetting("RPGCount"), 1);
    EXPECT_EQ(CountSounds(run, "RocketLaunch"), 1) << "the player's rocket only: the jet never fired";

    const json gm = Component(Dumps(run, "GameManager").at(0), "GameManager");
    EXPECT_EQ(gm["killCount"], 3) << "two soldiers and the jet";
    EXPECT_EQ(gm["totalEnemyCount"], 10 + 1);
    EXPECT_EQ(gm["waveIndex"], 2) << "the wave goes on with its other two soldiers";
    EXPECT_GT(Field(Dumps(run, "Player").at(0), "PlayerMovement", "totalHealth").get<int>(), 0) << "the player stands";
}

// The same jet left alone while the player stands out of cover: at its fifth point its missiles
// go through him and the level is lost.
TEST(AirStrikeE2E, OutOfCoverTheHostileJetsMissilesFellThePlayer) {
    RunFolder f("jet-strike");
    std::vector<json> script;
    const double second = CallInLevelSevensJet(script);
    HoldFire(script, second + 7.5, second + 13);
    script.push_back({{"at", second + 13.5}, {"dump", "Player"}});
    script.push_back({{"at", second + 13.6}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(DevArgs(f, static_cast<int>((second + 15) * 60), 7), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const int salvo = FirstIndex(run, [](const json& r) { return IsSound(r, "RocketLaunch"); });
    ASSERT_GE(salvo, 0) << "the jet never fired";
    const int lost = FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelFail", 7); });
    EXPECT_GT(lost, salvo) << "the level is lost to the missiles";
    EXPECT_LT(Field(Dumps(run, "Player").at(0), "PlayerMovement", "totalHealth").get<int>(), 0);
}

}  // namespace
}  // namespace parapet::test
