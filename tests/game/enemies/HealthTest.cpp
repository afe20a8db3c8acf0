/*
 * Lands bullets, grenades and rockets on enemies in small JSON scenes and checks the health lost,
 * the way each kind dies and what the battle counts. A bullet goes through ImpactHealth with a
 * body part, a damage and a bullet kind; GranadeImpact and RPGImpact take no arguments and carry
 * fixed damage. The consequences are read from Health and from the game manager. Tests share the
 * scene loaded by Build, or load a new TestWorld for each table row. The loader supplies the level
 * and the gun type, so those are set before Load.
 */
#include "game/enemies/Health.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "game/enemies/EnemyControll.h"
#include "game/enemies/MaterialHighlighter.h"
#include "game/hud/GamePlayPanel.h"
#include "game/support/CameraShake.h"
#include "game/enemies/EnemyFixture.h"

namespace parapet {
namespace {

using test::EnemyFixture;
using test::Enemy;
using test::EnemyDef;
using test::json;

// The same point serves for heads, bodies, gas tanks and flyers 10 units up: the damage follows
// the part name passed with it.
constexpr Vec3 kHit{0, 1.7f, 0};

class HealthTest : public EnemyFixture {
protected:
    /// A battle panel without any of its editor objects: it counts head shots and multi kills.
    static json Panel() { return json::array({{{"name", "Panel"}, {"components", {{{"type", "GamePlayPanel"}}}}}}); }
};

struct BulletCase {
    const char* what;
    int type;
    const char* part;
    int damage;
    int bullet;
    bool ammo;
    int lost;
};

TEST_F(HealthTest, BulletDamageDependsOnTheEnemyKindAndTheBodyPart) {
    // The factors multiply: a soldier's head turns 30 into 60, and the ammo booster turns that
    // into 120. A head counts double for types 0 and 6, the gas tank triple for type 6, and types
    // 2 and 7 lose nothing.
    const BulletCase cases[] = {
        {"soldier body", 0, "Body", 30, 0, false, 30},
        {"soldier head doubles", 0, "Head", 30, 0, false, 60},
        {"ammo booster doubles again", 0, "Head", 30, 0, true, 120},
        {"ammo booster on the body", 0, "Body", 30, 0, true, 60},
        {"player drone ignores the head", 0, "Head", 10, 1, false, 10},
        {"flame thrower gas tank triples", 6, "Gas", 20, 0, false, 60},
        {"flame thrower head doubles", 6, "Head", 20, 0, false, 40},
        {"flame thrower body", 6, "Body", 20, 0, false, 20},
        {"flyer head counts nothing extra", 1, "Head", 20, 0, false, 20},
        {"heavy flyer", 4, "Body", 20, 0, false, 20},
        {"drum", 3, "Body", 20, 0, false, 20},
        {"heavy drum", 5, "Head", 20, 0, false, 20},
        {"inert object takes no bullets", 2, "Head", 20, 0, false, 0},
        {"jet takes no bullets", 7, "Body", 20, 0, false, 0},
    };
    // One enemy for each row, so each hit meets full health, and 1000 of it, so that the largest
    // loss, 120, kills none.
    std::vector<EnemyDef> enemies;
    for (size_t i = 0; i < std::size(cases); ++i)
        enemies.push_back({"E" + std::to_string(i), Vec3(static_cast<float>(i) * 20, 0, 0), cases[i].type, 1000});
    Build(enemies, json::object(), Panel());
    auto* panel = GamePlayPanel::instance;
    ASSERT_NE(panel, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BulletCase& c = cases[i];
        SCOPED_TRACE(c.what);
        // Written for each row, since the panel is shared and would keep the booster of the row
        // before.
        panel->isAmmo = c.ammo;
        Health* h = H("E" + std::to_string(i));
        h->ImpactHealth(kHit, c.part, c.damage, c.bullet);
        EXPECT_EQ(h->totalHealth - h->currHealth, c.lost);
        EXPECT_FALSE(h->isDead);
    }
}

TEST_F(HealthTest, HealthIsRaisedByHalfForEveryFifteenLevels) {
    // The level is divided by 15 without remainder, and each whole step adds half the base: 29
    // gives one step and 150, 45 gives three steps and 100 + 3 x 50 = 250.
    const std::pair<int, int> cases[] = {{14, 100}, {15, 150}, {29, 150}, {30, 200}, {45, 250}, {59, 250}};
    for (auto [level, expected] : cases) {
        SCOPED_TRACE(level);
        test::TestWorld world;
        // Set before the load, because the raise is already in totalHealth after the first step;
        // hence also a new world for each level.
        loader.currLevel = level;
        ASSERT_TRUE(world.Load(json{{"objects", {Enemy({"S", Vec3(0), 0, 100})}}}.dump()));
        world.Step();
        Health* h = world.Get<Health>("S");
        EXPECT_EQ(h->totalHealth, expected);
        EXPECT_EQ(h->currHealth, expected);
    }
}

TEST_F(HealthTest, ZeroHealthIsStillAliveWithTheBarShownAndTheNextHitKills) {
    Build({{"S", Vec3(0), 0, 100}});
    Health* h = H("S");
    // A head shot of 50 takes 2 x 50 = 100 and lands exactly on 0. A bullet kills a soldier when
    // his health falls below zero, so 0 is the last value at which he lives.
    h->ImpactHealth(kHit, "Head", 50, 0);
    EXPECT_EQ(h->currHealth, 0);
    EXPECT_FALSE(h->isDead);
    ASSERT_TRUE(h->healthBar);
    EXPECT_TRUE(h->healthBar->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(h->healthBar->Value(), 0.0f);
    EXPECT_FALSE(h->IsBulletHit);

    h->ImpactHealth(kHit, "Body", 1, 0);
    EXPECT_TRUE(h->isDead);
    EXPECT_FALSE(h->healthBar->gameObject().ActiveSelf());
}

TEST_F(HealthTest, SoldierDeathCountsOnceRagdollsSwitchesEverythingOffAndIsRemovedAfterThreeSeconds) {
    Build({{"S", Vec3(0), 0, 100}, {"Other", Vec3(30, 0, 0), 0, 100}}, json::object(), Panel());
    w.RunFor(2);
    Health* h = H("S");
    auto* highlighter = w.Get<MaterialHighlighter>("S");
    // Lit first, so that finding the highlight off later shows that the death cleared it.
    highlighter->SetHilight();
    ASSERT_TRUE(w.Get<MeshRenderer>("S/Body")->highlight);

    h->ImpactHealth(kHit, "Head", 60, 0);
    ASSERT_TRUE(h->isDead);
    EXPECT_EQ(gm_->killCount, 1);
    EXPECT_EQ(gm_->currMissionKill, 1);
    EXPECT_EQ(gm_->headShotCount, 1);
    EXPECT_FALSE(w.Get<Animator>("S")->Enabled());
    EXPECT_FALSE(w.Get<Collider>("S/Head")->Enabled());
    EXPECT_FALSE(w.Get<Collider>("S/Body")->Enabled());
    EXPECT_FALSE(w.Get<Collider>("S/Body")->isTrigger) << "ragdoll on: bones solid";
    EXPECT_FALSE(w.Get<Rigidbody>("S/Body")->isKinematic) << "ragdoll on: bodies dynamic";
    EXPECT_FALSE(w.Get<OffscreenIndicator>("S")->Enabled());
    EXPECT_FALSE(w.Get<MeshRenderer>("S/Body")->highlight);
    EXPECT_FALSE(w.Find("S/Bar")->ActiveSelf());

    // A dead enemy ignores bullets; blasts still lower its health but never kill it twice.
    h->ImpactHealth(kHit, "Body", 60, 0);
    const int afterDeath = h->currHealth;
    h->GranadeImpact();
    h->RPGImpact();
    // A grenade takes 1000 and a rocket 500, even from a dead enemy, while the kill and head-shot
    // counts stay put.
    EXPECT_EQ(h->currHealth, afterDeath - 1500);
    EXPECT_EQ(gm_->killCount, 1);
    EXPECT_EQ(gm_->headShotCount, 1);

    // The two runs bracket the removal between 2.9 and 3.1 s after the fatal hit. Other must stay,
    // as it was never hit.
    w.RunFor(2.9);
    EXPECT_FALSE(Gone("S"));
    w.RunFor(0.2);
    EXPECT_TRUE(Gone("S"));
    EXPECT_FALSE(Gone("Other"));
}

TEST_F(HealthTest, BlastsKillByTheirOwnPathAndAnInertObjectOnlyDiesOfAGrenade) {
    Build({{"Inert", Vec3(0), 2, 100}, {"Jet", Vec3(20, 0, 0), 7, 100}, {"Jet2", Vec3(40, 0, 0), 7, 100}});
    Health* inert = H("Inert");
    // 100 - 500 = -400, so negative health alone does not mean death: whether a blast kills
    // depends on the kind of enemy and on the blast.
    inert->RPGImpact();
    EXPECT_EQ(inert->currHealth, -400);
    EXPECT_FALSE(inert->isDead) << "rockets do nothing more to an inert object";
    inert->GranadeImpact();
    EXPECT_TRUE(inert->isDead) << "a grenade kills it as a soldier";
    EXPECT_EQ(gm_->killCount, 1);

    // A jet brought down by a rocket goes at once; by a grenade it dies as a soldier.
    Ref<ParticleSystem> boom = H("Jet")->droneDestroyVFX;
    H("Jet")->RPGImpact();
    EXPECT_TRUE(H("Jet")->isDead);
    H("Jet2")->GranadeImpact();
    EXPECT_TRUE(H("Jet2")->isDead);
    EXPECT_EQ(gm_->killCount, 3);
    // Both jets are dead by now, but the step tells their deaths apart: the first is removed at
    // once, the second leaves a body for a while, as a soldier does.
    w.Step();
    EXPECT_TRUE(Gone("Jet"));
    EXPECT_FALSE(Gone("Jet2"));
    ASSERT_TRUE(boom) << "the jet's explosion outlives it";
    // Detached from the jet, the explosion is not destroyed along with it and can play on.
    EXPECT_EQ(boom->gameObject().Parent(), nullptr);
    EXPECT_TRUE(boom->IsPlaying());
}

TEST_F(HealthTest, AGrenadeThatLeavesTheEnemyAliveDoesNotTouchItsBar) {
    Build({{"S", Vec3(0), 0, 1500}});
    Health* h = H("S");
    // Put at full by hand: had the grenade refreshed the bar, it would read 500 / 1500, about
    // 0.33.
    h->healthBar->SetValue(1);
    h->GranadeImpact();
    EXPECT_EQ(h->currHealth, 500);
    EXPECT_EQ(h->partName, "Granade");
    EXPECT_FLOAT_EQ(h->healthBar->Value(), 1.0f);
    EXPECT_FALSE(h->isDead);
}

TEST_F(HealthTest, ADrumBlastSetsOffNearbyDrumsAndKillsNearbySoldiersWithoutCountingDrums) {
    // A (drum) reaches B (heavy drum) and S1; B reaches S2, which lies beyond A's radius; Far
    // lies beyond both.
    Build({{"A", Vec3(0), 3, 10, 4},
           {"B", Vec3(3, 0, 0), 5, 10, 4},
           {"S1", Vec3(-3, 0, 0), 0, 100},
           {"S2", Vec3(6, 0, 0), 0, 100},
           {"Far", Vec3(0, 0, 30), 0, 100}});
    platform.outside().vibration.ClearRecords();
    // 11 is one more than the drum's 10 health. The whole chain of blasts runs inside this call,
    // as the deaths are checked before any simulated time passes.
    H("A")->ImpactHealth(Vec3(0, 0.5f, 0), "Body", 11, 0);

    EXPECT_TRUE(H("A")->isDead);
    EXPECT_TRUE(H("B")->isDead);
    EXPECT_TRUE(H("S1")->isDead);
    EXPECT_TRUE(H("S2")->isDead);
    EXPECT_FALSE(H("Far")->isDead);
    // The same part name that a grenade leaves, which tells a drum's blast apart from a bullet
    // hit.
    EXPECT_EQ(H("S1")->partName, "Granade");
    EXPECT_EQ(gm_->killCount, 2) << "only the soldiers count";
    // One vibration for each of the two drums; the records were cleared just before the hit.
    EXPECT_EQ(platform.outside().vibration.Records().size(), 2u);
    EXPECT_TRUE(w.Find("B/Wreck")->ActiveSelf()) << "the heavy drum leaves its wreck";

    w.RunFor(3.1);
    EXPECT_TRUE(Gone("A"));
    EXPECT_FALSE(Gone("B")) << "heavy drums stay as wrecks";
    EXPECT_TRUE(Gone("S1"));
}

TEST_F(HealthTest, FlameThrowerDeathBlastsAroundItAndHidesItsGasTank) {
    Build({{"F", Vec3(0), 6, 100, 4}, {"S", Vec3(2, 0, 0), 0, 100}, {"D", Vec3(-2, 0, 0), 3, 10}});
    H("F")->ImpactHealth(kHit, "Gas", 40, 0);
    EXPECT_TRUE(H("F")->isDead);
    // The child named Wreck plays the gas tank here and is hidden by the death, whereas a heavy
    // drum shows its Wreck on exploding.
    EXPECT_FALSE(w.Find("F/Wreck")->ActiveSelf());
    EXPECT_TRUE(H("S")->isDead);
    EXPECT_TRUE(H("D")->isDead);
    EXPECT_EQ(gm_->killCount, 2) << "the thrower and the soldier";
}

// The flags granade and rpg go into the scene before the kills; transition and waveOver are what
// the battle must show once the first wave's two enemies are down.
struct WaveEndCase {
    const char* what;
    bool granade;
    bool rpg;
    bool transition;
    bool waveOver;
};

TEST_F(HealthTest, TheWaveEndsAtItsKillCountUnlessAGrenadeOrRocketIsInUse) {
    const WaveEndCase cases[] = {
        {"plain rifle kill ends the wave", false, false, true, false},
        {"grenade in use only marks it", true, false, false, true},
        {"rocket in use only marks it", false, true, false, true},
    };
    for (const WaveEndCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld world;
        loader.currLevel = 3;
        // The first wave asks for 2 kills of the battle's 5, so the second kill completes the wave
        // but not the level.
        json objects = json::array({{{"name", "Battle"},
                                     {"components", {{{"type", "GameManager"}, {"totalEnemyCount", 5},
                                                      {"enemyCount", {2, 3}}, {"isGranade", c.granade},
                                                      {"isRPG", c.rpg}}}}}});
        objects.push_back(Enemy({"S1", Vec3(0), 0}));
        objects.push_back(Enemy({"S2", Vec3(10, 0, 0), 0}));
        ASSERT_TRUE(world.Load(json{{"objects", objects}}.dump()));
        world.Step();
        GameManager* gm = GameManager::instance;
        world.Get<Health>("S1")->ImpactHealth(kHit, "Body", 200, 0);
        EXPECT_FALSE(gm->isTransition) << "one kill of two";
        world.Get<Health>("S2")->ImpactHealth(kHit, "Body", 200, 0);
        EXPECT_EQ(gm->isTransition, c.transition);
        EXPECT_EQ(gm->isWaveOver, c.waveOver);
        // A wave that is merely marked has not moved on: isWaveOver is set and waveIndex stays at
        // 0. A plain kill leaves the mark off and goes straight to index 1.
        EXPECT_EQ(gm->waveIndex, c.transition ? 1 : 0);
    }
}

TEST_F(HealthTest, FlyerKillsCountButNeverCallTheDronesIn) {
    json battle = {{"wave1DroneArray", {"#drone"}}};
    json extra = json::array({{{"id", "drone"}, {"name", "Drone"}, {"active", false}}});
    Build({{"Fly1", Vec3(0, 10, 0), 1, 10}, {"Fly2", Vec3(20, 10, 0), 4, 10}, {"S", Vec3(40, 0, 0), 0, 10}}, battle, extra);
    SceneObject* drone = w.Find("Drone");

    H("Fly1")->ImpactHealth(kHit, "Body", 20, 0);
    H("Fly2")->RPGImpact();
    // Flyers raise both counts, so the count of two is reached here, and it is the kind of enemy
    // that keeps the drones away.
    EXPECT_EQ(gm_->killCount, 2);
    EXPECT_EQ(gm_->currMissionKill, 2);
    EXPECT_FALSE(drone->ActiveSelf());

    H("S")->GranadeImpact();
    EXPECT_EQ(gm_->currMissionKill, 3);
    EXPECT_FALSE(drone->ActiveSelf()) << "only the kill that makes two calls them";
}

TEST_F(HealthTest, TheWavesDronesArriveAtItsSecondSoldierOrFlameThrowerKill) {
    json battle = {{"wave1DroneArray", {"#drone"}}};
    json extra = json::array({{{"id", "drone"}, {"name", "Drone"}, {"active", false}}});
    Build({{"S", Vec3(0), 0}, {"F", Vec3(20, 0, 0), 6}}, battle, extra);
    SceneObject* drone = w.Find("Drone");
    H("S")->ImpactHealth(kHit, "Body", 200, 0);
    EXPECT_FALSE(drone->ActiveSelf());
    // This is the second kill, and the two kinds add up: one soldier and one flame thrower are
    // enough.
    H("F")->ImpactHealth(kHit, "Body", 200, 0);
    EXPECT_TRUE(drone->ActiveSelf());
}

TEST_F(HealthTest, KillsLessThanASecondApartAreMultiKillsAndAHeadShotDelaysTheNotice) {
    std::vector<EnemyDef> enemies;
    // Six soldiers for five kills, in a wave of 20, so no kill here ends the wave.
    for (int i = 0; i < 6; ++i) enemies.push_back({"S" + std::to_string(i), Vec3(static_cast<float>(i) * 10, 0, 0), 0});
    Build(enemies, {{"totalEnemyCount", 20}, {"enemyCount", {20}}}, Panel());
    w.RunFor(2);
    auto kill = [&](int i, const char* part) { H("S" + std::to_string(i))->ImpactHealth(kHit, part, 200, 0); };

    kill(0, "Body");
    EXPECT_EQ(gm_->multiKillCount, 0);
    w.RunFor(0.5);
    kill(1, "Body");
    EXPECT_EQ(gm_->multiKillCount, 1);
    w.RunFor(0.5);
    // This comes 1.0 s after the first kill but 0.5 s after the second: the gap is measured from
    // the latest kill, so a chain can outlast a second.
    kill(2, "Body");
    EXPECT_EQ(gm_->multiKillCount, 2) << "three quick kills give two notices";

    w.RunFor(1.5);
    kill(3, "Body");
    EXPECT_EQ(gm_->multiKillCount, 2) << "more than a second later";

    w.RunFor(0.3);
    // Coming 0.3 s after the last kill, this is a head shot and a multi kill in one. The head shot
    // is counted at once, the multi kill between 0.9 and 1.1 s later.
    kill(4, "Head");
    EXPECT_EQ(gm_->headShotCount, 1);
    EXPECT_EQ(gm_->multiKillCount, 2) << "the notice waits for the head-shot notice";
    w.RunFor(0.9);
    EXPECT_EQ(gm_->multiKillCount, 2);
    w.RunFor(0.2);
    EXPECT_EQ(gm_->multiKillCount, 3);
}

struct FlyerCase {
    const char* what;
    int type;
    bool rocket;
    // Seconds from the fatal hit to the explosion: 0.5 for the light flyer and 1.0 for the heavy
    // one, whether a bullet or a rocket downed it.
    double explodeAfter;
    float shake;  ///< strength of the camera shake, 0 for none
};

TEST_F(HealthTest, AFlyerExplodesAfterItsDelayShakesTheCameraUnlessARocketDownedItAndEndsTheWave) {
    const FlyerCase cases[] = {
        {"light flyer shot down", 1, false, 0.5, 2},
        {"heavy flyer shot down", 4, false, 1.0, 5},
        {"light flyer hit by a rocket", 1, true, 0.5, 0},
        {"heavy flyer hit by a rocket", 4, true, 1.0, 0},
    };
    for (const FlyerCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld world;
        // A wave of one enemy in a battle of five, so this kill ends the wave but not the level.
        // The camera is given its CameraShake through coverParent.
        json objects = json::array({
            {{"name", "Battle"}, {"components", {{{"type", "GameManager"}, {"enemyCount", {1}}, {"totalEnemyCount", 5}}}}},
            {{"name", "Camera"}, {"components", {{{"type", "CameraController"}, {"coverParent", "#cover"}}}}},
            {{"id", "cover"}, {"name", "CoverParent"}, {"components", {{{"type", "CameraShake"}}}}},
            Enemy({"Fly", Vec3(0, 10, 0), c.type, 100}),
        });
        ASSERT_TRUE(world.Load(json{{"objects", objects}}.dump()));
        world.Step();
        GameManager* gm = GameManager::instance;
        auto* shake = world.Get<CameraShake>("CoverParent");
        Health* h = world.Get<Health>("Fly");
        Ref<ParticleSystem> boom = h->droneDestroyVFX;
        SceneObject* model = world.Find("Fly/Head");
        platform.outside().vibration.ClearRecords();

        if (c.rocket)
            h->RPGImpact();
        else
            h->ImpactHealth(kHit, "Head", 150, 0);
        ASSERT_TRUE(h->isDead);
        // The kill counts on the hit itself; the explosion, the vibration and the end of the wave
        // come later.
        EXPECT_EQ(gm->killCount, 1);
        EXPECT_TRUE(world.Get<Animator>("Fly")->GetBool("Damage"));
        // Stops 0.05 s short of the explosion, and the next run ends 0.05 s past it, which pins
        // the delay to a tenth of a second.
        world.RunFor(c.explodeAfter - 0.05);
        EXPECT_FALSE(boom->IsPlaying());
        EXPECT_TRUE(platform.outside().vibration.Records().empty());

        world.RunFor(0.1);
        EXPECT_TRUE(boom->IsPlaying());
        EXPECT_EQ(platform.outside().vibration.Records().size(), 1u);
        if (c.shake > 0) {
            EXPECT_FLOAT_EQ(shake->randomPos, c.shake);
            // A shake that has been requested and one already running both pass.
            EXPECT_TRUE(shake->start || shake->IsShaking());
        } else {
            EXPECT_FALSE(shake->start || shake->IsShaking());
        }
        // At 0.05 s after the explosion the model is still shown and the wave still open; both
        // change within the next 0.2 s.
        EXPECT_TRUE(model->ActiveSelf());
        EXPECT_FALSE(gm->isTransition);

        world.RunFor(0.2);
        EXPECT_FALSE(model->ActiveSelf()) << "the model goes 0.2 s after the explosion";
        EXPECT_TRUE(gm->isTransition) << "the wave's last kill ends it";
        // 0.05 + 0.2 + 2.8 puts the check at 3.05 s after the explosion.
        world.RunFor(2.8);
        EXPECT_TRUE(world.Find("Fly") == nullptr) << "removed 3 s after the explosion";
    }
}

struct KillCamCase {
    const char* what;
    int gunType;
    int bullet;
    bool killCam;
};

TEST_F(HealthTest, TheLevelsLastEnemyShotWithARifleStartsTheKillCameraInsteadOfDying) {
    const KillCamCase cases[] = {
        {"rifle", 0, 0, true},
        {"machine gun kills at once", 5, 0, false},
        {"player drone kills at once", 0, 1, false},
    };
    for (const KillCamCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld world;
        world.world().AddSystem(std::make_unique<PhysicsWorld>());
        loader.gunType = c.gunType;
        json soldier = Enemy({"Last", Vec3(0), 0, 100, 0, true});
        // Two of the battle's three kills are already made, so Last is the level's last enemy,
        // which the kill camera depends on.
        ASSERT_TRUE(world.Load(json{{"objects",
                                     {{{"name", "Battle"}, {"components", {{{"type", "GameManager"}, {"enemyCount", {1}},
                                                                            {"totalEnemyCount", 3}, {"killCount", 2},
                                                                            {"isGameIn", true}}}}},
                                      {{"id", "Last_wp"}, {"name", "Wp"}},
                                      {{"id", "Last_cover"}, {"name", "Cover"}},
                                      soldier}}}
                                   .dump()));
        world.Step();
        GameManager* gm = GameManager::instance;
        Health* h = world.Get<Health>("Last");
        h->ImpactHealth(kHit, "Body", 150, c.bullet);
        EXPECT_EQ(gm->IsKillCam, c.killCam);
        EXPECT_EQ(h->isDead, !c.killCam);
        // In the other rows the enemy died on the hit, so no fatal hit is left to apply.
        if (!c.killCam) continue;
        EXPECT_EQ(h->currHealth, -50) << "alive with negative health";
        EXPECT_EQ(gm->lastEnemyRef.Get(), &h->gameObject());
        EXPECT_FALSE(world.Get<EnemyControll>("Last")->Enabled()) << "the soldier is frozen";
        EXPECT_EQ(gm->killCount, 2);

        // The kill camera's end applies the fatal hit.
        h->EnemySoldierHealthDamage();
        // The call takes no damage value: the health is already at -50, and this turns it into a
        // death and the third kill.
        EXPECT_TRUE(h->isDead);
        EXPECT_EQ(gm->killCount, 3);
    }
    // The loader outlasts the worlds made in the loop, so the gun type is put back to the rifle.
    loader.gunType = 0;
}

}  // namespace
}  // namespace parapet
