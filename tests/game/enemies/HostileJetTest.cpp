#include "game/enemies/AirCraftControllTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/CameraController.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyFixture.h"
#include "game/enemies/MissileTest.h"

namespace parapet {
namespace {

using test::EnemyDef;
using test::json;

/// The route's points, 10 units apart, flying at the player from 80 units out at a height of 10.
Vec3 RoutePoint(int i) { return {0, 10, 80 - 10.0f * i}; }

/// A jet "J" with two missiles under its wings at the start of a route of `points` points, the
/// player at the origin with his camera, the missiles' aim point 5 units behind him on the line
/// from the fifth point through his chest (or `aim`), and two soldiers S0 and S1 off to the side.
class HostileJetTest : public test::EnemyFixture {
protected:
    void BuildJet(int points, Vec3 aim = {0, 0.13f, -4.88f}, bool inPlay = true) {
        json extra = json::array();
        json route = json::array();
        for (int i = 0; i < points; ++i) {
            const Vec3 p = RoutePoint(i);
            extra.push_back({{"id", "p" + std::to_string(i)}, {"name", "P" + std::to_string(i)}, {"position", {p.x, p.y, p.z}}});
            route.push_back("#p" + std::to_string(i));
        }
        extra.push_back({{"id", "aim"}, {"name", "Aim"}, {"position", {aim.x, aim.y, aim.z}}});
        extra.push_back({{"id", "player"}, {"name", "Player"}, {"tag", "Player"},
                         {"components", {{{"type", "PlayerMovement"}},
                                         {{"type", "BoxCollider"}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}}}}});
        extra.push_back({{"name", "Camera"}, {"components", {{{"type", "CameraController"}}}}});
        json jet = test::Enemy(EnemyDef{"J", RoutePoint(0), 7, 100});
        jet["components"].push_back({{"type", "AirCraftControllTest"}, {"wayPoints", route}, {"misiles", {"#J/M0", "#J/M1"}},
                                     {"targetTrans", "#player"}, {"jetEngine", "#J/Engine"}});
        for (const char* m : {"M0", "M1"}) {
            const std::string id = std::string("#J/") + m;
            jet["children"].push_back(
                {{"name", m}, {"layer", 2}, {"position", {m[1] == '0' ? -1 : 1, -0.3, 0}},
                 {"components", {{{"type", "MissileTest"}, {"rb", id}, {"missileRenderer", id + "/Model"},
                                  {"blastVFX", id + "/Blast"}, {"targetPos", "#aim"}},
                                 {{"type", "Rigidbody"}, {"useGravity", false}, {"isKinematic", true}},
                                 {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.3}}}},
                 {"children", {{{"name", "Model"}}, {{"name", "Blast"}, {"active", false}}}}});
        }
        jet["children"].push_back({{"name", "Engine"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false},
                                                                   {"loop", true}, {"clipName", "JetEngine"}}}}});
        extra.push_back(jet);
        Build({EnemyDef{"S0", {30, 0, 20}}, EnemyDef{"S1", {34, 0, 20}}}, {{"isGameIn", inPlay}}, extra);
        jet_ = w.Get<AirCraftControllTest>("J");
        ASSERT_NE(jet_, nullptr);
    }
    int Blasts() {
        int n = 0;
        for (const char* m : {"J/M0", "M0", "J/M1", "M1"})
            if (MissileTest* missile = w.Get<MissileTest>(m)) n += missile->BlastCount();
        return n;
    }
    int Damage() { return 4500 - PlayerMovement::instance->totalHealth; }

    AirCraftControllTest* jet_ = nullptr;
};

struct RouteCase {
    const char* what;
    int points;
    bool inPlay;
    bool inCover;
    int rocketAtPoint;  ///< the rocket hits once the jet has reached this many points (-1: never)
    int salvos;
    int damage;         ///< taken by the player
};

class HostileJetRouteTest : public HostileJetTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(HostileJetRouteTest, ItsMissilesLeaveAtTheFifthPointOnlyIfItGetsThere) {
    const RouteCase& c = GetParam();
    BuildJet(c.points, {0, 0.13f, -4.88f}, c.inPlay);
    CameraController::instance->IsPlayerCover = c.inCover;
    if (c.points > 1) {
        EXPECT_TRUE(jet_->IsMove) << "it flies from the moment it is active";
        EXPECT_TRUE(w.Get<AudioSource>("J/Engine")->IsPlaying());
    }
    // The fifth point is 40 units out, two seconds away; the missiles are over within a second.
    for (double t = 0; t < 3; t += 1.0 / 60) {
        if (c.rocketAtPoint >= 0 && !Gone("J") && jet_->positionIndex == c.rocketAtPoint) H("J")->RPGImpact();
        w.Step();
    }
    EXPECT_EQ(Blasts(), 2 * c.salvos);
    EXPECT_EQ(Damage(), c.damage);
    w.RunFor(5);
    EXPECT_EQ(Gone("J"), c.rocketAtPoint >= 0) << "a rocket destroys it at once";
    if (!Gone("J")) {
        EXPECT_EQ(jet_->Salvos(), c.salvos);
        EXPECT_FALSE(jet_->IsMove);
        EXPECT_LT(glm::distance(w.Find("J")->transform.Position(), RoutePoint(c.points - 1)), 0.1f) << "it stops at its last point";
        EXPECT_FALSE(w.Get<AudioSource>("J/Engine")->IsPlaying()) << "and its engine falls silent";
        EXPECT_FALSE(w.Get<OffscreenIndicator>("J")->Enabled()) << "and no marker points at it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, HostileJetRouteTest,
    ::testing::Values(
        // Both missiles go through the player: the first takes his full health and leaves him at 0,
        // still standing; the second fells him.
        RouteCase{"sevenPointsOutOfCover", 7, true, false, -1, 1, 2 * 4500},
        RouteCase{"sevenPointsInCover", 7, true, true, -1, 1, 0},
        RouteCase{"fivePointsStopAtTheFifthAfterFiring", 5, true, false, -1, 1, 2 * 4500},
        RouteCase{"fourPointsAreAFlyBy", 4, true, false, -1, 0, 0},
        RouteCase{"onePoint", 1, true, false, -1, 0, 0},
        RouteCase{"shotDownBeforeTheFifthPoint", 7, true, false, 3, 0, 0},
        // The level won (or lost) before it gets there: it flies on without firing.
        RouteCase{"battleOver", 7, false, false, -1, 0, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(HostileJetTest, AMissileThatMissesBlastsAtItsTargetPointWithoutDamage) {
    BuildJet(7, {12, 0.5f, 3});
    CameraController::instance->IsPlayerCover = false;
    w.RunFor(3.5);
    EXPECT_EQ(Blasts(), 2);
    EXPECT_EQ(Damage(), 0);
    EXPECT_LT(glm::distance(w.Find("M0")->transform.Position(), Vec3(12, 0.5f, 3)), MissileTest::kBlastReach + 0.1f);
    EXPECT_TRUE(w.Find("M0/Blast")->ActiveSelf());
    EXPECT_FALSE(w.Find("M0/Model")->ActiveSelf());
    w.RunFor(3);
    EXPECT_TRUE(Gone("M0")) << "the spent missile goes 3 s after its blast";
}

struct HitCase {
    const char* what;
    void (*hit)(Health&);
    bool dies;
};

class HostileJetHitTest : public HostileJetTest, public ::testing::WithParamInterface<HitCase> {};

// Bullets do nothing to a jet and a rocket brings it down; its kill counts, and it raises the
// counts it is measured against, so the wave still ends only with its last soldier.
TEST_P(HostileJetHitTest, OnlyARocketBringsItDown) {
    const HitCase& c = GetParam();
    BuildJet(7);
    // Three of the wave's five have fallen; S0 and S1 are the last two.
    gm_->currMissionKill = 3;
    gm_->killCount = 3;
    const Ref<ParticleSystem> boom = H("J")->droneDestroyVFX;
    c.hit(*H("J"));
    w.Step();
    EXPECT_EQ(Gone("J"), c.dies);
    EXPECT_EQ(gm_->killCount, c.dies ? 4 : 3);
    EXPECT_EQ(gm_->totalEnemyCount, c.dies ? 11 : 10);
    EXPECT_EQ(gm_->enemyCount, (std::vector<int>{c.dies ? 6 : 5, 5, 5}));
    H("S0")->GranadeImpact();
    EXPECT_FALSE(gm_->isTransition) << "the wave goes on with S1";
    H("S1")->GranadeImpact();
    EXPECT_TRUE(gm_->isTransition) << "S1 was the wave's last";
    if (c.dies) {
        ASSERT_TRUE(boom) << "the explosion outlives the jet";
        EXPECT_TRUE(boom->IsPlaying());
        EXPECT_EQ(boom->gameObject().Parent(), nullptr);
    } else {
        EXPECT_EQ(H("J")->currHealth, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hits, HostileJetHitTest,
    ::testing::Values(HitCase{"rifleBullet", [](Health& h) { h.ImpactHealth({0, 10, 80}, "Body", 5000, 0); }, false},
                      HitCase{"droneBullet", [](Health& h) { h.ImpactHealth({0, 10, 80}, "Body", 5000, 1); }, false},
                      HitCase{"rocket", [](Health& h) { h.RPGImpact(); }, true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace parapet
