/*
 * Loads the real templates and plays their effects in a world with physics, rendering, a floor and
 * a wall. Each test sets off one kind of effect, steps a few frames and measures it: the length of
 * a bullet's trail, or the number of live particles under an object as counted by Particles. Where
 * an effect has to wait for its cause, the test also checks that nothing plays before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/io/Document.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/battle/Bullet.h"
#include "game/enemies/Health.h"
#include "game/support/Granade.h"
#include "game/support/Missile.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

// The shipped templates' effects as they play: tracers behind the bullets, fire and smoke where a
// grenade, a rocket or a drum goes off, flashes at the muzzles.
namespace parapet {
namespace {

class ShippedEffects : public ::testing::Test {
protected:
    ShippedEffects() {
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
        w.world().AddSystem(std::make_unique<RenderSystem>());
        // EXPECT rather than ASSERT, because a constructor cannot use the fatal form. The floor is
        // 1 thick with its centre at -0.5, so its top lies at y = 0; the wall's near face is at z
        // = 11.75.
        EXPECT_TRUE(w.Load(R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
            {"name": "Wall", "position": [0, 1, 12], "components": [{"type": "BoxCollider", "size": [10, 2, 0.5]}]}]})"));
        w.Step();
    }

    /// Live particles of an object's systems and those of its children.
    static int Particles(const SceneObject* o) {
        // A missing object counts as 0 particles, so a lost effect fails the test's check instead
        // of being dereferenced.
        int n = 0;
        if (o)
            for (const ParticleSystem* ps : o->GetComponentsInChildren<ParticleSystem>(true)) n += ps->ParticleCount();
        return n;
    }

    test::TestPlatform platform;
    test::TestWorld w;
};

// The bullet flies along x, away from the wall at z = 12, so nothing stops it in the 0.05 s before
// its trail is measured. Destroying it and stepping once clears the world for the next template.
TEST_F(ShippedEffects, BulletsDrawATracerBehindThem) {
    for (const char* name : {"templates/PlayerBullet", "templates/EnemyBullet"}) {
        SCOPED_TRACE(name);
        SceneObject* bullet = Instantiate(TemplateRef{name}, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
        ASSERT_NE(bullet, nullptr);
        bullet->SetActive(true);
        auto* b = bullet->GetComponent<Bullet>();
        b->InitMove(Vec3(30, 1, 0));
        w.RunFor(0.05);
        ASSERT_TRUE(b->bulletTrail) << "no tracer";
        EXPECT_GT(b->bulletTrail->Length(), 1.0f) << "a bullet at full speed leaves a streak of more than a metre";
        w.world().Destroy(bullet);
        w.Step();
    }
}

// The grenade starts half a unit above the floor and has up to 120 frames to go off. The blast is
// looked up by name in the world, not under the grenade, and must be gone again a little over 3 s
// later.
TEST_F(ShippedEffects, AGrenadeGoesOffInFireAndSmoke) {
    SceneObject* g = Instantiate(TemplateRef{"templates/Granade"}, Vec3(0, 0.5f, 0), Quat(1, 0, 0, 0));
    auto* grenade = g->GetComponent<Granade>();
    for (int i = 0; i < 120 && !grenade->Exploded(); ++i) w.Step();
    ASSERT_TRUE(grenade->Exploded());
    // A few frames for the systems to emit before they are counted.
    w.Step(3);
    SceneObject* blast = w.world().Find("Explosion");
    ASSERT_NE(blast, nullptr) << "no blast effect";
    EXPECT_GT(Particles(blast), 30);
    // It plays out and goes.
    w.RunFor(3.1);
    EXPECT_EQ(w.world().Find("Explosion"), nullptr);
}

// Aimed at the wall's centre, so the rocket meets the near face before it reaches its point. The
// particles are counted under `rpgVFX`, the rocket's own blast object.
TEST_F(ShippedEffects, ARocketGoesOffInFireAndSmokeWhereItHits) {
    SceneObject* rocket = Instantiate(TemplateRef{"templates/Missile"}, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    auto* missile = rocket->GetComponent<Missile>();
    missile->InitMove(Vec3(0, 1, 12));
    for (int i = 0; i < 120 && missile->BlastCount() == 0; ++i) w.Step();
    ASSERT_EQ(missile->BlastCount(), 1);
    w.Step(3);
    EXPECT_GT(Particles(missile->rpgVFX.Get()), 30);
}

TEST_F(ShippedEffects, AShotDrumBlowsUpInFireAndSmoke) {
    SceneObject* drum = Instantiate(TemplateRef{"templates/Drum"}, Vec3(0, 0, 5), Quat(1, 0, 0, 0));
    w.Step(2);
    EXPECT_EQ(Particles(drum), 0) << "the drum's blast waits for its death";
    // Sets the drum off through its Health, the way a grenade blast would reach it, so the count
    // of 0 before and of more than 30 after differ by this one call.
    drum->GetComponent<Health>()->GranadeImpact();
    w.Step(3);
    EXPECT_GT(Particles(drum), 30);
}

TEST_F(ShippedEffects, EveryMuzzleFlashesWhenPlayed) {
    // One soldier's muzzle and three parts for each of six guns make 19 effects. A new gun
    // template has to be added to this loop's range to be covered.
    std::vector<std::pair<std::string, std::string>> muzzles{{"templates/EnemySoldier", "Muzzle"}};
    for (int g = 0; g < 6; ++g) {
        muzzles.push_back({"templates/FirstPersonGun_" + std::to_string(g), "Muzzle"});
        muzzles.push_back({"templates/FirstPersonGun_" + std::to_string(g), "AmmoMuzzle"});
        muzzles.push_back({"templates/FirstPersonGun_" + std::to_string(g), "Shells"});
    }
    for (const auto& [name, child] : muzzles) {
        SCOPED_TRACE(name + "/" + child);
        SceneObject* o = Instantiate(TemplateRef{name}, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
        ASSERT_NE(o, nullptr);
        SceneObject* part = o->FindChild(child);
        ASSERT_NE(part, nullptr);
        // A frame is run before Play so that a system set to start by itself shows up as a count
        // above 0.
        w.Step();
        EXPECT_EQ(Particles(part), 0) << "plays on its own";
        part->GetComponent<ParticleSystem>()->Play();
        w.Step();
        EXPECT_GT(Particles(part), 0);
        // Removed before the next one is made, since they are placed at the same point.
        w.world().Destroy(o);
        w.Step();
    }
}

}  // namespace
}  // namespace parapet
