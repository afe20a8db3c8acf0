#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"

namespace parapet::test {
namespace {

// Level 2 with the drone power-up owned: the battle starts with the drone, and while the player
// never leaves cover the drone alone brings down the last soldier of the first wave.
TEST(PlayerDroneE2E, TheDronePowerUpKillsAnEnemyByItselfWhileThePlayerStaysInCover) {
    RunFolder f("player-drone");
    SeedStore(f, {{"Drone", 1}, {"DroneCount", 1}});
    std::vector<json> script;
    script.push_back({{"at", 1.0}, {"click", "Continue_Btn"}});
    for (double t : {3.0, 17.0}) {
        script.push_back({{"at", t}, {"dump", "Player"}});
        script.push_back({{"at", t}, {"dump", "PlayerDrone"}});
    }
    for (const char* soldier : {"Soldier_0", "Soldier_1", "Soldier_2"}) script.push_back({{"at", 17.0}, {"dump", soldier}});
    script.push_back({{"at", 17.5}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, 20 * 60, 2), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");

    EXPECT_EQ(run.LastSetting("DroneCount"), 0) << "the power-up is spent at the battle's start";
    const std::vector<json> drones = Dumps(run, "PlayerDrone");
    ASSERT_EQ(drones.size(), 2u);
    ASSERT_TRUE(Active(drones[0])) << "no drone came with the power-up";
    const json station = Field(drones[1], "PlayerDrone", "wayPoints");
    ASSERT_TRUE(station.is_array() && !station.empty());

    const json killed = Component(Dumps(run, "Soldier_2").at(0), "Health");
    ASSERT_TRUE(killed.is_object());
    EXPECT_EQ(killed["isDead"], true) << "the drone's target is the wave's last listed soldier";
    EXPECT_EQ(killed["partName"], "Body");
    for (const char* other : {"Soldier_0", "Soldier_1"})
        EXPECT_EQ(Field(Dumps(run, other).at(0), "Health", "isDead"), false) << other;
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 1);

    // The player never took the fire control: he is still in cover and unhurt by the soldiers.
    const std::vector<json> player = Dumps(run, "Player");
    EXPECT_EQ(Field(player.back(), "PlayerMovement", "totalHealth"), 4500);
    EXPECT_EQ(Field(player.back(), "PlayerMovement", "totalBullet"), Field(player.front(), "PlayerMovement", "totalBullet"))
        << "the player fired";
}

}  // namespace
}  // namespace parapet::test
