#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"

namespace parapet::test {
namespace {

// Level 3's player steps out with the fire control and presses D. Only a run with --dev kills
// him; in a player's run the stray key press does nothing.
TEST(DevModeE2E, TheDevelopmentKeysWorkOnlyWithDev) {
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "with --dev" : "without --dev");
        RunFolder f(dev ? "dev-keys" : "player-keys");
        SeedStore(f, {{"Level", 3}});
        std::vector<json> script;
        script.push_back({{"at", 1.1}, {"click", "Fire_Btn"}});
        script.push_back({{"at", 1.2}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
        script.push_back({{"at", 1.7}, {"key", "D"}, {"action", "tap"}});
        script.push_back({{"at", 1.9}, {"pointer", "up"}});
        script.push_back({{"at", 2.2}, {"dump", "Player"}});
        script.push_back({{"at", 2.2}, {"dump", "GamePlayPanel"}});
        script.push_back({{"at", 2.3}, {"quit", true}});
        WriteScript(f.path() / "script.jsonl", script);

        GameRun run = RunGame(dev ? DevArgs(f, 200) : Args(f, 200), f.path() / "trace.jsonl");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(CountSounds(run, "SoldierDeath"), dev ? 1 : 0);
        const int fail = FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelFail", 3); });
        EXPECT_EQ(fail >= 0, dev);
        auto players = Dumps(run, "Player");
        ASSERT_EQ(players.size(), 1u);
        const int health = Field(players[0], "PlayerMovement", "totalHealth").get<int>();
        if (dev)
            EXPECT_LE(health, 0);
        else
            EXPECT_GT(health, 0);
        // A dump by component type: the object that holds the battle's panel.
        auto panels = Dumps(run, "GamePlayPanel");
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_TRUE(Component(panels[0], "GamePlayPanel").is_object());
        EXPECT_EQ(Field(panels[0], "GamePlayPanel", "levelReason"), dev ? "EnemyDead" : "");
    }
}

}  // namespace
}  // namespace parapet::test
