/*
 * Follows the player's drone from its set-up through flying to a station, choosing a target and
 * firing bursts. BuildBattle makes two soldiers, the player with three stations and the bullet
 * pool, then lets PlayerMovement create the drone and stores it in `drone`. The checks lean on one
 * timeline: a burst starts just after 2 s and again 5 s later, and its four shots land from 0.5 s
 * after its start, 0.2 s apart. StepSeconds moves along that timeline, so the numbers in one test
 * depend on all the steps before them.
 */
#include "game/support/PlayerDrone.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyFixture.h"
#include "game/hud/GamePlayPanel.h"

namespace parapet {
namespace {

using test::EnemyDef;
using test::json;

// The muzzle's particle system does not play on awake, so the flash stays still until something
// plays it.
constexpr const char* kDroneTemplate = R"({"root": {"id": "d", "name": "TestDrone",
    "components": [{"type": "PlayerDrone", "muzzleFlash": ["#d/M0"]}],
    "children": [{"name": "M0", "position": [0, 0, 0.3],
                  "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]}})";

/// Soldiers "A" and "B" of the first wave (B listed last), the player with three drone station
/// points, a pool of player bullets and the drone power-up's template; the drone is made by the
/// player's own set-up, as the booster does it.
class PlayerDroneTest : public test::EnemyFixture {
protected:
    void BuildBattle(json waveList = json{"#A", "#B"}, json hudFields = json::object()) {
        w.AddTemplate("templates/TestDrone", kDroneTemplate);
        w.AddTemplate("templates/TestBullet", R"({"root": {"name": "TestBullet", "active": false,
            "components": [{"type": "Bullet"}]}})");
        json hud = {{"type", "GamePlayPanel"}};
        // Lets a case add or replace fields of the panel, such as `isAmmo`, without a scene of its
        // own.
        for (auto& [k, v] : hudFields.items()) hud[k] = v;
        json extra = json::array({
            {{"id", "pool"}, {"name", "Pool"}},
            {{"name", "Hud"}, {"components", {hud}}},
            {{"id", "player"}, {"name", "Player"}, {"tag", "Player"}, {"position", {0, 0, 0}},
             {"components", {{{"type", "PlayerMovement"}, {"dronePref", "templates/TestDrone"},
                              {"droneWaypointParent", "#player/Stations"},
                              {"rightDronWaypoint", {"#player/Stations/S0", "#player/Stations/S1", "#player/Stations/S2"}}}}},
             {"children", {{{"name", "Stations"}, {"children", {
                 {{"name", "S0"}, {"position", {1, 2, 0}}},
                 {{"name", "S1"}, {"position", {1, 2.5f, -0.5f}}},
                 {{"name", "S2"}, {"position", {1, 2.8f, 0}}}}}}}}},
        });
        // 1000 health keeps both soldiers alive throughout: the heaviest case here deals 160.
        Build({{"A", {-3, 0, 20}, 0, 1000}, {"B", {3, 0, 20}, 0, 1000}},
              {{"wave1EnemyArray", waveList}, {"playerBulletsParent", "#pool"},
               {"playerBulletPref", "templates/TestBullet"}, {"specialBulletPref", "templates/TestBullet"}},
              extra);
        // Called after Build, since it goes through `PlayerMovement::instance`, which needs the
        // player to be in the scene.
        PlayerMovement::instance->PlayerDroneSetUp();
        w.Step();
        ASSERT_TRUE(PlayerMovement::instance->playerDrone);
        drone = PlayerMovement::instance->playerDrone->GetComponent<PlayerDrone>();
        ASSERT_NE(drone, nullptr);
    }
    int Damage(const std::string& id) { return H(id)->totalHealth - H(id)->currHealth; }
    // Adding a half rounds to the nearest frame. A product such as 2.3 * 60 can come out just
    // under 138 in floating point, and plain truncation would then lose a frame.
    void StepSeconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    int ActiveBullets() {
        int n = 0;
        // The pool keeps inactive bullets as children too, so only the active ones are counted.
        for (SceneObject* b : w.Find("Pool")->Children()) n += b->ActiveSelf() ? 1 : 0;
        return n;
    }

    PlayerDrone* drone = nullptr;
};

// The drone has already flown for a frame or so when it is checked, at about 0.008 units a frame,
// hence the 0.05 tolerance.
TEST_F(PlayerDroneTest, SetUpPlacesTheDroneAtTheThirdStationWithItsStationsAndRunOffset) {
    BuildBattle();
    SceneObject& o = drone->gameObject();
    EXPECT_LT(glm::distance(o.transform.Position(), Vec3(1, 2.8f, 0)), 0.05f);
    ASSERT_EQ(drone->wayPoints.size(), 3u);
    EXPECT_EQ(drone->wayPoints[0].Get(), w.Find("S0"));
    EXPECT_EQ(drone->offset, Vec3(-0.6f, 2.5f, -1.0f));
    // The stations stay where the cover is, not on the player.
    EXPECT_EQ(w.Find("Stations")->Parent(), nullptr);
}

// The way from the third station to the first is 0.8 units straight down, which takes 1.6 s at
// half a unit a second. The first check finds it a quarter of a unit along, the second, at 1.7 s,
// finds it arrived.
TEST_F(PlayerDroneTest, FliesToItsFirstStationAtHalfAUnitPerSecondThenHolds) {
    BuildBattle();
    const Vec3 start = drone->transform().Position();
    StepSeconds(0.5f);
    EXPECT_NEAR(glm::distance(drone->transform().Position(), start), 0.25f, 0.02f);
    EXPECT_NEAR(start.y, 2.8f, 0.05f);
    StepSeconds(1.2f);
    EXPECT_LE(glm::distance(drone->transform().Position(), Vec3(1, 2, 0)), PlayerDrone::kStationReach);
}

struct BurstCase {
    const char* what;
    bool specialAmmo;
    // Damage of a whole burst, four shots: 10 each with plain ammunition and 20 each with special.
    int perBurst;
};

class PlayerDroneBurstTest : public PlayerDroneTest, public ::testing::WithParamInterface<BurstCase> {};

// Shots are due at about 2.5, 2.7, 2.9 and 3.1 s. The checks at 2.3, 2.8 and 3.3 s fall between
// them and see none, two and four hits. The second burst starts just past 7 s, so the count is
// still 1 at 6.8 s and 2 at 7.8 s, and by 8.3 s its four shots have landed as well.
TEST_P(PlayerDroneBurstTest, BurstsOfFourAtTheLastActiveEnemyEveryFiveSeconds) {
    const BurstCase& c = GetParam();
    BuildBattle(json{"#A", "#B"}, {{"isAmmo", c.specialAmmo}});
    EXPECT_EQ(drone->target.Get(), w.Find("B"));
    // The first burst starts just past 2 s; its shots follow 0.5 s later, 0.2 s apart.
    StepSeconds(2.3f);
    EXPECT_EQ(drone->BurstCount(), 1);
    EXPECT_EQ(Damage("B"), 0);
    StepSeconds(0.5f);
    EXPECT_EQ(Damage("B"), c.perBurst / 2);
    StepSeconds(0.5f);
    EXPECT_EQ(Damage("B"), c.perBurst);
    EXPECT_EQ(Damage("A"), 0);
    EXPECT_EQ(ActiveBullets(), 4);
    StepSeconds(3.5f);
    EXPECT_EQ(drone->BurstCount(), 1);
    StepSeconds(1.0f);
    EXPECT_EQ(drone->BurstCount(), 2);
    StepSeconds(0.5f);
    EXPECT_EQ(Damage("B"), 2 * c.perBurst);
}

INSTANTIATE_TEST_SUITE_P(Ammo, PlayerDroneBurstTest,
                         ::testing::Values(BurstCase{"plain", false, 40}, BurstCase{"special", true, 80}),
                         [](const auto& info) { return std::string(info.param.what); });

// Each case leaves the drone without a target for a different reason: no one active, no list for
// the wave, or an empty list.
struct IdleCase {
    const char* what;
    bool listed;
    bool active;
    int waveIndex;
};

class PlayerDroneIdleTest : public PlayerDroneTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(PlayerDroneIdleTest, WithNoActiveEnemyInTheWaveItHoldsItsStationAndDoesNotFire) {
    const IdleCase& c = GetParam();
    BuildBattle(c.listed ? json{"#A", "#B"} : json::array());
    gm_->waveIndex = c.waveIndex;
    w.Find("A")->SetActive(c.active);
    w.Find("B")->SetActive(c.active);
    // BuildBattle has already run a frame in which the drone could choose B, and a chosen target
    // is kept even when it turns inactive. Clearing it here makes the drone search again under the
    // case's conditions.
    drone->target = Ref<SceneObject>();
    // Long enough for a drone with a target to have started two bursts, at about 2 s and 7 s.
    StepSeconds(8);
    EXPECT_FALSE(drone->target);
    EXPECT_EQ(drone->BurstCount(), 0);
    EXPECT_LE(glm::distance(drone->transform().Position(), Vec3(1, 2, 0)), PlayerDrone::kStationReach);
}

INSTANTIATE_TEST_SUITE_P(Waves, PlayerDroneIdleTest,
                         ::testing::Values(IdleCase{"everyListedEnemyInactive", true, false, 0},
                                           IdleCase{"noWaveOfThatIndex", true, true, 3},
                                           IdleCase{"emptyList", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// The two shots still due at 2.9 and 3.1 s must not pass to A, although A is the target by then.
// The last wait reaches about 8.4 s, after the second burst has ended, so A has taken exactly one
// burst of 40.
TEST_F(PlayerDroneTest, ATargetDestroyedInABurstEndsItsShotsAndTheNextEnemyIsTakenOnTheNextFrame) {
    BuildBattle();
    StepSeconds(2.8f);  // two shots of the first burst have hit B
    ASSERT_EQ(Damage("B"), 20);
    w.world().Destroy(w.Find("B"));
    w.Step(2);
    EXPECT_EQ(drone->target.Get(), w.Find("A"));
    StepSeconds(0.6f);
    // The rest of the burst went with B; A waits for the next one.
    EXPECT_EQ(Damage("A"), 0);
    StepSeconds(5);
    EXPECT_EQ(Damage("A"), 40);
}

// B is switched off at 1 s, before the first burst. At 4 s that burst has still gone to B in full,
// so being inactive neither drops the target nor stops the shots.
TEST_F(PlayerDroneTest, AnInactiveTargetStaysChosen) {
    BuildBattle();
    StepSeconds(1);
    w.Find("B")->SetActive(false);
    StepSeconds(3);
    EXPECT_EQ(drone->target.Get(), w.Find("B"));
    EXPECT_EQ(Damage("B"), 40);
    EXPECT_EQ(Damage("A"), 0);
}

TEST_F(PlayerDroneTest, DuringTheRunItMovesTowardItsOffsetFromThePlayer) {
    BuildBattle();
    SceneObject* player = w.Find("Player");
    // The offset is measured from the player, so the drone is made his child and its local
    // position can be compared with the offset directly.
    drone->gameObject().SetParent(player);
    gm_->isTransition = true;
    const Vec3 before = drone->transform().LocalPosition();
    StepSeconds(1);
    const Vec3 after = drone->transform().LocalPosition();
    // The offset is about 1.9 units away, so after one second at half a unit a second the drone is
    // still on its way and has covered the full 0.5.
    EXPECT_NEAR(glm::distance(before, after), 0.5f, 0.02f);
    EXPECT_LT(glm::distance(after, drone->offset), glm::distance(before, drone->offset));
    EXPECT_EQ(drone->BurstCount(), 0);
}

}  // namespace
}  // namespace parapet
