#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "e2e/BattleScript.h"

namespace parapet::test {
namespace {

/// Trace indices of the dumps of `object`, in trace order.
std::vector<int> DumpIndices(const GameRun& run, const std::string& object) {
    std::vector<int> out;
    for (size_t i = 0; i < run.trace.size(); ++i)
        if (run.trace[i]["kind"] == "dump" && run.trace[i]["object"] == object) out.push_back(static_cast<int>(i));
    return out;
}

float Distance(const json& a, const json& b) {
    const float dx = a[0].get<float>() - b[0].get<float>();
    const float dy = a[1].get<float>() - b[1].get<float>();
    const float dz = a[2].get<float>() - b[2].get<float>();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Drags of the screen turn the aim by 0.1 degree per pixel (the rig's mouse speed), on a screen
// 720 pixels high.
constexpr double kPixelsPerDegree = 10;
constexpr double kScreenHeight = 720;

/// Takes the special weapon behind `button` at `t`; once the camera has reached the fire view the
/// player holds the screen with the aim on `target`, drags the aim up by `raise` degrees and lets
/// go, which throws the grenade or launches the rocket. Returns the time of the release.
double TakeAimAndRelease(std::vector<json>& script, double t, const std::string& button, const std::string& target,
                         double raise) {
    script.push_back({{"at", t}, {"click", button}});
    script.push_back({{"at", t + 0.7}, {"aim", target}});
    script.push_back({{"at", t + 0.75}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
    // A patrolling soldier walks out of the crosshair: the aim follows him until the raise.
    if (raise == 0) KeepAiming(script, target, t + 0.8, t + 1.4);
    if (raise != 0)
        script.push_back({{"at", t + 0.8}, {"pointer", "move"}, {"x", 0.5}, {"y", 0.5 - raise * kPixelsPerDegree / kScreenHeight}});
    // The smoothed aim settles over the frames the screen stays held.
    const double release = t + 1.4;
    script.push_back({{"at", release}, {"pointer", "up"}});
    return release;
}

void ExpectCleanExit(const GameRun& run) {
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");
}

// Level 7's first wave: the rifle takes Soldier_0, then a grenade thrown among Soldier_1 and
// Soldier_2 makes the wave's last kills while the throw is still going on. The wave end waits for
// the throw: the camera first returns to cover, and only then the wave changes and the second wave
// is called in.
TEST(SupportWeaponsE2E, AGrenadeMakingTheWavesLastKillsEndsTheWaveOnlyAfterTheThrow) {
    RunFolder f("grenade");
    SeedStore(f, {{"Granade", 1}, {"GrenadeCount", 3}});
    std::vector<json> script;
    // The owned grenade opens the power-up choice; its continue control starts the battle.
    script.push_back({{"at", 1.0}, {"click", "Continue_Btn"}});
    const double t = Fight(script, 1.5, {"Soldier_0"});
    const double release = TakeAimAndRelease(script, t, "Grenade_Btn", "Soldier_1/Head", 10);
    // The grenade flies for less than the second after which the throw ends; the wave end follows
    // half a second after that.
    for (double dt : {0.95, 1.3, 1.7}) script.push_back({{"at", release + dt}, {"dump", "GameManager"}});
    for (const char* soldier : {"Soldier_1", "Soldier_2"}) script.push_back({{"at", release + 1.0}, {"dump", soldier}});
    for (double dt : {1.7, 2.7}) script.push_back({{"at", release + dt}, {"dump", "WaveTwo"}});
    script.push_back({{"at", release + 3.0}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, static_cast<int>((release + 10) * 60), 7), f.path() / "trace.jsonl");
    ExpectCleanExit(run);

    const int thrown = FirstIndex(run, [](const json& r) { return IsAnalytics(r, "event", "GrenadeFire"); });
    ASSERT_GE(thrown, 0) << "the grenade button did not reach the battle controller";
    EXPECT_EQ(run.LastSetting("GrenadeCount"), 2);
    const int blast = FirstIndex(run, [](const json& r) { return IsSound(r, "Blast"); }, thrown);
    ASSERT_GE(blast, 0) << "no grenade went off";
    int deathsBefore = 0, deathsAfter = 0;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (!IsSound(run.trace[i], "SoldierDeath")) continue;
        if (static_cast<int>(i) < blast)
            ++deathsBefore;
        else
            ++deathsAfter;
    }
    EXPECT_EQ(deathsBefore, 1) << "the rifle's kill";
    EXPECT_EQ(deathsAfter, 2) << "the grenade's kills";
    for (const char* soldier : {"Soldier_1", "Soldier_2"}) {
        const json health = Component(Dumps(run, soldier).at(0), "Health");
        ASSERT_TRUE(health.is_object()) << soldier;
        EXPECT_EQ(health["isDead"], true) << soldier;
        EXPECT_EQ(health["partName"], "Granade") << soldier;
    }
    EXPECT_EQ(run.LastSetting("coin"), 500 + 3 * 4) << "four coins a kill";

    const std::vector<int> at = DumpIndices(run, "GameManager");
    const std::vector<json> gm = Dumps(run, "GameManager");
    ASSERT_EQ(gm.size(), 3u);
    const json during = Component(gm[0], "GameManager");
    const json thrownBack = Component(gm[1], "GameManager");
    const json after = Component(gm[2], "GameManager");
    EXPECT_LT(blast, at[0]) << "the grenade was meant to go off before the throw ends";
    // The wave's kill count is reached while the grenade is still in use: the wave is only marked.
    EXPECT_EQ(during["currMissionKill"], WaveSizes(7).at(0));
    EXPECT_EQ(during["isGranade"], true);
    EXPECT_EQ(during["isWaveOver"], true);
    EXPECT_EQ(during["waveIndex"], 0);
    EXPECT_EQ(during["isTransition"], false);
    // The throw is over and the camera is on its way back to cover; the wave still has not ended.
    EXPECT_EQ(thrownBack["isGranade"], false);
    EXPECT_EQ(thrownBack["waveIndex"], 0);
    EXPECT_EQ(thrownBack["isTransition"], false);
    // The fire control comes back when the camera is in cover again, before the wave changes.
    const int inCover = FirstIndex(run, [](const json& r) { return IsAnalytics(r, "event", "Fire"); }, at[1]);
    EXPECT_GT(inCover, at[1]);
    EXPECT_LT(inCover, at[2]) << "the wave ended before the camera was back in cover";
    EXPECT_EQ(after["waveIndex"], 1);
    EXPECT_EQ(after["isTransition"], true);
    const std::vector<json> two = Dumps(run, "WaveTwo");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]["active"], false) << "the next wave is called in a second after the wave end";
    EXPECT_EQ(two[1]["active"], true);
}

// Level 3's first wave stands around two drums: the shot drum's blast kills Soldier_0 and sets off
// the second drum, whose blast kills Soldier_1, who stands beyond the first blast. Soldier_2, away
// from both, is untouched, and the drums are no kills.
TEST(SupportWeaponsE2E, AShotDrumSetsOffTheNextDrumAndTheirBlastsKillTheSoldiersAroundThem) {
    RunFolder f("drums");
    std::vector<json> script;
    // The drum's body is hit until it bursts, a few rifle shots.
    HoldFire(script, 1.1, 3.1);
    KeepAiming(script, "Drum_0/Body", 1.2, 3.1);
    for (const char* o : {"Soldier_0", "Soldier_1", "Soldier_2", "Drum_0", "Drum_1", "GameManager"})
        script.push_back({{"at", 3.6}, {"dump", o}});
    script.push_back({{"at", 3.7}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, 600, 3), f.path() / "trace.jsonl");
    ExpectCleanExit(run);

    std::vector<int> blasts, deaths;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (IsSound(run.trace[i], "Blast")) blasts.push_back(static_cast<int>(i));
        if (IsSound(run.trace[i], "SoldierDeath")) deaths.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(blasts.size(), 2u) << "both drums go off";
    ASSERT_EQ(deaths.size(), 2u);
    EXPECT_EQ(run.trace[static_cast<size_t>(blasts[0])]["frame"], run.trace[static_cast<size_t>(blasts[1])]["frame"])
        << "the second drum goes off in the first one's blast";
    for (size_t k = 0; k < deaths.size(); ++k) EXPECT_LT(blasts[k], deaths[k]) << "kill " << k << " follows a blast";

    auto health = [&](const char* o) { return Component(Dumps(run, o).at(0), "Health"); };
    const json s0 = health("Soldier_0"), s1 = health("Soldier_1"), s2 = health("Soldier_2");
    const json d0 = health("Drum_0"), d1 = health("Drum_1");
    ASSERT_TRUE(s0.is_object() && s1.is_object() && s2.is_object() && d0.is_object() && d1.is_object());
    EXPECT_EQ(d0["isDead"], true);
    EXPECT_EQ(d1["isDead"], true);
    EXPECT_EQ(d1["partName"], "Granade") << "the second drum was set off by the blast, not shot";
    EXPECT_EQ(s0["isDead"], true);
    EXPECT_EQ(s1["isDead"], true);
    EXPECT_EQ(s2["isDead"], false);
    EXPECT_EQ(s2["currHealth"], s2["totalHealth"]) << "Soldier_2 stands beyond both blasts";
    // A blast takes 1000: Soldier_0 stood in both, Soldier_1 only in the second drum's.
    EXPECT_EQ(s0["currHealth"].get<int>(), s0["totalHealth"].get<int>() - 2000);
    EXPECT_EQ(s1["currHealth"].get<int>(), s1["totalHealth"].get<int>() - 1000);

    const json gm = Component(Dumps(run, "GameManager").at(0), "GameManager");
    EXPECT_EQ(gm["killCount"], 2) << "drums are no kills";
    EXPECT_EQ(gm["waveIndex"], 0) << "the wave goes on with Soldier_2";
    EXPECT_EQ(gm["curLevelCoinCount"], 2 * 4);
    EXPECT_EQ(run.LastSetting("coin"), 500 + 2 * 4);
}

// Level 7's first wave: a rocket aimed at Soldier_0's head kills him and Soldier_1 beside him, one
// rocket's damage each, and spares Soldier_2 and the drum, which stand beyond its blast.
TEST(SupportWeaponsE2E, ARocketKillsTheSoldiersWithinItsBlastAndSparesThoseBeyond) {
    RunFolder f("rocket");
    SeedStore(f, {{"RPG", 1}, {"RPGCount", 2}});
    std::vector<json> script;
    script.push_back({{"at", 1.0}, {"click", "Continue_Btn"}});
    const double release = TakeAimAndRelease(script, 1.5, "RPG_Btn", "Soldier_0/Head", 0);
    for (const char* o : {"Missile", "Soldier_0", "Soldier_1", "Soldier_2", "Drum_0"})
        script.push_back({{"at", release + 0.5}, {"dump", o}});
    // The launcher is put away a second after the launch.
    script.push_back({{"at", release + 1.3}, {"dump", "GameManager"}});
    script.push_back({{"at", release + 1.4}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, static_cast<int>((release + 6) * 60), 7), f.path() / "trace.jsonl");
    ExpectCleanExit(run);

    EXPECT_EQ(run.LastSetting("RPGCount"), 1);
    const int launch = FirstIndex(run, [](const json& r) { return IsSound(r, "RocketLaunch"); });
    ASSERT_GE(launch, 0) << "the rocket button did not reach the launcher";
    const int blast = FirstIndex(run, [](const json& r) { return IsSound(r, "Blast"); }, launch);
    ASSERT_GE(blast, 0) << "the rocket did not go off";
    EXPECT_EQ(CountSounds(run, "Blast"), 1) << "no drum was set off";
    EXPECT_GT(FirstIndex(run, [](const json& r) { return IsSound(r, "SoldierDeath"); }), blast);
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 2);

    const std::vector<json> missile = Dumps(run, "Missile");
    ASSERT_EQ(missile.size(), 1u);
    ASSERT_TRUE(missile[0].is_object()) << "the rocket is kept a while after its blast";
    const json rocket = Component(missile[0], "Missile");
    const float radius = rocket["impactRadious"].get<float>();
    const json& blastAt = missile[0]["position"];
    auto state = [&](const char* o) { return Dumps(run, o).at(0); };
    EXPECT_LT(Distance(blastAt, state("Soldier_0")["position"]), 2.0f) << "the rocket went off at the aimed soldier";
    for (const char* spared : {"Soldier_2", "Drum_0"}) {
        const json s = state(spared);
        EXPECT_GT(Distance(blastAt, s["position"]), radius) << spared;
        const json h = Component(s, "Health");
        EXPECT_EQ(h["isDead"], false) << spared;
        EXPECT_EQ(h["currHealth"], h["totalHealth"]) << spared;
    }
    for (const char* killed : {"Soldier_0", "Soldier_1"}) {
        const json h = Component(state(killed), "Health");
        EXPECT_EQ(h["isDead"], true) << killed;
        EXPECT_EQ(h["partName"], "RPG") << killed;
        // One rocket's damage: the blast struck each soldier once.
        EXPECT_EQ(h["currHealth"].get<int>(), h["totalHealth"].get<int>() - 500) << killed;
    }

    const json gm = Component(Dumps(run, "GameManager").at(0), "GameManager");
    EXPECT_EQ(gm["killCount"], 2);
    EXPECT_EQ(gm["isRPG"], false);
    EXPECT_EQ(gm["waveIndex"], 0) << "Soldier_2 keeps the wave going";
    EXPECT_EQ(gm["isWaveOver"], false);
    EXPECT_EQ(run.LastSetting("coin"), 500 + 2 * 4);
}

}  // namespace
}  // namespace parapet::test
