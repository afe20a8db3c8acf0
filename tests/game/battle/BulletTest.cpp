/*
 * Tests how a bullet flies, what it does on contact and when it disappears. BuildTargets sets up a
 * battle with one target of each kind, and Fire puts an active bullet at the origin. Contacts are
 * made by calling OnTriggerEnter with a target's collider, so the outcome does not depend on the
 * flight or on physics finding the overlap. A Ref to the bullet's object turns empty once the
 * object is destroyed, which is how the tests see a removal.
 */
#include "game/battle/Bullet.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/BattleFixture.h"
#include "game/enemies/Health.h"

namespace parapet {
namespace {

using test::BattleFixture;

// Targets for contacts, each with a collider, and a battle controller with the sand-bag effect.
constexpr const char* kTargets = R"(
    {"name": "GameManager", "components": [{"type": "GameManager", "sackVFX1": "#sack"}]},
    {"id": "sack", "name": "Sack", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
    {"name": "Player", "tag": "Player", "position": [0, 0, 50],
     "components": [{"type": "PlayerMovement"}, {"type": "BoxCollider"}]},
    {"name": "Sandbag", "tag": "NonHit", "position": [0, 50, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "position": [50, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "OtherBullet", "tag": "Bullet", "position": [-50, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"id": "soldier", "name": "Soldier", "tag": "Enemy", "position": [0, -50, 0],
     "components": [{"type": "Health", "enemyType": 0, "totalHealth": 1000}],
     "children": [{"name": "Body", "tag": "Body", "layer": 10, "components": [{"type": "BoxCollider"},
        {"type": "ParentTransform", "parentTrans": "#soldier"}]}]})";

class BulletTest : public BattleFixture {
protected:
    // Registers the round and its impact effect as templates before the scene is built. The gun
    // type matters because the same contact can end differently for gun 0 and gun 5.
    void BuildTargets(int gun) {
        w.AddTemplate("templates/Round", R"({"root": {"id": "r", "name": "Round", "active": false,
            "components": [{"type": "Bullet", "rigid": "#r", "bulletHitParticleEffect": "templates/Spark"},
                           {"type": "Rigidbody", "useGravity": false},
                           {"type": "SphereCollider", "radius": 0.05, "isTrigger": true}]}})");
        w.AddTemplate("templates/Spark", R"({"root": {"name": "Spark"}})");
        Build(kTargets, 7, gun);
        w.Step(1);
    }

    /// A bullet at the origin, switched on; a player's or an enemy's.
    Bullet* Fire(bool isPlayer) {
        // The template is inactive, so the owner can be set before the bullet is switched on; the
        // quaternion is the identity, w first.
        SceneObject* o = Instantiate(TemplateRef{"templates/Round"}, Vec3(0), Quat(1, 0, 0, 0));
        Bullet* b = o->GetComponent<Bullet>();
        b->isPlayer = isPlayer;
        o->SetActive(true);
        return b;
    }

    Collider& Part(const std::string& path) { return *w.Find(path)->GetComponent<Collider>(); }
};

// The life is bracketed: still there at 4.9 s, gone by 5.05 s.
TEST_F(BulletTest, ABulletRemovesItselfFiveSecondsAfterItIsSwitchedOn) {
    BuildTargets(0);
    Ref<SceneObject> round(&Fire(true)->gameObject());
    w.RunFor(4.9);
    EXPECT_TRUE(round);
    w.RunFor(0.15);
    EXPECT_FALSE(round);
}

// The bullet is already switched on when it becomes the kill bullet, and it must still exist after
// 6 s, a second beyond the ordinary life.
TEST_F(BulletTest, TheKillBulletIsNeverRemovedByTime) {
    BuildTargets(0);
    Bullet* b = Fire(true);
    Ref<SceneObject> round(&b->gameObject());
    b->InitKillBullet();
    EXPECT_TRUE(b->IsKillBullet);
    w.RunFor(6);
    EXPECT_TRUE(round);
}

// GoesNow means gone after one step; GoesInASecond means still there after about 0.9 s and gone by
// about 1.07 s.
enum class After { Stays, GoesNow, GoesInASecond };

// `what` becomes the test's name, so it must be unique and hold only letters and digits. `other`
// is the scene path of the object struck, and the two health values are those expected afterwards.
struct ContactCase {
    const char* what;
    int gun;
    bool isPlayer;
    const char* other;
    After after;
    int playerHealth;
    int soldierHealth;
};

class ContactTest : public BulletTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, WhatAContactDoes) {
    const ContactCase c = GetParam();
    BuildTargets(c.gun);
    Bullet* b = Fire(c.isPlayer);
    Ref<SceneObject> round(&b->gameObject());
    // The contact is delivered by hand; the targets stand 50 units from the origin, so the resting
    // bullet touches none of them by itself.
    b->OnTriggerEnter(Part(c.other));
    w.Step(1);
    EXPECT_EQ(static_cast<bool>(round), c.after != After::GoesNow);
    w.RunFor(0.9);
    // A bullet that goes in a second still counts as present here, so the expectation is the same
    // as after the first step; only the check after the next wait tells it from one that stays.
    EXPECT_EQ(static_cast<bool>(round), c.after != After::GoesNow);
    w.RunFor(0.15);
    EXPECT_EQ(static_cast<bool>(round), c.after == After::Stays);
    EXPECT_EQ(player()->totalHealth, c.playerHealth);
    EXPECT_EQ(w.Get<Health>("Soldier")->currHealth, c.soldierHealth);
    EXPECT_EQ(w.Find("Spark") != nullptr, c.after == After::GoesInASecond) << "the impact effect lasts 2 s";
}

// An enemy bullet takes 10 from the player, 4500 to 4490, and a machine-gun bullet takes the gun's
// damage of 8 from the soldier, 1000 to 992. A rifle bullet leaves the soldier at 1000, because a
// rifle shot does its damage when fired, not on contact.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactTest,
    ::testing::Values(ContactCase{"PlayerBulletIgnoresThePlayer", 0, true, "Player", After::Stays, 4500, 1000},
                      ContactCase{"EnemyBulletHurtsThePlayer", 0, false, "Player", After::GoesNow, 4490, 1000},
                      ContactCase{"SandbagsStopBullets", 0, true, "Sandbag", After::GoesNow, 4500, 1000},
                      ContactCase{"RifleBulletPassesWalls", 0, true, "Wall", After::Stays, 4500, 1000},
                      ContactCase{"RifleBulletPassesEnemies", 0, true, "Soldier/Body", After::Stays, 4500, 1000},
                      ContactCase{"MachineGunBulletStopsAtWalls", 5, true, "Wall", After::GoesInASecond, 4500, 1000},
                      ContactCase{"EnemyBulletWithMachineGunStopsAtWalls", 5, false, "Wall", After::GoesInASecond,
                                  4500, 1000},
                      ContactCase{"MachineGunBulletPassesBullets", 5, true, "OtherBullet", After::Stays, 4500, 1000},
                      ContactCase{"MachineGunBulletHurtsEnemies", 5, true, "Soldier/Body", After::GoesNow, 4500, 992}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(BulletTest, SandbagsPlayTheirHitEffect) {
    BuildTargets(0);
    auto* sack = w.Get<ParticleSystem>("Sack");
    ASSERT_FALSE(sack->IsPlaying());
    // No step follows, so the effect has to start within the contact call itself.
    Fire(true)->OnTriggerEnter(Part("Sandbag"));
    EXPECT_TRUE(sack->IsPlaying());
}

TEST_F(BulletTest, TheKillBulletStopsAtTheEnemyAndEndsTheKillCamera) {
    BuildTargets(0);
    Bullet* b = Fire(true);
    Ref<SceneObject> round(&b->gameObject());
    b->InitMove(Vec3(0, -50, 0));
    b->InitKillBullet();
    gm()->lastEnemyRef = w.Find("Soldier");
    // Slow motion is set beforehand so that the return to 1.0 can only come from the contact.
    w.world().clock.timeScale = 0.4f;
    b->OnTriggerEnter(Part("Soldier/Body"));
    EXPECT_FALSE(b->isMove);
    EXPECT_TRUE(b->rigid->isKinematic);
    EXPECT_FLOAT_EQ(w.world().clock.timeScale, 1.0f);
    EXPECT_EQ(gm()->waveIndex, 1);
    w.RunFor(2);
    EXPECT_TRUE(round) << "the kill bullet stays where it struck";
}

// The speed follows from the distance: 20 units in 0.1 s gives 200 units a second. The position
// may be off by one frame of flight, 200 / 60 or about 3.3 units, since the bullet is not stopped
// at its point.
TEST_F(BulletTest, AnAimedBulletReachesItsPointInATenthOfASecond) {
    BuildTargets(0);
    Bullet* b = Fire(true);
    b->InitMove(Vec3(0, 0, 20));
    w.Step(1);
    EXPECT_NEAR(glm::distance(b->rigid->velocity, Vec3(0, 0, 200)), 0, 1e-3f);
    w.RunFor(0.1);
    EXPECT_NEAR(b->transform().Position().z, 20, 200.0f / 60 + 0.01f);
    EXPECT_GT(b->transform().Forward().z, 0.99f) << "the bullet faces its point";
}

// The vector gives a direction, not a point to reach: (1, 0, 0) becomes a velocity of (100, 0, 0),
// where the tenth-of-a-second rule of InitMove would give 10.
TEST_F(BulletTest, AMachineGunBulletFliesStraightAtAHundred) {
    BuildTargets(5);
    Bullet* b = Fire(true);
    b->InitMGMove(Vec3(1, 0, 0));
    w.Step(1);
    EXPECT_NEAR(glm::distance(b->rigid->velocity, Vec3(100, 0, 0)), 0, 1e-3f);
}

// The aimed velocity is multiplied by the frame time, so at 60 steps a second 200 falls to about
// 3.3 units a second.
TEST_F(BulletTest, TheKillBulletCreepsByTheFrameTime) {
    BuildTargets(0);
    Bullet* b = Fire(true);
    b->InitMove(Vec3(0, 0, 20));
    b->InitKillBullet();
    w.Step(1);
    EXPECT_NEAR(glm::distance(b->rigid->velocity, Vec3(0, 0, 200) * w.world().clock.deltaTime), 0, 1e-3f);
}

}  // namespace
}  // namespace parapet
