#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/PointerScript.h"

namespace parapet::test {
namespace {

// The air-strike control, left of the reload control at the bottom right, in layout units.
constexpr Point kAirStrike{1335, 965};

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
    const int shown = FirstIndex(run, [](const json& r) { return r["kind"] == "dump" && r["object"] == "AirStrike_Btn"; });
    ASSERT_GE(shown, 0);
    const json rect = run.trace[static_cast<size_t>(shown)]["rect"];
    ASSERT_TRUE(rect.is_object()) << "the control is not on screen";
    const double x = kAirStrike.x / kUnitsX, y = kAirStrike.y / kUnitsY;
    EXPECT_GT(x, rect["x"].get<double>());
    EXPECT_LT(x, rect["x"].get<double>() + rect["width"].get<double>());
    EXPECT_GT(y, rect["y"].get<double>());
    EXPECT_LT(y, rect["y"].get<double>() + rect["height"].get<double>());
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

}  // namespace
}  // namespace parapet::test
