/*
 * Checks how the player takes damage, dies, comes back and runs to the next fire position. Angle
 * clamping is tried with plain numbers, and the other tests use a scene in which the camera holds
 * the cover flag and the manager holds the game and wave state. The player reads these, so the
 * tests set them before they act. Runs are either stepped by hand with RunStep, where exact
 * positions matter, or left to the world's clock, where the waits and the turning rate matter.
 */
#include "game/battle/PlayerMovement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathUtil.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/Bullet.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/hud/GamePlayPanel.h"

namespace parapet {
namespace {

using test::BattleFixture;

struct ClampCase {
    float angle, min, max, expected;
};

class ClampAngleTest : public ::testing::TestWithParam<ClampCase> {};

// The limits are moved to the turn nearest the angle, and the result stays on that turn. For 200
// with -20 to 20 the nearest turn is 360, giving limits 340 to 380, so the result is 340. For 370
// the same limits apply and it stays 370 rather than becoming 10.
TEST_P(ClampAngleTest, ComparesWithTheLimitsOnTheAnglesTurn) {
    const ClampCase c = GetParam();
    EXPECT_FLOAT_EQ(PlayerMovement::ClampAngle(c.angle, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampAngleTest,
                         ::testing::Values(ClampCase{350, -20, 20, 350}, ClampCase{30, -20, 20, 20},
                                           ClampCase{200, -20, 20, 340}, ClampCase{-30, -20, 20, -20},
                                           ClampCase{370, -20, 20, 370}, ClampCase{12, -5, 10, 10},
                                           ClampCase{355, -5, 10, 355}, ClampCase{100, 70, 110, 100}));

class PlayerTest : public BattleFixture {
protected:
    // The camera is needed because its cover flag decides whether a hit counts, and the collider
    // gives a flying round something to touch.
    void BuildPlayer() {
        Build(R"(
            {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
            {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1, 1, 1]}]},
            {"name": "Camera", "components": [{"type": "CameraController"}]},
            {"name": "Player", "tag": "Player", "components": [{"type": "PlayerMovement"},
                {"type": "BoxCollider", "size": [1, 2, 1]}]})");
        w.Step(1);
        gm()->isGameIn = true;
    }
};

TEST_F(PlayerTest, DamageCountsOnlyOutOfCoverAndTheFourHundredFiftyFirstRifleHitKills) {
    BuildPlayer();
    ASSERT_TRUE(cam()->IsPlayerCover);
    // 600 hits of 10 make 6000, more than the full 4500, so any hit that counted in cover would
    // show.
    for (int i = 0; i < 600; ++i) player()->ImpactHealth(10, Vec3(0));
    EXPECT_EQ(player()->totalHealth, 4500) << "the player cannot be hurt in cover";

    cam()->IsPlayerCover = false;
    // 450 hits of 10 use up exactly 4500. Death needs a value below zero, so the player is still
    // in the game at 0 and falls with the next hit, at -10.
    for (int i = 0; i < 450; ++i) player()->ImpactHealth(10, Vec3(0));
    EXPECT_EQ(player()->totalHealth, 0);
    EXPECT_TRUE(gm()->isGameIn) << "0 is still alive";
    EXPECT_EQ(panel()->levelReason, "");

    player()->ImpactHealth(10, Vec3(0));
    EXPECT_EQ(player()->totalHealth, -10);
    EXPECT_FALSE(gm()->isGameIn);
    EXPECT_EQ(panel()->levelReason, "EnemyDead");
    EXPECT_FALSE(panel()->levelStat);

    // Further hits on the fallen player change nothing: no second death, no second level end.
    panel()->levelReason = "";
    player()->ImpactHealth(10000, Vec3(0));
    EXPECT_EQ(player()->totalHealth, -10);
    EXPECT_EQ(panel()->levelReason, "");

    // The call goes to the camera but restores the player too: full health and cover. The hit
    // after it therefore has no effect, although the same hit counted before.
    cam()->Revive();
    EXPECT_EQ(player()->totalHealth, 4500);
    EXPECT_EQ(player()->startHealth, 4500);
    EXPECT_TRUE(cam()->IsPlayerCover) << "the revived player is back in cover";
    player()->ImpactHealth(10, Vec3(0));
    EXPECT_EQ(player()->totalHealth, 4500);
}

TEST_F(PlayerTest, TheDevelopmentKeyDKillsOnlyOutOfCoverAndOnlyInDevMode) {
    BuildPlayer();
    cam()->IsPlayerCover = false;
    // The key is pressed three times, with one condition changed at a time: no dev mode, dev mode
    // in cover, dev mode out of cover. The release and step between them make each a new press.
    input->InjectKey("D", true);
    w.Step(1);
    EXPECT_EQ(player()->totalHealth, 4500) << "a player's stray key press does nothing";
    input->InjectKey("D", false);
    w.Step(1);
    platform.outside().device.SetDevMode(true);
    cam()->IsPlayerCover = true;
    input->InjectKey("D", true);
    w.Step(1);
    EXPECT_EQ(player()->totalHealth, 4500);
    input->InjectKey("D", false);
    w.Step(1);
    cam()->IsPlayerCover = false;
    input->InjectKey("D", true);
    w.Step(1);
    EXPECT_LT(player()->totalHealth, 0);
    EXPECT_EQ(panel()->levelReason, "EnemyDead");
}

// Runs along one waypoint list; the player starts at the origin facing +z.
class RunTest : public BattleFixture {
protected:
    // The argument is a piece of JSON, the fields of waypoint W without the outer braces, since
    // the closing brace is added here.
    void BuildRun(const char* waypoint) {
        Build(std::string(R"(
            {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1, 1, 1]}]},
            {"name": "Camera", "components": [{"type": "CameraController"}]},
            {"name": "Player", "components": [{"type": "PlayerMovement", "wave2Waypoint": ["#w"],
                "wave2MinY": 60, "wave2MaxY": 120}]},
            {"id": "w", "name": "W", )") + waypoint + "}");
        w.Step(1);
        // Index 1 means the second wave, which selects wave2Waypoint and the wave2 angle limits
        // for the run.
        gm()->waveIndex = 1;
        // Starts above zero so that the reset to 0 on arrival can be seen.
        gm()->currMissionKill = 4;
    }
};

TEST_F(RunTest, AOneWaypointRunEndsOnTheFirstStepThatReachesIt) {
    BuildRun(R"("position": [0, 0, 3], "rotation": [0, 90, 0])");
    // Set directly, which skips the waits in Transition and lets RunStep be counted from the first
    // step.
    player()->IsTransition = true;
    Vec3 last = player()->transform().Position();
    int steps = 0;
    // The bound of 100 keeps a run that never arrives from hanging the test.
    while (player()->IsTransition && steps < 100) {
        player()->RunStep(0.02f);
        ++steps;
        const Vec3 now = player()->transform().Position();
        // At 15 units a second a step of 0.02 s covers at most 0.3. The small extra allows for
        // rounding.
        EXPECT_LE(glm::distance(now, last), 15 * 0.02f + 1e-4f);
        last = now;
    }
    // 3 units at 0.3 a step: within 0.5 after nine moves, and the tenth step arrives.
    EXPECT_EQ(steps, 10);
    // After eight moves 0.6 is left, still more than 0.5, and after nine 0.3 is left. The tenth
    // step only registers the arrival, so the player stops at 9 * 0.3 = 2.7 and not at 3.
    EXPECT_NEAR(last.z, 2.7f, 1e-4f);
    EXPECT_EQ(player()->positionIndex, 0);
    EXPECT_NEAR(player()->transform().EulerAngles().y, 90, 1e-3f) << "the last waypoint's rotation is taken";
    EXPECT_FLOAT_EQ(cam()->minY, 60);
    EXPECT_FLOAT_EQ(cam()->maxY, 120);
    EXPECT_EQ(gm()->currMissionKill, 0) << "the next wave's fight starts on arrival";
    EXPECT_TRUE(cam()->IsScheduled("CompleteTransition"));
}

TEST_F(RunTest, TheRunTurnsAtMostOneHundredDegreesASecond) {
    BuildRun(R"("position": [10, 0, 0])");
    player()->IsTransition = true;
    w.RunFor(0.2);
    // The waypoint lies 90 degrees to the side. At 100 degrees a second, 0.2 s gives about 20
    // degrees, so the player is still turning when this is read.
    const float yaw = player()->transform().EulerAngles().y;
    EXPECT_GT(yaw, 15.0f);
    EXPECT_LE(yaw, 100 * 0.2f + 2.1f);  // a fixed step of slack at the frame edges
    EXPECT_NEAR(player()->runSpeed, 15, 1e-6f);
}

struct StartRunCase {
    bool reloading;
    double startsAfter;
};

class StartRunTest : public RunTest, public ::testing::WithParamInterface<StartRunCase> {};

TEST_P(StartRunTest, TheRunStartsAfterItsSetUpAndASecondLaterWhileReloading) {
    // Far enough that the run cannot end inside the time measured, which would clear IsTransition
    // again.
    BuildRun(R"("position": [0, 0, 100])");
    gm()->IsReloadingGun = GetParam().reloading;
    player()->Transition();
    w.RunFor(GetParam().startsAfter - 0.05);
    EXPECT_FALSE(player()->IsTransition);
    w.RunFor(0.15);  // waits end on frame edges, so allow a frame or two
    EXPECT_TRUE(player()->IsTransition);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartRunTest, ::testing::Values(StartRunCase{false, 0.9}, StartRunCase{true, 1.9}));

TEST_F(PlayerTest, AnEnemyBulletHurtsByTen) {
    BuildPlayer();
    cam()->IsPlayerCover = false;
    w.AddTemplate("templates/EnemyRound", R"({"root": {"id": "round", "name": "Round", "components": [
        {"type": "Bullet", "rigid": "#round"}, {"type": "Rigidbody", "useGravity": false},
        {"type": "SphereCollider", "radius": 0.1, "isTrigger": true}]}})");
    SceneObject* round = Instantiate(TemplateRef{"templates/EnemyRound"}, Vec3(0, 0, 5), Quat(1, 0, 0, 0));
    ASSERT_NE(round, nullptr);
    // Taken while the round is alive. The hit destroys this round, which came from no pool, and
    // the reference then turns empty where the plain pointer could not be tested.
    Ref<SceneObject> handle(round);
    round->GetComponent<Bullet>()->InitMove(Vec3(0, 0, 0));
    w.RunFor(0.5);
    EXPECT_EQ(player()->totalHealth, 4490);
    EXPECT_FALSE(handle) << "the round ends at the hit";
}

}  // namespace
}  // namespace parapet
