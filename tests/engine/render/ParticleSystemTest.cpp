/*
 * Tests particle emission, lifetime, motion and budget by loading small scenes and advancing the
 * world clock. Particles change as the world steps, so a typical test loads, steps at least once
 * and then reads counts or positions. The systems share one particle budget held by the render
 * system, which is why some tests check the total across systems as well as a single system's
 * count. Variation is set to zero where exact times of death matter.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/ParticleSystem.h"

namespace parapet {
namespace {

class Particles : public test::RenderWorldTest {
protected:
    // The caller's fields are pasted into the JSON object after a comma, so they must be a
    // non-empty list with no trailing comma. The object sits at height 1, which the gravity test
    // relies on.
    ParticleSystem* Load(const std::string& fields, const std::string& name = "Fx") {
        EXPECT_TRUE(w.Load(R"({"objects": [{"name": ")" + name +
                           R"(", "position": [0, 1, 0], "components": [{"type": "ParticleSystem", )" + fields +
                           "}]}]}"));
        return w.Get<ParticleSystem>(name);
    }
};

std::vector<Vec3> Positions(const ParticleSystem& ps) {
    std::vector<Vec3> out;
    for (auto& p : ps.Particles()) out.push_back(p.position);
    return out;
}

// Builds a fresh world on each call, so two runs share nothing but the seed and the frame count.
std::vector<Vec3> RunSpray(int seed, int frames) {
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<RenderSystem>());
    EXPECT_TRUE(w.Load(R"({"objects": [{"name": "A", "position": [0, 1, 0], "rotation": [-30, 0, 0],
        "components": [{"type": "ParticleSystem", "loop": true, "emissionRate": 40, "burstCount": 5,
        "startLifetime": 0.6, "startSpeed": 4, "coneAngle": 40, "shapeRadius": 0.2, "gravityModifier": 0.5,
        "seed": )" + std::to_string(seed) + "}]}]}"));
    w.Step(frames);
    return Positions(*w.Get<ParticleSystem>("A"));
}

TEST(ParticleDeterminism, TheSameSeedAndFramesGiveTheSameParticles) {
    auto first = RunSpray(7, 45);
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(first, RunSpray(7, 45));
    // A different seed has to change the result, or the equality above would also hold for a
    // system that ignores its seed.
    EXPECT_NE(first, RunSpray(8, 45));
}

TEST_F(Particles, AOneShotBurstPlaysOutAndStops) {
    ParticleSystem* ps = Load(R"("burstCount": 20, "emissionRate": 0, "duration": 0.2, "startLifetime": 0.5,
        "lifetimeVariation": 0)");
    EXPECT_TRUE(ps->IsPlaying());  // played on awake
    w.Step(1);
    EXPECT_EQ(ps->ParticleCount(), 20);
    // About 0.3 seconds in, the 0.2 second duration is over but the 0.5 second lifetime is not.
    // The next run passes 0.5, so the particles are gone and playing ends too.
    w.RunFor(0.3);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());  // its particles still live
    w.RunFor(0.3);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    ps->Restart();
    w.Step(1);
    EXPECT_EQ(ps->ParticleCount(), 20);
}

TEST_F(Particles, ContinuousEmissionFollowsTheRateAndGameTime) {
    ParticleSystem* ps = Load(R"("loop": true, "emissionRate": 30, "startLifetime": 10)");
    w.RunFor(1.0);
    // At 30 a second for one second, 30 are born, and the lifetime of 10 keeps them all alive. The
    // tolerance of one allows for a birth falling on a frame boundary.
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    w.world().clock.timeScale = 0;  // paused game time: nothing is born, nothing moves
    auto before = Positions(*ps);
    w.Step(30);
    EXPECT_EQ(Positions(*ps), before);
    w.world().clock.timeScale = 0.5f;
    w.RunFor(1.0);  // one second of game time at half speed
    // The run counts game seconds, so it adds a full 30 to the first 30 despite the half speed;
    // counting real seconds would give about 45.
    EXPECT_NEAR(ps->ParticleCount(), 60, 1);
}

TEST_F(Particles, GravityPullsParticlesDown) {
    ParticleSystem* ps = Load(R"("burstCount": 1, "emissionRate": 0, "startSpeed": 0, "gravityModifier": 1,
        "startLifetime": 5, "lifetimeVariation": 0)");
    w.Step(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    w.Step(60);
    // 1 m start height, 4.9 m of fall in a second (within the frame-step error).
    EXPECT_NEAR(ps->Particles()[0].position.y, 1 - 4.9f, 0.15f);
}

TEST_F(Particles, StopLetsParticlesLiveOutUnlessCleared) {
    ParticleSystem* ps = Load(R"("loop": true, "emissionRate": 60, "startLifetime": 1)");
    w.Step(30);
    // After 30 frames at 60 a second the oldest particle is about half a second old, against a
    // start lifetime of 1, so the single step after stopping should lose none.
    int n = ps->ParticleCount();
    ASSERT_GT(n, 20);
    ps->Stop();
    w.Step(1);
    EXPECT_EQ(ps->ParticleCount(), n);
    EXPECT_TRUE(ps->IsPlaying());
    // With clearing requested the particles vanish at once, with no step in between.
    ps->Stop(true, true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Particles, DeactivationClearsAndActivationReplaysOnAwake) {
    ParticleSystem* ps = Load(R"("burstCount": 8, "emissionRate": 0, "startLifetime": 3)");
    w.Step(2);
    ASSERT_EQ(ps->ParticleCount(), 8);
    w.Find("Fx")->SetActive(false);
    // The clearing shows before the next step, and the shared total must fall with it, or the
    // budget would stay taken by particles that are gone.
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_EQ(render->LiveParticles(), 0);
    w.Find("Fx")->SetActive(true);
    w.Step(1);
    EXPECT_EQ(ps->ParticleCount(), 8);
}

TEST_F(Particles, PlayReachesChildSystems) {
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Hit", "components": [
            {"type": "ParticleSystem", "playOnAwake": false, "burstCount": 3, "emissionRate": 0}],
        "children": [{"name": "Sparks", "components": [
            {"type": "ParticleSystem", "playOnAwake": false, "burstCount": 4, "emissionRate": 0}]}]}]})"));
    // Only the parent is told to play. The different burst sizes show that each system emitted its
    // own burst.
    w.Get<ParticleSystem>("Hit")->Play();
    w.Step(1);
    EXPECT_EQ(w.Get<ParticleSystem>("Hit")->ParticleCount(), 3);
    EXPECT_EQ(w.Get<ParticleSystem>("Hit/Sparks")->ParticleCount(), 4);
}

TEST_F(Particles, TheWorldBudgetCapsLiveParticlesInJoiningOrder) {
    // The first system takes 100 of the 120, leaving 20 for the second. The limit of 500 per
    // system is set high so that only the shared budget can cut the burst.
    render->particleBudgetOverride = 120;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "First", "components": [{"type": "ParticleSystem", "burstCount": 100, "emissionRate": 0,
            "maxParticles": 500, "startLifetime": 0.5, "lifetimeVariation": 0}]},
        {"name": "Second", "components": [{"type": "ParticleSystem", "burstCount": 100, "emissionRate": 0,
            "maxParticles": 500, "startLifetime": 0.5, "lifetimeVariation": 0}]}
    ]})"));
    w.Step(1);
    EXPECT_EQ(w.Get<ParticleSystem>("First")->ParticleCount(), 100);
    EXPECT_EQ(w.Get<ParticleSystem>("Second")->ParticleCount(), 20);
    EXPECT_EQ(render->LiveParticles(), 120);
    EXPECT_EQ(render->ParticleBudgetLeft(), 0);
    w.Get<ParticleSystem>("First")->Emit(10);  // nothing left to give
    EXPECT_EQ(w.Get<ParticleSystem>("First")->ParticleCount(), 100);

    // Once the first ones die, the budget frees up again.
    w.RunFor(0.6);
    EXPECT_EQ(render->LiveParticles(), 0);
    // The second system got only 20 before; with the budget free again its full burst of 100 fits.
    w.Get<ParticleSystem>("Second")->Restart();
    w.Step(1);
    EXPECT_EQ(w.Get<ParticleSystem>("Second")->ParticleCount(), 100);
}

TEST_F(Particles, TheBudgetComesFromTheQualityLevel) {
    QualityLevels::Current().SetLevel(0);
    int budget = QualityLevels::Current().Settings().particleBudget;
    ASSERT_GT(budget, 0);
    // Both the burst and the system's own limit have to exceed the level's budget, or the count
    // would not reach it and the equality would fail.
    Load(R"("burstCount": 5000, "emissionRate": 0, "maxParticles": 10000)");
    w.Step(1);
    EXPECT_EQ(render->LiveParticles(), budget);
}

TEST_F(Particles, LocalSimulationCarriesParticlesWithTheObject) {
    ParticleSystem* ps = Load(R"("burstCount": 1, "emissionRate": 0, "startSpeed": 0, "worldSpace": false,
        "startLifetime": 5)");
    w.Step(1);
    w.Find("Fx")->transform.SetPosition({10, 0, 0});
    w.Step(1);
    // With no start speed the particle stays with its object, so moving the object has to carry it
    // along. A particle simulated in world space would have stayed near (0, 1, 0).
    EXPECT_TRUE(test::Near3(ps->WorldPosition(ps->Particles()[0]), {10, 0, 0}));
}

}  // namespace
}  // namespace parapet
