#include "game/enemies/DroneController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/battle/Bullet.h"
#include "game/battle/CameraController.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyFixture.h"
#include "game/enemies/EnemyMissile.h"

namespace parapet {
namespace {

using test::EnemyDef;
using test::json;

constexpr int kPoolSize = 40;

json Point(const std::string& id, Vec3 p) { return json{{"id", id}, {"name", id}, {"position", {p.x, p.y, p.z}}}; }

/// A flyer "D" with two muzzles, two rocket mounts and its engine and gun sounds at the first
/// point of its path, the wave's target spots, a pool of drone bullets, the player and its camera.
class DroneControllerTest : public test::EnemyFixture {
protected:
    void BuildFlyer(std::vector<Vec3> path, json fields, int type = 1, bool gameIn = true) {
        w.AddTemplate("templates/TestRocket", R"({"root": {"name": "TestRocket", "tag": "Rocket", "active": false,
            "components": [{"type": "EnemyMissile", "rigid": "#r", "rpgRenderer": "#r/Model", "rpgVFX": "#r/Blast"},
                           {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.2}],
            "id": "r", "children": [{"name": "Model"}, {"name": "Blast", "active": false}]}})");
        json extra = json::array();
        json pathRefs = json::array();
        for (size_t i = 0; i < path.size(); ++i) {
            extra.push_back(Point("p" + std::to_string(i), path[i]));
            pathRefs.push_back("#p" + std::to_string(i));
        }
        json pool = {{"id", "pool"}, {"name", "Pool"}, {"children", json::array()}};
        for (int i = 0; i < kPoolSize; ++i)
            pool["children"].push_back({{"name", "B" + std::to_string(i)}, {"active", false},
                                        {"components", {{{"type", "Bullet"}}}}});
        extra.push_back(pool);
        // The first wave's spots at z 20, the second wave's at z 40.
        for (const char* t : {"t0", "t1", "t2", "u0", "u1", "u2"})
            extra.push_back(Point(t, {t[1] == '0' ? -2.0f : 2.0f, 1, t[0] == 't' ? 20.0f : 40.0f}));
        // The player's shoot spot takes the third place of every wave's spots.
        extra.push_back({{"name", "Player"}, {"tag", "Player"}, {"position", {0, 0, 20}},
                         {"components", {{{"type", "PlayerMovement"}, {"playerShootSpot", "#shoot"}}}},
                         {"children", {{{"id", "shoot"}, {"name", "ShootSpot"}, {"position", {0, 1.4, 0}}}}}});
        json flyer = test::Enemy(EnemyDef{"D", path.front(), type, 100});
        json dc = {{"type", "DroneController"}, {"health", "#D"}, {"droneAnim", "#D"}, {"movePath", pathRefs},
                   {"muzzleFlash", {"#D/M0", "#D/M1"}}, {"rpgPrefab", {"#D/R0", "#D/R1"}},
                   {"missilePrefab", "templates/TestRocket"}, {"gunFire", "#D/Gun"}, {"droneEngine", "#D/Engine"}};
        for (auto& [k, v] : fields.items()) dc[k] = v;
        flyer["components"].push_back(dc);
        for (const char* m : {"M0", "M1"})
            flyer["children"].push_back({{"name", m}, {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}});
        for (const char* r : {"R0", "R1"}) flyer["children"].push_back({{"name", r}, {"position", {0, -0.3, 0}}});
        for (const char* s : {"Gun", "Engine"})
            flyer["children"].push_back({{"name", s}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false},
                                                             {"clipName", s[0] == 'G' ? "Gunshot" : "DroneEngine"}}}}});
        extra.push_back(flyer);
        Build({}, {{"isGameIn", gameIn}, {"droneBulletsParent", "#pool"},
                   {"enemyTargetPos1", {"#t0", "#t1", "#t2"}}, {"enemyTargetPos2", {"#u0", "#u1", "#u2"}}}, extra);
        dc_ = w.Get<DroneController>("D");
        ASSERT_NE(dc_, nullptr);
    }
    int BulletsOut() {
        int n = 0;
        for (SceneObject* b : w.Find("Pool")->Children()) n += b->ActiveSelf() ? 1 : 0;
        return n;
    }
    Vec3 Pos() { return w.Find("D")->transform.Position(); }
    /// Runs until the flyer has stopped `stops` more times; returns where it stopped.
    std::vector<Vec3> Stops(int stops, double limit = 60) {
        std::vector<Vec3> at;
        bool hovering = dc_->isStright;
        for (double t = 0; t < limit && static_cast<int>(at.size()) < stops; t += 1.0 / 60) {
            w.Step();
            if (dc_->isStright && !hovering) at.push_back(Pos());
            hovering = dc_->isStright;
        }
        return at;
    }

    DroneController* dc_ = nullptr;
};

TEST_F(DroneControllerTest, TwoMuzzlesAndFourShotsFireEightBulletsInAboutHalfASecondAfterAWindUp) {
    BuildFlyer({{0, 5, 0}, {4, 5, 0}}, {{"isDrone", true}, {"isLeft", true}});
    ASSERT_TRUE(dc_->isStright) << "it starts on its first point";
    w.RunFor(0.95);
    EXPECT_EQ(BulletsOut(), 0) << "one second of wind-up";
    w.RunFor(0.1);
    EXPECT_EQ(BulletsOut(), 2) << "one bullet per muzzle per shot";
    w.RunFor(0.35);
    EXPECT_EQ(BulletsOut(), 8);
    w.RunFor(0.5);
    EXPECT_EQ(BulletsOut(), 8);
    const Vec3 target = w.Find("Pool")->Children()[0]->GetComponent<Bullet>()->dronePos;
    const bool atASpot = target == w.Find("t0")->transform.Position() || target == w.Find("t1")->transform.Position() ||
                         target == w.Find("Player/ShootSpot")->transform.Position();
    EXPECT_TRUE(atASpot) << "the volley goes to one of the wave's target spots";
    EXPECT_EQ(Pos(), Vec3(0, 5, 0)) << "hovering through the volley";
}

TEST_F(DroneControllerTest, APathOfTwoPointsMakesItShuttleBetweenThem) {
    BuildFlyer({{0, 5, 0}, {3, 5, 0}}, {{"isDrone", true}, {"isLeft", true}, {"droneSpeed", 6}});
    const std::vector<Vec3> stops = Stops(4);
    ASSERT_EQ(stops.size(), 4u);
    for (size_t i = 0; i < stops.size(); ++i)
        EXPECT_LT(glm::distance(stops[i], i % 2 == 0 ? Vec3(3, 5, 0) : Vec3(0, 5, 0)), 0.1f) << "stop " << i;
}

TEST_F(DroneControllerTest, OutOfPlayItHoversAtItsFirstStopAndFiresNothing) {
    BuildFlyer({{0, 5, 0}, {3, 5, 0}}, {{"isDrone", true}, {"isLeft", true}}, 1, false);
    w.RunFor(5);
    EXPECT_EQ(BulletsOut(), 0);
    EXPECT_EQ(Pos(), Vec3(0, 5, 0));
    EXPECT_TRUE(dc_->isStright);
}

TEST_F(DroneControllerTest, ItFacesThePlayerLevel) {
    BuildFlyer({{0, 5, 0}, {3, 5, 0}}, {{"isDrone", true}});
    const Vec3 forward = w.Find("D")->transform.Forward();
    EXPECT_NEAR(forward.x, 0, 1e-4f);
    EXPECT_NEAR(forward.y, 0, 1e-4f);
    EXPECT_NEAR(forward.z, 1, 1e-4f);
}

class HelicopterSalvoTest : public DroneControllerTest, public ::testing::WithParamInterface<int> {};

// In each wave the salvo goes to that wave's third target spot, the player's shoot spot where he
// now stands (in the second wave he has run on to its fire position).
TEST_P(HelicopterSalvoTest, AHelicopterFiresVolleysAtFourStopsAndARocketSalvoAtTheFifth) {
    const int wave = GetParam();
    BuildFlyer({{0, 5, 0}, {1, 5, 0}, {2, 5, 0}}, {{"isDrone", false}, {"isLeft", true}, {"droneSpeed", 10}}, 4);
    gm_->waveIndex = wave;
    if (wave == 1) w.Find("Player")->transform.SetPosition({8, 0, 40});
    const std::vector<Vec3> firstFour = Stops(3);
    ASSERT_EQ(firstFour.size(), 3u);
    w.RunFor(1.5);
    EXPECT_EQ(dc_->currFireCount, 4);
    EXPECT_TRUE(w.world().FindAllWithTag("Rocket").empty());
    ASSERT_EQ(Stops(1).size(), 1u);
    EXPECT_EQ(dc_->currFireCount, 0);
    w.RunFor(0.9);
    EXPECT_TRUE(w.world().FindAllWithTag("Rocket").empty()) << "one second of wind-up";
    w.RunFor(0.15);
    const auto rockets = w.world().FindAllWithTag("Rocket");
    EXPECT_EQ(rockets.size(), 2u) << "one rocket per mount";
    EXPECT_FALSE(w.Find("D/R0")->ActiveSelf()) << "the mount's rocket has left";
    for (SceneObject* r : rockets)
        EXPECT_EQ(r->GetComponent<EnemyMissile>()->enemyPos, wave == 0 ? Vec3(0, 1.4f, 20) : Vec3(8, 1.4f, 40));
    w.RunFor(5.5);
    EXPECT_TRUE(w.Find("D/R0")->ActiveSelf()) << "the mounts are loaded again";
}

INSTANTIATE_TEST_SUITE_P(Waves, HelicopterSalvoTest, ::testing::Values(0, 1),
                         [](const auto& info) { return "wave" + std::to_string(info.param + 1); });

TEST_F(DroneControllerTest, ShotDownItStopsFiringAndItsEngineStopsWhenTheWreckFalls) {
    BuildFlyer({{0, 5, 0}, {3, 5, 0}}, {{"isDrone", true}, {"isLeft", true}});
    EXPECT_TRUE(w.Get<AudioSource>("D/Engine")->IsPlaying());
    w.RunFor(1.05);
    const int fired = BulletsOut();
    H("D")->ImpactHealth(Pos(), "Body", 200, 0);
    w.RunFor(0.6);
    EXPECT_EQ(BulletsOut(), fired);
    EXPECT_LT(Pos().y, 4) << "the wreck falls";
    EXPECT_TRUE(w.Get<AudioSource>("D/Engine")->IsPlaying()) << "until the wreck falls";
    w.RunFor(0.2);
    EXPECT_FALSE(w.Get<AudioSource>("D/Engine")->IsPlaying());
}

TEST_F(DroneControllerTest, IncreaseSpeedFliesItAwayUnhittableAndRemovesIt) {
    BuildFlyer({{0, 5, 0}, {3, 5, 0}}, {{"isDrone", true}});
    dc_->IncreaseSpeed();
    EXPECT_FLOAT_EQ(dc_->droneSpeed, 22);
    EXPECT_TRUE(dc_->isFly);
    EXPECT_FALSE(w.Find("D")->GetComponent<Collider>()->Enabled());
    w.RunFor(19.9);
    EXPECT_FALSE(Gone("D"));
    w.RunFor(0.2);
    EXPECT_TRUE(Gone("D"));
}

/// A rocket launched at a wall or at the player 8 units away.
class EnemyMissileTest : public test::EnemyFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnemyMissileTest, ItExplodesOnTheFirstContactAndHurtsOnlyThePlayer) {
    const std::string tag = GetParam();
    json extra = json::array({
        {{"id", "r"}, {"name", "Rocket"}, {"position", {0, 1, 0}},
         {"components", {{{"type", "EnemyMissile"}, {"rigid", "#r"}, {"rpgRenderer", "#r/Model"}, {"rpgVFX", "#r/Blast"}},
                         {{"type", "Rigidbody"}, {"useGravity", false}},
                         {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.2}}}},
         {"children", {{{"name", "Model"}}, {{"name", "Blast"}, {"active", false}}}}},
        {{"name", "Target"}, {"tag", tag}, {"position", {0, 1, 8}},
         {"components", {{{"type", "BoxCollider"}, {"size", {2, 2, 0.2}}}}}},
        {{"name", "You"}, {"position", {50, 0, 0}}, {"components", {{{"type", "PlayerMovement"}}}}},
        {{"name", "Camera"}, {"components", {{{"type", "CameraController"}}}}},
    });
    Build({}, json::object(), extra);
    CameraController::instance->IsPlayerCover = false;
    auto* rocket = w.Get<EnemyMissile>("Rocket");
    rocket->InitMove({0, 1, 20});
    w.RunFor(0.5);
    EXPECT_FALSE(rocket->isMove);
    EXPECT_FALSE(w.Find("Rocket/Model")->ActiveSelf());
    EXPECT_TRUE(w.Find("Rocket/Blast")->ActiveSelf());
    EXPECT_LT(w.Find("Rocket")->transform.Position().z, 8.5f);
    EXPECT_EQ(4500 - PlayerMovement::instance->totalHealth, tag == "Player" ? 400 : 0);
    w.RunFor(3);
    EXPECT_TRUE(Gone("Rocket"));
}

INSTANTIATE_TEST_SUITE_P(Targets, EnemyMissileTest, ::testing::Values("Player", "Wall"));

}  // namespace
}  // namespace parapet
