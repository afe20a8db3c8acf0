/*
 * Flies a rocket built from a small inline template through a physics world and checks where it
 * stops, what its blast does and when it is removed. A test makes the rocket with Launch, or with
 * Instantiate where it needs a world of its own, starts it with InitMove or EmptyTargetMove, and
 * then steps frames. Results are read from the rocket's public fields, its position and
 * BlastCount. Distances, speeds and times are chosen together, so changing one number in a scene
 * usually means working out the limits below it again.
 */
#include "game/support/Missile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/Document.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/enemies/Health.h"
#include "game/support/CameraShake.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// The trigger box is 0.2 wide and 0.6 long, so it reaches 0.1 to each side of the rocket's centre
// and 0.3 ahead of it. The model starts shown and the VFX hidden, which lets the blast test see
// the two swap.
constexpr const char* kRocketTemplate = R"({"root": {"id": "rocket", "name": "Rocket",
    "children": [{"id": "model", "name": "Model"}, {"id": "vfx", "name": "VFX", "active": false}],
    "components": [
        {"type": "Rigidbody", "useGravity": false},
        {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.6]},
        {"type": "Missile", "rigid": "#rocket/Rigidbody", "rpgRenderer": "#model", "rpgVFX": "#vfx"}
    ]}})";

class MissileFixture : public ::testing::Test {
protected:
    // The template is registered under the same path that Launch instantiates; the two strings
    // must stay equal.
    MissileFixture() {
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
        w.AddTemplate("templates/Rocket", kRocketTemplate);
    }
    // Both instances can point at components inside `w`, which is destroyed after this body.
    // Clearing them keeps the next test from finding pointers into a world that is gone.
    ~MissileFixture() override {
        GameManager::instance = nullptr;
        CameraController::instance = nullptr;
    }

    // Keeps the object in `rocket` as well as returning its Missile, because the removal tests ask
    // the Ref whether the object still exists after the raw pointer has stopped being usable.
    Missile* Launch(Vec3 from, Quat rotation = Quat(1, 0, 0, 0)) {
        SceneObject* o = Instantiate(TemplateRef{"templates/Rocket"}, from, rotation);
        rocket = o;
        return o ? o->GetComponent<Missile>() : nullptr;
    }
    // Steps frames until the rocket has blown up (or `frames` have passed).
    void StepUntilBlast(Missile* m, int frames) {
        // The frame limit ends the loop for a rocket that does not go off; BlastCount is then
        // still 0 and the caller's ASSERT_EQ reports it.
        for (int i = 0; i < frames && m->BlastCount() == 0; ++i) w.Step(1);
    }

    test::TestPlatform platform;
    test::TestWorld w;
    Ref<SceneObject> rocket;
};

struct WallCase {
    const char* what;
    float rpgSpeed;  // toward a point 50 m ahead: 10 gives 500 m/s
    // Sideways shift from the flight line at x = 0. The pole at 0.08 is 0.05 wide and spans 0.055
    // to 0.105, so a ray along the centre line misses it while the rocket's box, reaching to 0.1,
    // touches it.
    float obstacleX;
    Vec3 obstacleSize;
    // For the wall this is its front face, 23.3 - 0.1 = 23.2; for the pole it is the back face,
    // 23.3 + 0.025 = 23.325. Both get a millimetre of tolerance.
    float maxZ;  // the rocket must not end beyond this
};

// At 500 m/s a physics step of 0.02 s covers 10 m, fifty times the wall's thickness, so testing
// for contact just at the end of each step would miss it. The slow 50 m/s case must stop at the
// same place.
TEST_F(MissileFixture, FastRocketBlowsUpOnAThinWallInsteadOfPassingIt) {
    const WallCase cases[] = {
        {"500 m/s, wall", 10, 0, {10, 10, 0.2f}, 23.2f + 1e-3f},
        {"1000 m/s, wall", 20, 0, {10, 10, 0.2f}, 23.2f + 1e-3f},
        {"50 m/s, wall", 1, 0, {10, 10, 0.2f}, 23.2f + 1e-3f},
        {"500 m/s, thin pole grazed by the rocket's side", 10, 0.08f, {0.05f, 10, 0.05f}, 23.325f + 1e-3f},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in its own world, so no wall or spent rocket of the case before stands in
        // the way.
        test::TestWorld fresh;
        fresh.world().AddSystem(std::make_unique<PhysicsWorld>());
        fresh.AddTemplate("templates/Rocket", kRocketTemplate);
        const std::string size = std::to_string(c.obstacleSize.x) + ", " + std::to_string(c.obstacleSize.y) + ", " +
                                 std::to_string(c.obstacleSize.z);
        ASSERT_TRUE(fresh.Load(R"({"objects": [{"name": "Wall", "position": [)" + std::to_string(c.obstacleX) +
                               R"(, 1, 23.3], "components": [{"type": "BoxCollider", "size": [)" + size + R"(]}]}]})"));
        SceneObject* o = Instantiate(TemplateRef{"templates/Rocket"}, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
        auto* m = o->GetComponent<Missile>();
        // Set before InitMove, so the launch already works with the case's speed.
        m->rpgSpeed = c.rpgSpeed;
        m->InitMove(Vec3(0, 1, 50));
        for (int i = 0; i < 120 && m->BlastCount() == 0; ++i) fresh.Step(1);
        ASSERT_EQ(m->BlastCount(), 1);
        EXPECT_LE(o->transform.Position().z, c.maxZ);
        // The lower limit catches a rocket that goes off well short: it must get to within 0.7 m
        // of the wall's front face at 23.2.
        EXPECT_GT(o->transform.Position().z, 22.5f);
        EXPECT_FALSE(m->isMove);
        EXPECT_TRUE(m->rigid->isKinematic);
        // Lying against the wall does not set it off again.
        fresh.Step(10);
        EXPECT_EQ(m->BlastCount(), 1);
        EXPECT_LE(o->transform.Position().z, c.maxZ);
    }
}

// The four obstacles stand on the flight line at z = 5, 8, 10 and 12. The first three differ from
// the wall by their tag and the glass by its layer, so a blast on one of them would leave the
// rocket far short of the expected 23.2.
TEST_F(MissileFixture, FliesThroughThePlayerNonHitBulletsAndIgnoredLayer) {
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Player", "tag": "Player", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
        {"name": "Sandbags", "tag": "NonHit", "position": [0, 1, 8], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
        {"name": "Round", "tag": "Bullet", "position": [0, 1, 10],
         "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.3}]},
        {"name": "Glass", "layer": 2, "position": [0, 1, 12], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]}]},
        {"name": "Wall", "position": [0, 1, 23.3], "components": [{"type": "BoxCollider", "size": [10, 10, 0.2]}]}
    ]})"));
    auto* m = Launch(Vec3(0, 1, 0));
    m->InitMove(Vec3(0, 1, 50));
    StepUntilBlast(m, 120);
    ASSERT_EQ(m->BlastCount(), 1);
    EXPECT_NEAR(rocket->transform.Position().z, 23.2f, 0.01f);
}

// The flight vector is about 1000 units long and the factor is 0.05, so the speed is about 50
// units a second. The camera is turned on two axes so that a flight along a world axis cannot
// pass.
TEST_F(MissileFixture, FreeShotFliesAtFiftyUnitsASecondTowardThePointAheadThenDrops) {
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Camera", "position": [0, 2, -1], "rotation": [10, 30, 0]}]})"));
    const Transform& cam = w.Find("Camera")->transform;
    const Vec3 launch(0.5f, 1.5f, 0);
    const Vec3 aimPoint = cam.Position() + 1000.0f * cam.Forward();
    const Vec3 flight = aimPoint - launch;
    auto* m = Launch(launch);
    m->EmptyTargetMove(flight, 0.05f);
    EXPECT_EQ(m->direction, flight);
    // In this mode `enemyPos` holds the flight vector too, not a point in the world.
    EXPECT_EQ(m->enemyPos, flight);
    EXPECT_FLOAT_EQ(m->rpgSpeed, 0.05f);

    w.RunFor(0.5);
    const Vec3 flown = rocket->transform.Position() - launch;
    EXPECT_LT(AngleBetween(flown, flight), 0.1f);
    EXPECT_NEAR(glm::length(m->rigid->velocity), 0.05f * glm::length(flight), 1e-2f);
    // 50 units/s for 0.5 s gives 25; the tolerance of 2 leaves room for about two physics steps of
    // 1 unit each.
    EXPECT_NEAR(glm::length(flown), 25.0f, 2.0f);
    EXPECT_TRUE(m->isMove);

    // Past 50 m undriven, it falls.
    w.RunFor(0.6);
    // After 1.1 s the rocket would have flown about 55 units, so the 50 unit limit was passed at
    // about 1.0 s.
    EXPECT_FALSE(m->isMove);
    EXPECT_TRUE(m->rigid->useGravity);
    EXPECT_GT(m->dist, 50.0f);
    EXPECT_LT(m->dist, 55.0f);
    w.RunFor(0.3);
    // Compared with the launch velocity's own vertical part, so the check sees the pull of gravity
    // and not the tilt of the shot.
    EXPECT_LT(m->rigid->velocity.y, 0.05f * flight.y - 1.0f);
}

// `rpgSpeed` keeps its default here, and the expected 200 m/s for a point 20 m away means a rate
// of 10 per second. With nothing in the way the rocket is still moving when it gets there.
TEST_F(MissileFixture, AimedRocketReachesItsPointInATenthOfASecond) {
    auto* m = Launch(Vec3(0, 1, 0));
    m->InitMove(Vec3(0, 1, 20));
    w.RunFor(0.1);
    // 200 m/s: within one physics step (4 m) of the point after 0.1 s.
    EXPECT_NEAR(rocket->transform.Position().z, 20.0f, 4.0f);
    EXPECT_TRUE(m->isMove);
}

// The two checks, at 9.9 s and 10.1 s, bracket the removal. Nothing stands in the rocket's path,
// so it must go without a blast.
TEST_F(MissileFixture, UnusedRocketIsRemovedAfterTenSeconds) {
    auto* m = Launch(Vec3(0, 1, 0));
    m->InitMove(Vec3(0, 1, 5));
    w.RunFor(9.9);
    ASSERT_TRUE(rocket);
    EXPECT_EQ(m->BlastCount(), 0);
    w.RunFor(0.2);
    EXPECT_FALSE(rocket);
}

// The rocket stops at the wall's face, z = 19.9. From there the soldier is about 2.8 m away, the
// crate about 3.1 m and the one behind about 6.1 m, outside the radius. The soldier has two
// colliders but one Health and must lose 500, not 1000. The intruder waits 50 m below until it is
// needed.
TEST_F(MissileFixture, BlastGivesEachHealthInTheRadiusOneRocketHit) {
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "GM", "active": false, "components": [{"type": "GameManager"}]},
        {"name": "Cam", "active": false, "components": [{"type": "CameraController", "coverParent": "#coverParent"}]},
        {"id": "coverParent", "name": "CoverParent", "components": [{"type": "CameraShake"}]},
        {"name": "Wall", "position": [0, 1, 20], "components": [{"type": "BoxCollider", "size": [10, 10, 0.2]}]},
        {"name": "Soldier", "tag": "Enemy", "position": [2, 1, 18], "components": [
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
            {"type": "BoxCollider", "size": [0.4, 0.4, 0.4], "center": [0, 0.8, 0]},
            {"type": "Health", "totalHealth": 5000}]},
        {"name": "Crate", "position": [-3, 1, 19], "components": [{"type": "BoxCollider"}, {"type": "Health", "totalHealth": 5000}]},
        {"name": "Behind", "tag": "Enemy", "position": [0, 1, 26],
         "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}, {"type": "Health", "totalHealth": 5000}]},
        {"name": "Intruder", "position": [0, -50, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}
    ]})"));
    // GM and Cam are loaded inactive, so the test points the instances at them itself before the
    // rocket can go off.
    GameManager::instance = w.Get<GameManager>("GM");
    ASSERT_NE(GameManager::instance, nullptr);
    CameraController::instance = w.Get<CameraController>("Cam");
    auto* m = Launch(Vec3(0, 1, 0));
    m->InitMove(Vec3(0, 1, 50));
    StepUntilBlast(m, 60);
    ASSERT_EQ(m->BlastCount(), 1);

    auto lost = [&](const char* name) {
        auto* h = w.Get<Health>(name);
        return h->totalHealth - h->currHealth;
    };
    EXPECT_EQ(lost("Soldier"), 500);
    EXPECT_EQ(lost("Crate"), 500);
    EXPECT_EQ(lost("Behind"), 0);
    EXPECT_TRUE(GameManager::instance->playerStartShoot);
    EXPECT_FLOAT_EQ(w.Get<CameraShake>("CoverParent")->RunningStrength(), 2.5f);
    EXPECT_FALSE(rocket->FindChild("Model")->ActiveSelf());
    EXPECT_TRUE(rocket->FindChild("VFX")->ActiveSelf());
    ASSERT_FALSE(platform.outside().vibration.Records().empty());
    EXPECT_EQ(platform.outside().vibration.Records().back().ms, 500);

    // The trigger stays armed: something else that comes into it sets off a second blast.
    w.Find("Intruder")->transform.SetPosition(rocket->transform.Position());
    w.Step(2);
    EXPECT_EQ(m->BlastCount(), 2);
    // A second full hit of 500 on the same Health: a target is counted once per blast, not once
    // per rocket.
    EXPECT_EQ(lost("Soldier"), 1000);

    // Gone 3 s after the first blast, not 10 s after launch.
    w.RunFor(2.8);
    // Two frames and 2.8 s after the blast make about 2.83 s, just short of the 3 s; the next 0.3
    // s passes it.
    ASSERT_TRUE(rocket);
    w.RunFor(0.3);
    EXPECT_FALSE(rocket);
}

}  // namespace
}  // namespace parapet
