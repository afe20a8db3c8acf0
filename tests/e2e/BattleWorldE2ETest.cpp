#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"

// The battle world of the shipped level scenes as a player meets it: bodies, runs, the cover
// view, the player's fall and the soldiers' patrols.
namespace parapet::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

float Coord(const json& state, int axis) { return state["position"][axis].get<float>(); }

/// How far up an object's own up axis points (1 standing, 0 lying), from its dumped Euler angles.
float Uprightness(const json& state) {
    const double pitch = state["rotation"][0].get<double>() * kPi / 180;
    const double roll = state["rotation"][2].get<double>() * kPi / 180;
    return static_cast<float>(std::cos(pitch) * std::cos(roll));
}

void DumpEvery(std::vector<json>& script, const std::string& object, double from, double to, double every) {
    for (int k = 0; from + k * every < to; ++k) script.push_back({{"at", from + k * every}, {"dump", object}});
}

// A shot soldier falls over and lies on the ground until he is removed: his body neither stands on
// nor sinks through the floor. (The soldier's root only turns about the vertical, so the torso's
// place and tilt under it read as in the world.)
TEST(BattleWorldE2E, AShotSoldierFallsOverAndLiesOnTheGround) {
    RunFolder f("fallen");
    std::vector<json> script;
    const double end = Fight(script, 1.1, {"Soldier_0"});
    DumpEvery(script, "Soldier_0", 1.1, end, 0.1);
    DumpEvery(script, "Soldier_0/Body", 1.1, end, 0.1);
    WriteScript(f.path() / "script.jsonl", script);
    GameRun run = RunGame(Args(f, static_cast<int>((end + 1) * 60), 1), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const std::vector<json> soldier = Dumps(run, "Soldier_0");
    const std::vector<json> torso = Dumps(run, "Soldier_0/Body");
    ASSERT_EQ(soldier.size(), torso.size());
    std::vector<json> dead;
    for (size_t i = 0; i < soldier.size(); ++i)
        if (soldier[i].is_object() && Field(soldier[i], "Health", "isDead") == true) dead.push_back(torso[i]);
    ASSERT_GE(dead.size(), 20u) << "the soldier was not shot down, or was removed at once";
    // Two seconds after the fall (and until the body is removed) it lies flat on the floor.
    for (size_t i = 20; i < dead.size(); ++i) {
        const json& d = dead[i];
        EXPECT_LT(Uprightness(d), 0.35f) << "still on his feet " << i * 0.1 << " s after the kill";
        EXPECT_GT(Coord(d, 1), 0.05f) << "the body sank through the floor";
        EXPECT_LT(Coord(d, 1), 0.5f);
    }
}

// The run between two fire positions stays on the ground from start to end, and the player
// arrives at the second position standing on it.
TEST(BattleWorldE2E, ThePlayerRunsOnTheGroundToTheNextFirePosition) {
    RunFolder f("run");
    std::vector<json> script;
    const double end = Fight(script, 1.1, Soldiers(0, 3));
    DumpEvery(script, "Player", 1.1, end + 6, 0.05);
    script.push_back({{"at", end + 6}, {"dump", "CoverParent"}});
    WriteScript(f.path() / "script.jsonl", script);
    GameRun run = RunGame(Args(f, static_cast<int>((end + 7) * 60), 2), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const std::vector<json> player = Dumps(run, "Player");
    ASSERT_FALSE(player.empty());
    float farthest = 0;
    for (const json& p : player) {
        EXPECT_NEAR(Coord(p, 1), 0.0f, 0.02f) << "the player left the ground";
        farthest = std::max(farthest, std::hypot(Coord(p, 0), Coord(p, 2)));
    }
    const json& last = player.back();
    EXPECT_NEAR(Coord(last, 0), 8.0f, 0.6f) << "the run did not reach the second fire position";
    EXPECT_NEAR(Coord(last, 2), 10.0f, 0.6f);
    EXPECT_GT(farthest, 10.0f);
    // The camera rig's anchor stands on the new position, the eye height above it.
    const json rig = Dumps(run, "CoverParent").at(0);
    EXPECT_NEAR(Coord(rig, 0), 8.0f, 0.01f);
    EXPECT_NEAR(Coord(rig, 1), 0.0f, 0.01f);
}

// In cover, a drag that starts away from the fire control (here on the level panel at the top
// left, which takes the press) turns the view and the player's body with it, up to the cover's
// limit of 20 degrees; the player stays in cover.
TEST(BattleWorldE2E, DraggingInCoverTurnsTheView) {
    RunFolder f("coverdrag");
    std::vector<json> script;
    script.push_back({{"at", 1.7}, {"dump", "CoverDemmy"}});
    script.push_back({{"at", 1.8}, {"pointer", "down"}, {"x", 0.05}, {"y", 0.05}});
    for (int k = 1; k <= 10; ++k)
        script.push_back({{"at", 1.8 + k * 0.05}, {"pointer", "move"}, {"x", 0.05 + k * 0.01}, {"y", 0.05}});
    script.push_back({{"at", 2.4}, {"dump", "CoverDemmy"}});
    script.push_back({{"at", 2.4}, {"dump", "Player"}});
    script.push_back({{"at", 2.4}, {"dump", "GameManager"}});
    script.push_back({{"at", 2.45}, {"pointer", "up"}, {"x", 0.15}, {"y", 0.05}});
    WriteScript(f.path() / "script.jsonl", script);
    GameRun run = RunGame(Args(f, 150, 1), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const std::vector<json> pivot = Dumps(run, "CoverDemmy");
    ASSERT_EQ(pivot.size(), 2u);
    ASSERT_TRUE(pivot[0].is_object());
    const float before = pivot[0]["rotation"][1].get<float>();
    const float after = pivot[1]["rotation"][1].get<float>();
    EXPECT_NEAR(before, 0.0f, 0.01f);
    EXPECT_GT(after, 2.0f) << "a drag to the right turns the view to the right";
    EXPECT_LE(after, 20.0f + 1e-3f);
    const json player = Dumps(run, "Player").at(0);
    EXPECT_NEAR(player["rotation"][1].get<float>(), after, 0.01f) << "the body turns with the view";
    EXPECT_EQ(Field(Dumps(run, "GameManager").at(0), "GameManager", "PlayerHide"), true) << "still in cover";
}

// Killed out of cover, the player's body falls backwards and lies behind the cover, and the death
// camera, behind and above him, watches it; the standing figure is gone.
TEST(BattleWorldE2E, TheKilledPlayerFallsAndTheDeathCameraWatchesHim) {
    RunFolder f("playerfall");
    std::vector<json> script;
    script.push_back({{"at", 1.1}, {"click", "Fire_Btn"}});
    script.push_back({{"at", 1.2}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
    script.push_back({{"at", 1.7}, {"key", "D"}, {"action", "tap"}});
    script.push_back({{"at", 1.9}, {"pointer", "up"}, {"x", 0.5}, {"y", 0.5}});
    for (const char* o : {"Player/Ragdoll", "Player/Body", "DeathCamera"}) script.push_back({{"at", 4.0}, {"dump", o}});
    WriteScript(f.path() / "script.jsonl", script);
    GameRun run = RunGame(DevArgs(f, 260, 1), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(CountSounds(run, "SoldierDeath"), 1) << "the player did not die";

    const json body = Dumps(run, "Player/Ragdoll").at(0);
    ASSERT_TRUE(body.is_object()) << "the player has no body to fall";
    EXPECT_TRUE(Active(body));
    EXPECT_LT(Uprightness(body), 0.35f) << "the body did not fall over";
    EXPECT_GT(Coord(body, 1), 0.1f) << "the body sank into the floor";
    EXPECT_LT(Coord(body, 1), 0.45f);
    EXPECT_LT(Coord(body, 2), 0.2f) << "he falls backwards, away from the cover";
    EXPECT_FALSE(Active(Dumps(run, "Player/Body").at(0)));

    const json camera = Dumps(run, "DeathCamera").at(0);
    ASSERT_TRUE(camera.is_object()) << "no death camera in the level";
    EXPECT_TRUE(Active(camera));
    const json offset = Field(camera, "DeathCarmera", "Offset");
    // The camera is a child of the player, as the body is: their local places compare directly.
    for (int axis : {0, 1, 2})
        EXPECT_NEAR(Coord(camera, axis), Coord(body, axis) + offset[axis].get<float>(), 0.3f) << "axis " << axis;
}

// Once the player has fired, the soldiers' rounds are heard: their rifles play the gunshot, lower
// than the player's own.
TEST(BattleWorldE2E, TheSoldiersShotsAreHeard) {
    RunFolder f("enemyfire");
    std::vector<json> script;
    const double end = Fight(script, 1.1, {"Soldier_0"});
    WriteScript(f.path() / "script.jsonl", script);
    GameRun run = RunGame(Args(f, static_cast<int>((end + 3) * 60), 1), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const int enemyShots = CountIf(run, [](const json& r) { return IsSound(r, "Gunshot") && r["pitch"] < 0.9; });
    EXPECT_GE(enemyShots, 3) << "a round of three shots at least";
}

// Before the first shot each soldier walks his beat to and fro between two points; the first shot
// sends them to cover.
TEST(BattleWorldE2E, SoldiersPatrolToAndFroBetweenTheirPoints) {
    RunFolder f("patrol");
    std::vector<json> script;
    DumpEvery(script, "Soldier_0", 1.0, 7.0, 0.1);
    WriteScript(f.path() / "script.jsonl", script);
    GameRun run = RunGame(Args(f, 7 * 60, 1), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const std::vector<json> dumps = Dumps(run, "Soldier_0");
    ASSERT_GE(dumps.size(), 50u);
    float low = 1e9f, high = -1e9f;
    int turns = 0;
    float previousStep = 0;
    for (size_t i = 0; i < dumps.size(); ++i) {
        const float x = Coord(dumps[i], 0);
        low = std::min(low, x);
        high = std::max(high, x);
        EXPECT_NEAR(Coord(dumps[i], 2), 13.0f, 0.01f) << "the beat runs across the field";
        if (i == 0) continue;
        const float step = x - Coord(dumps[i - 1], 0);
        if (std::fabs(step) < 1e-4f) continue;
        if (previousStep != 0 && (step > 0) != (previousStep > 0)) ++turns;
        previousStep = step;
    }
    // A patrol point counts as reached half a unit short of it.
    EXPECT_GT(high - low, 1.2f) << "the soldier stands on one spot";
    EXPECT_GE(turns, 2) << "the soldier does not walk back and forth";
}

}  // namespace
}  // namespace parapet::test
