#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BattleScript.h"

namespace parapet::test {
namespace {

const char* const kCamera = "CoverParent/EyeHeight/CoverDemmy/Camera";

int PlayerHealth(const json& state) { return Field(state, "PlayerMovement", "totalHealth").get<int>(); }
bool InCover(const json& state) { return Field(state, "CameraController", "IsPlayerCover").get<bool>(); }

// Level 3's flame thrower walks to its spot and burns from there. The player waits in cover
// through the first ticks, then steps out with the aim on empty ground (no shot, so the soldiers
// stay on patrol and only the flames can hurt him).
TEST(FlamesAndFlyersE2E, AFlameThrowersBurstHurtsThePlayerOutOfCoverAndNotInCover) {
    constexpr double kInCover = 10.0;
    constexpr double kOut = 14.0;
    RunFolder f("flames");
    std::vector<json> script;
    for (double t : {kInCover - 0.05, kOut}) {
        script.push_back({{"at", t}, {"dump", "Player"}});
        script.push_back({{"at", t}, {"dump", kCamera}});
        script.push_back({{"at", t}, {"dump", "FlameThrower_0"}});
        script.push_back({{"at", t}, {"dump", "Soldier_0"}});
    }
    script.push_back({{"at", kInCover}, {"click", "Fire_Btn"}});
    script.push_back({{"at", kInCover + 0.12}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
    for (int k = 1; kInCover + 0.12 + k * 0.1 < kOut + 0.5; ++k)
        script.push_back({{"at", kInCover + 0.12 + k * 0.1}, {"pointer", "move"}, {"x", 0.5}, {"y", 0.95}});
    script.push_back({{"at", kOut + 0.6}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);
    const GameRun run = RunGame(Args(f, static_cast<int>((kOut + 2) * 60), 3), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const std::vector<json> player = Dumps(run, "Player");
    const std::vector<json> camera = Dumps(run, kCamera);
    const std::vector<json> thrower = Dumps(run, "FlameThrower_0");
    const std::vector<json> soldier = Dumps(run, "Soldier_0");
    ASSERT_EQ(player.size(), 2u);
    ASSERT_EQ(thrower.size(), 2u);

    EXPECT_EQ(Field(thrower[0], "FlameThrower", "stateIndex"), 1) << "at the end of its path";
    EXPECT_EQ(Field(thrower[0], "FlameThrower", "IsFire"), true) << "burning";
    EXPECT_TRUE(InCover(camera[0]));
    EXPECT_EQ(PlayerHealth(player[0]), 4500) << "in cover the ticks deal nothing";

    EXPECT_FALSE(InCover(camera[1]));
    EXPECT_EQ(Field(thrower[1], "FlameThrower", "IsFire"), true) << "the same burst";
    const int lost = 4500 - PlayerHealth(player[1]);
    EXPECT_GE(lost, 50) << "about seven ticks out of cover";
    EXPECT_LE(lost, 80);
    EXPECT_EQ(lost % 10, 0) << "ten a tick";
    EXPECT_EQ(Field(soldier[1], "EnemyControll", "currState"), 1) << "the soldiers never woke up to fire";
    EXPECT_EQ(CountSounds(run, "FlameRoar"), 1) << "the burst roars from its start";
}

// Level 4's drones wait switched off until the second kill of the first wave, then fly their
// paths and fire at the player's spots; shot, each wreck falls to the ground and its engine stops.
TEST(FlamesAndFlyersE2E, DronesArriveAtAWavesSecondKillFireAndFallWhenShot) {
    RunFolder f("flyers");
    std::vector<json> script;
    double t = Fight(script, 1.1, Soldiers(0, 1));
    script.push_back({{"at", t}, {"dump", "Drone_0"}});
    t = Fight(script, t + 0.05, Soldiers(1, 2));
    const double arrived = t;
    script.push_back({{"at", arrived}, {"dump", "Drone_0"}});
    script.push_back({{"at", arrived + 3}, {"dump", "DroneBullets"}});
    const std::vector<Target> flyers = WaveTargets(4)[0];
    ASSERT_GE(flyers.size(), 4u);
    ASSERT_EQ(flyers[2].aim, "Drone_0/Model/Hull");
    ASSERT_EQ(flyers[3].aim, "Drone_1/Model/Hull");
    t = Fight(script, arrived + 3.05, {flyers[2], flyers[3]});
    // At the end of the last hold and a second later: the wreck is removed a few seconds after it fell.
    script.push_back({{"at", t - 1.5}, {"dump", "Drone_1"}});
    script.push_back({{"at", t - 0.5}, {"dump", "Drone_1"}});
    script.push_back({{"at", t + 0.5}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);
    const GameRun run = RunGame(Args(f, static_cast<int>((t + 2) * 60), 4), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const std::vector<json> drone0 = Dumps(run, "Drone_0");
    ASSERT_EQ(drone0.size(), 2u);
    EXPECT_FALSE(Active(drone0[0])) << "not after the first kill";
    EXPECT_TRUE(Active(drone0[1])) << "after the second";

    auto death = [](const json& r) { return IsSound(r, "SoldierDeath"); };
    const int firstKill = FirstIndex(run, death);
    const int secondKill = FirstIndex(run, death, firstKill + 1);
    const int engine = FirstIndex(run, [](const json& r) { return IsSound(r, "DroneEngine"); });
    ASSERT_GE(firstKill, 0);
    ASSERT_GT(secondKill, firstKill);
    EXPECT_GT(engine, secondKill) << "the engines start when the drones arrive";

    const std::vector<json> pool = Dumps(run, "DroneBullets");
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_GE(pool[0].value("children", json::array()).size(), 8u) << "a volley from two muzzles, four shots";

    const std::vector<json> drone1 = Dumps(run, "Drone_1");
    ASSERT_EQ(drone1.size(), 2u);
    EXPECT_EQ(Field(drone1[0], "Health", "isDead"), true);
    const json& wreck = drone1[1].is_object() ? drone1[1] : drone1[0];
    EXPECT_LT(wreck["position"][1].get<double>(), 0.5) << "the wreck has fallen";
    EXPECT_GE(FirstIndex(run, [](const json& r) { return IsSound(r, "Blast"); }, engine), 0) << "it blew up";
}

}  // namespace
}  // namespace parapet::test
