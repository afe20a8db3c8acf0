/*
 * Runs a live GameManager inside small scenes written as JSON and checks the parts of a battle it
 * decides: which bullet is handed out, when a wave or level ends, what the buttons do, and how
 * reloading, warm-up and the kill camera run their course. A test builds its scene, sets flags on
 * the manager, camera, panel or loader by hand, makes one call and reads the state those objects
 * share. Delays pass through w.Step and w.RunFor, so a timed effect is checked shortly before and
 * shortly after it falls due.
 */
#include "game/battle/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/battle/Bullet.h"
#include "game/battle/CameraController.h"
#include "game/battle/ResetPlayer.h"
#include "game/enemies/Health.h"
#include "game/hud/GamePlayPanel.h"
#include "game/startup/SettingsKeys.h"
#include "game/battle/BattleFixture.h"

namespace parapet {
namespace {

using test::BattleFixture;

// Adds no set-up, because these tests each need different components and so call Build themselves
// before they touch gm().
class GameManagerTest : public BattleFixture {};

// A pool parent with three bullets: the first and third switched off.
constexpr const char* kPoolScene = R"(
    {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
    {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager",
        "playerBulletsParent": "#pool", "enemyBulletsParent": "#enemyPool",
        "playerBulletPref": "templates/TestBullet", "specialBulletPref": "templates/TestSpecialBullet",
        "enemyBulletPref": "templates/TestBullet"}]},
    {"id": "pool", "name": "PlayerBullets", "children": [
        {"name": "B0", "active": false}, {"name": "B1"}, {"name": "B2", "active": false}]},
    {"id": "enemyPool", "name": "EnemyBullets"})";

// Both templates have a root that starts switched off, so a fresh copy counts as free until the
// caller switches it on. The pools hold different amounts at the start: three placed bullets for
// the player, none for the enemy.
class BulletPoolTest : public BattleFixture {
protected:
    void SetUp() override {
        w.AddTemplate("templates/TestBullet", R"({"root": {"name": "Bullet", "active": false}})");
        w.AddTemplate("templates/TestSpecialBullet", R"({"root": {"name": "SpecialBullet", "active": false}})");
        Build(kPoolScene);
        pool = w.Find("PlayerBullets");
    }
    // A plain pointer looked up after Build. It stays usable because no test here destroys the
    // pool's parent.
    SceneObject* pool = nullptr;
};

TEST_F(BulletPoolTest, ReusesInactiveChildrenInChildOrderThenMakesNewCopies) {
    // B0 is the first child that is off. The active B1 must be passed over by the later call,
    // which is why the second bullet is B2.
    SceneObject* first = gm()->GetPlayerBullet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "B0");
    EXPECT_FALSE(first->ActiveSelf()) << "a pooled bullet is handed out still switched off";
    EXPECT_EQ(gm()->killCamBullet.Get(), first);
    // Being switched off is the only mark of a free bullet, so two calls without SetActive(true)
    // in between give the same object twice. A caller has to switch the bullet on to claim it.
    EXPECT_EQ(gm()->GetPlayerBullet(), first) << "the pool does not switch bullets on itself";

    first->SetActive(true);
    SceneObject* second = gm()->GetPlayerBullet();
    EXPECT_EQ(second->name, "B2");
    second->SetActive(true);

    // B0, B1 and B2 are all on now, so nothing is free and the manager copies the template under
    // the pool. That makes 3 + 1 = 4 children, and the copy replaces B2 as the kill bullet.
    SceneObject* fresh = gm()->GetPlayerBullet();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name, "Bullet");
    EXPECT_EQ(fresh->Parent(), pool);
    EXPECT_EQ(pool->Children().size(), 4u);
    EXPECT_EQ(gm()->killCamBullet.Get(), fresh);
}

TEST_F(BulletPoolTest, SpecialAmmoAlwaysMakesANewSpecialBullet) {
    // The panel's flag, not the manager, selects special ammo. B0 and B2 are free here, yet two
    // calls add two copies, 3 + 2 = 5 children, and the later copy is the kill bullet.
    panel()->isAmmo = true;
    SceneObject* a = gm()->GetPlayerBullet();
    SceneObject* b = gm()->GetPlayerBullet();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "inactive pooled bullets are skipped while special ammo is on";
    EXPECT_EQ(a->name, "SpecialBullet");
    EXPECT_EQ(b->Parent(), pool);
    EXPECT_EQ(pool->Children().size(), 5u);
    EXPECT_EQ(gm()->killCamBullet.Get(), b);
}

TEST_F(BulletPoolTest, AnEmptyPoolGrowsUnderItsParent) {
    SceneObject* enemyPool = w.Find("EnemyBullets");
    // The enemy pool has no children, so the first call has to copy the template. The copy is
    // still off, which lets the second call find it like a placed bullet.
    SceneObject* a = gm()->GetEnemyBullet();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), enemyPool);
    EXPECT_EQ(gm()->GetEnemyBullet(), a) << "a new copy that is still off is reused";
    EXPECT_EQ(gm()->killCamBullet.Get(), nullptr) << "only player bullets become the kill bullet";
}

TEST_F(BulletPoolTest, AnEndedBulletGoesBackSwitchedOffWithItsFlightResetAndIsReused) {
    w.AddTemplate("templates/PooledRound", R"({"root": {"id": "r", "name": "Round", "active": false,
        "components": [{"type": "Bullet", "rigid": "#r", "bulletSpeed": 40},
                       {"type": "Rigidbody", "useGravity": false},
                       {"type": "SphereCollider", "radius": 0.05, "isTrigger": true}]}})");
    // The template is read from this field when a copy is needed, so changing it after Build
    // affects the next new bullet. The enemy pool is empty, so that bullet is certain to be a
    // Round with a real Bullet component.
    gm()->enemyBulletPref = TemplateRef{"templates/PooledRound"};
    SceneObject* round = gm()->GetEnemyBullet();
    ASSERT_NE(round, nullptr);
    auto* bullet = round->GetComponent<Bullet>();
    round->SetActive(true);
    bullet->InitMove(Vec3(0, 0, 10));
    // Differs from the template's 40 on purpose: if the speed were left alone, the later check for
    // 40 could not tell a reset from a value that never changed.
    bullet->bulletSpeed = 5;
    w.Step(2);
    // Counted while the round exists. The same count after the bullet has ended and been fetched
    // again shows that reuse neither destroyed nor created an object.
    const long objects = w.world().ObjectCount();

    // Runs just past the lifetime, so the bullet ends by age and not by a contact. The scene has
    // nothing with a collider for it to hit.
    w.RunFor(Bullet::kLifetime + 0.1);
    ASSERT_TRUE(static_cast<bool>(Ref<SceneObject>(round))) << "kept for reuse, not destroyed";
    EXPECT_FALSE(round->ActiveSelf());
    EXPECT_FALSE(bullet->isMove);
    EXPECT_FLOAT_EQ(bullet->bulletSpeed, 40) << "the template's speed is back";
    EXPECT_EQ(gm()->GetEnemyBullet(), round);
    EXPECT_EQ(w.world().ObjectCount(), objects);

    // Ended by a contact, a player's pooled bullet also stops being the kill bullet.
    gm()->playerBulletPref = TemplateRef{"templates/PooledRound"};
    // Switching on every placed bullet leaves none free, which forces a copy of the new template.
    // Otherwise B0, which has no Bullet component, would be handed out.
    for (SceneObject* placed : pool->Children()) placed->SetActive(true);
    SceneObject* shot = gm()->GetPlayerBullet();
    ASSERT_EQ(shot->name, "Round");
    shot->SetActive(true);
    EXPECT_EQ(gm()->killCamBullet.Get(), shot);
    // For a pooled bullet this call switches the object off and keeps it. The manager's
    // killCamBullet must be cleared as well, since the object lives on and the reference would not
    // empty by itself.
    shot->GetComponent<Bullet>()->DestroyBullet();
    EXPECT_FALSE(shot->ActiveSelf());
    EXPECT_EQ(gm()->killCamBullet.Get(), nullptr) << "gone for the kill camera, as a destroyed bullet is";
}

TEST_F(BulletPoolTest, SettingUpTheBattleFillsThePoolsToTheirSizes) {
    gm()->playerBulletPoolSize = 5;
    gm()->enemyBulletPoolSize = 2;
    // Placed bullets count towards the size: the player pool has three of five and gets two more,
    // the enemy pool has none of two and gets both.
    gm()->Init();
    ASSERT_EQ(pool->Children().size(), 5u) << "three placed, two made";
    EXPECT_EQ(w.Find("EnemyBullets")->Children().size(), 2u);
    // Compares two truth values, so it holds only if B1 is on and every other bullet is off.
    // Filling the pool must neither claim the new copies nor touch the state of placed ones.
    for (SceneObject* b : pool->Children()) EXPECT_EQ(b->name == "B1", b->ActiveSelf()) << b->name;
    gm()->Init();
    EXPECT_EQ(pool->Children().size(), 5u) << "a second battle set-up only tops up";
}

// The wave end: one wave in level 1, two in levels 2 to 6, three from level 7.
class WaveOverTest : public BattleFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(WaveOverTest, TheLevelIsWonAfterItsLastWave) {
    const auto [level, waves] = GetParam();
    Build(R"(
        {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
        {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1, 1, 1],
            "waveTwo": "#two", "waveThree": "#three"}]},
        {"id": "two", "name": "WaveTwo", "active": false},
        {"id": "three", "name": "WaveThree", "active": false})",
          level);
    // Set on so that the last check, which expects it off, shows a change made by the win.
    gm()->isGameIn = true;
    for (int wave = 0; wave < waves; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        EXPECT_EQ(panel()->levelReason, "");
        // The first report sets isTransition, and while that flag stands another report is
        // ignored. Without this guard the index would rise by two for one wave and a level could
        // skip a wave.
        gm()->WaveOver();
        EXPECT_TRUE(gm()->isTransition);
        gm()->WaveOver();  // a second report of the same wave end changes nothing
        EXPECT_EQ(gm()->waveIndex, wave + 1);
        // The last wave leads to the win and schedules no next one, so the loop leaves before the
        // checks on the wait. In level 7 wave 0 brings WaveTwo, wave 1 brings WaveThree and wave 2
        // wins.
        if (wave + 1 == waves) break;
        EXPECT_TRUE(gm()->IsScheduled("WaitForNextWave"));
        // Long enough for the scheduled call to have run, which both removes it from the schedule
        // and switches the next wave's object on.
        w.RunFor(1.05);
        EXPECT_FALSE(gm()->IsScheduled("WaitForNextWave"));
        EXPECT_TRUE(w.Find(wave == 0 ? "WaveTwo" : "WaveThree")->ActiveSelf());
        gm()->isTransition = false;  // the player has arrived at the next fire position
    }
    EXPECT_EQ(panel()->levelReason, "win");
    EXPECT_TRUE(panel()->levelStat);
    EXPECT_FALSE(gm()->IsScheduled("WaitForNextWave"));
    EXPECT_FALSE(gm()->isGameIn);
}

// The levels sit on both sides of each change in the wave count: 1 against 2, and 6 against 7.
// Level 12 shows that three waves still hold further on.
INSTANTIATE_TEST_SUITE_P(Levels, WaveOverTest,
                         ::testing::Values(std::pair{1, 1}, std::pair{2, 2}, std::pair{6, 2}, std::pair{7, 3},
                                           std::pair{12, 3}));

TEST_F(GameManagerTest, AGrenadesLastKillEndsTheWaveOnlyAfterTheThrow) {
    Build(R"(
        {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
        {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1, 1, 1]}]},
        {"name": "Camera", "components": [{"type": "CameraController"}]},
        {"name": "Soldier", "tag": "Enemy", "components": [{"type": "Health", "enemyType": 0}]})");
    w.Step(2);
    gm()->isGameIn = true;
    // The manager and the camera each keep their own flag for a throw, so both are set to stand
    // for a grenade in flight.
    gm()->isGranade = true;
    cam()->isGranade = true;
    // The first wave has one enemy, so this kill completes it. The manager notes that in
    // isWaveOver but holds the transition back, leaving waveIndex at 0 until the camera reports
    // the end of the throw.
    w.Get<Health>("Soldier")->GranadeImpact();
    EXPECT_TRUE(gm()->isWaveOver);
    EXPECT_FALSE(gm()->isTransition);
    EXPECT_EQ(gm()->waveIndex, 0);

    cam()->AfterGranade();
    EXPECT_FALSE(gm()->isGranade);
    // The two runs bracket the delay: at 0.4 s nothing may have happened, at 0.4 + 0.15 = 0.55 s
    // the wave must have ended.
    w.RunFor(0.4);
    EXPECT_FALSE(gm()->isTransition);
    w.RunFor(0.15);
    EXPECT_TRUE(gm()->isTransition) << "the wave ends 0.5 s after the camera is back in cover";
    EXPECT_EQ(gm()->waveIndex, 1);
}

class GrenadeButtonTest : public BattleFixture {
protected:
    void SetUp() override {
        Build(R"(
            {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
            {"name": "GameManager", "components": [{"type": "GameManager"}]})");
        // The button is ignored unless the game is in progress, so without this the stock tests
        // would see no effect at all.
        gm()->isGameIn = true;
    }
};

TEST_F(GrenadeButtonTest, WithNoGrenadesOnlyTheEventIsSent) {
    loader->granadeCount = 0;
    gm()->GranadeButtonClick();
    // Both names are sent, in this order, before the stock matters. The empty stock then stops the
    // rest: no flag is raised and the count stays at 0.
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:GrenadeFire", "event:GrenadeFire"}));
    EXPECT_FALSE(gm()->isGranade);
    EXPECT_FALSE(gm()->ReadyToSpecialWeapon);
    EXPECT_EQ(loader->granadeCount, 0);
    // The key must be absent, not merely 0: a press without a grenade writes nothing to the store.
    EXPECT_FALSE(platform.store().HasKey(Keys::kGrenadeCount));
}

TEST_F(GrenadeButtonTest, AGrenadeInStockIsTakenAndStored) {
    loader->granadeCount = 2;
    // One press moves the stock from 2 to 1 in the loader and writes the same 1 to the store, so
    // the two must stay in step.
    gm()->GranadeButtonClick();
    EXPECT_TRUE(gm()->isGranade);
    EXPECT_TRUE(gm()->ReadyToSpecialWeapon);
    EXPECT_EQ(loader->granadeCount, 1);
    EXPECT_EQ(platform.store().GetInt(Keys::kGrenadeCount), 1);
    EXPECT_FALSE(gm()->PlayerHide) << "the fire control is pressed for the player";

    gm()->GranadeButtonClick();  // a grenade is already in hand
    EXPECT_EQ(loader->granadeCount, 1);
}

TEST_F(GrenadeButtonTest, DuringAWaveChangeOrARocketNothingHappens) {
    loader->granadeCount = 2;
    // Each pass sets all three flags, so exactly one reason blocks the button: a transition for 0,
    // a rocket for 1, a game not in progress for 2. With two grenades in stock, an empty stock
    // cannot be the cause, and not even the analytics are sent.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        gm()->isTransition = c == 0;
        gm()->isRPG = c == 1;
        gm()->isGameIn = c != 2;
        gm()->GranadeButtonClick();
        EXPECT_TRUE(platform.AnalyticsNames().empty());
        EXPECT_EQ(loader->granadeCount, 2);
    }
}

TEST_F(GameManagerTest, ButtonClickDispatchesOnTheButtonsName) {
    Build(R"(
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Start_Btn"}, {"name": "Other_Btn"}, {"name": "Grenade_Btn"})");
    gm()->ButtonClick(w.Find("Other_Btn"));
    EXPECT_FALSE(gm()->isGameIn);
    // The order of clicks matters. The same button is pressed before and after Start_Btn, and only
    // the second press sends its two names, so the difference comes from isGameIn.
    gm()->ButtonClick(w.Find("Grenade_Btn"));
    EXPECT_TRUE(platform.AnalyticsNames().empty()) << "the grenade button does nothing before the start";
    gm()->ButtonClick(w.Find("Start_Btn"));
    EXPECT_TRUE(gm()->isGameIn);
    gm()->ButtonClick(w.Find("Grenade_Btn"));
    EXPECT_EQ(platform.AnalyticsNames().size(), 2u);
}

TEST_F(GameManagerTest, AnEmptyMagazineShowsZeroAndReloads) {
    Build(R"(
        {"name": "GameManager", "components": [{"type": "GameManager", "bulletCounterText": "#count",
            "reloadingOBJ": "#reloading"}]},
        {"name": "Player", "components": [{"type": "PlayerMovement"}]},
        {"id": "count", "name": "Count", "components": [{"type": "Text"}]},
        {"id": "reloading", "name": "Reloading", "active": false})");
    w.Step(1);
    Text* count = w.Get<Text>("Count");
    EXPECT_EQ(count->text, "30") << "the player shows its full magazine at start";
    player()->totalBullet = -1;
    // A count below zero is what marks the magazine as empty. The text shows 0 in place of -1, and
    // the reload starts on its own.
    gm()->BulletCounter(-1);
    EXPECT_EQ(count->text, "0");
    EXPECT_TRUE(gm()->IsReloadingGun);
    EXPECT_TRUE(player()->ReloadingGun);
    EXPECT_TRUE(w.Find("Reloading")->ActiveSelf());

    // Brackets the reload: still running at 1.9 s, finished by 2.1 s. At the end the flags on both
    // the manager and the player must clear together, and the magazine is back at 30.
    w.RunFor(1.9);
    EXPECT_TRUE(gm()->IsReloadingGun);
    w.RunFor(0.2);
    EXPECT_FALSE(gm()->IsReloadingGun);
    EXPECT_FALSE(player()->ReloadingGun);
    EXPECT_EQ(player()->totalBullet, 30);
    EXPECT_EQ(count->text, "30");
    EXPECT_FALSE(w.Find("Reloading")->ActiveSelf());
}

TEST_F(GameManagerTest, TheKeyNEndsTheWaveOnlyInDevMode) {
    Build(R"({"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [3, 3, 3]}]})", 1);
    // None of the wave's three enemies has been killed, so if the wave ends, the key did it.
    input->InjectKey("N", true);
    w.Step(1);
    EXPECT_FALSE(gm()->isTransition) << "a player's stray key press does nothing";
    EXPECT_EQ(gm()->waveIndex, 0);
    // The key is released for a step so that the next injection is a new press, not the old one
    // still held.
    input->InjectKey("N", false);
    w.Step(1);
    platform.outside().device.SetDevMode(true);
    input->InjectKey("N", true);
    w.Step(1);
    EXPECT_TRUE(gm()->isTransition);
    EXPECT_EQ(gm()->waveIndex, 1);
}

TEST_F(GameManagerTest, TheFirstLaunchWarmsUpBehindTheLoadingScreen) {
    w.AddTemplate("templates/TestBullet", R"({"root": {"name": "Bullet", "active": false}})");
    Build(R"(
        {"name": "GameManager", "components": [{"type": "GameManager", "playerBulletsParent": "#pool",
            "playerBulletPref": "templates/TestBullet", "killCamOBJ": "#kc"}]},
        {"id": "pool", "name": "PlayerBullets"},
        {"id": "kc", "name": "KillCam", "active": false})");
    // The flag reads the other way round from its name: false means the warm-up is still to come,
    // and the warm-up sets it to true.
    loader->FirstLaunch = false;
    SceneObject* killCam = w.Find("KillCam");
    gm()->Init();
    // The checks fall at 0.95, 1.05 and 1.6 s. The kill camera must come on between the first two
    // and be off again by the third.
    w.RunFor(0.95);
    EXPECT_FALSE(loader->FirstLaunch);
    EXPECT_FALSE(killCam->ActiveSelf());
    w.RunFor(0.1);
    EXPECT_TRUE(loader->FirstLaunch);
    EXPECT_TRUE(killCam->ActiveSelf());
    // The pool started empty, so the single child is the warm-up's own bullet. The size is
    // asserted because the next line indexes into the list.
    ASSERT_EQ(w.Find("PlayerBullets")->Children().size(), 1u);
    EXPECT_TRUE(w.Find("PlayerBullets")->Children()[0]->ActiveSelf()) << "one bullet is fired unseen";
    w.RunFor(0.55);
    EXPECT_FALSE(killCam->ActiveSelf());
}

TEST_F(GameManagerTest, TheKillCameraRidesTheLastBulletInSlowMotion) {
    w.AddTemplate("templates/Round", R"({"root": {"id": "r", "name": "Round", "active": false,
        "components": [{"type": "Bullet", "isPlayer": true}]}})");
    Build(R"(
        {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
        {"name": "GameManager", "components": [{"type": "GameManager", "playerBulletsParent": "#pool",
            "playerBulletPref": "templates/Round", "killCamOBJ": "#kc"}]},
        {"id": "pool", "name": "PlayerBullets"},
        {"id": "kc", "name": "KillCam", "active": false},
        {"name": "Camera", "components": [{"type": "CameraController", "dummyWeaponTips": ["#tip"],
            "dummyWeapons": ["#dummy"], "weapons": ["#gun"]}]},
        {"id": "tip", "name": "Tip", "position": [1, 2, 3]},
        {"id": "dummy", "name": "DummyGun", "active": false},
        {"id": "gun", "name": "Gun"},
        {"name": "Soldier", "components": [{"type": "Health"}]})");
    w.Step(1);
    cam()->Init();
    gm()->isGameIn = true;
    // Fetching the bullet also records it as the manager's killCamBullet, which ActivateKillCam
    // then uses. The bullet has to be fetched first.
    SceneObject* bullet = gm()->GetPlayerBullet();
    bullet->SetActive(true);
    // One call changes several objects: the clock slows, the camera object becomes a child of the
    // bullet, the bullet moves to the tip at (1, 2, 3), and the dummy gun takes the place of the
    // real one.
    gm()->ActivateKillCam(w.Find("Soldier"));
    EXPECT_FLOAT_EQ(w.world().clock.timeScale, 0.4f);
    EXPECT_TRUE(gm()->IsKillCam);
    EXPECT_FALSE(gm()->isGameIn);
    EXPECT_EQ(w.Find("KillCam")->Parent(), bullet);
    EXPECT_TRUE(w.Find("KillCam")->ActiveSelf());
    EXPECT_EQ(bullet->transform.Position(), Vec3(1, 2, 3)) << "the bullet starts at the kill-camera gun's tip";
    EXPECT_TRUE(bullet->GetComponent<Bullet>()->IsKillBullet);
    EXPECT_TRUE(w.Find("DummyGun")->ActiveSelf());
    EXPECT_FALSE(w.Find("Gun")->ActiveSelf());

    w.RunFor(6);
    EXPECT_TRUE(w.Find("PlayerBullets/Round")) << "the kill bullet outlives the usual 5 s";
    // Undoes the slow motion and detaches the camera object, so it no longer hangs on the bullet.
    // It also closes the wave, which here is the level's last and so brings the win.
    gm()->DeactivateKillCam();
    EXPECT_FLOAT_EQ(w.world().clock.timeScale, 1.0f);
    EXPECT_EQ(w.Find("KillCam")->Parent(), nullptr);
    EXPECT_EQ(panel()->levelReason, "win");
    EXPECT_EQ(gm()->waveIndex, 1);
}

TEST_F(GameManagerTest, ResetPlayerTurnsTheRouteAround) {
    Build(R"(
        {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [3, 5, 8]}]},
        {"id": "player", "name": "Player", "components": [{"type": "PlayerMovement",
            "wave1PlayerPos": "#p1", "wave3PlayerPos": "#p3",
            "wave2Waypoint": ["#a", "#b", "#c"], "wave3Waypoint": ["#d"]}]},
        {"id": "p1", "name": "P1"}, {"id": "p3", "name": "P3"},
        {"id": "a", "name": "A"}, {"id": "b", "name": "B"}, {"id": "c", "name": "C"}, {"id": "d", "name": "D"},
        {"name": "Reset", "components": [{"type": "ResetPlayer", "playerMovement": "#player", "gameManager": "#gm"}]})");
    auto* reset = w.Get<ResetPlayer>("Reset");
    // Three different counts make the reversal visible: 3, 5, 8 becomes 8, 5, 3, with the middle
    // wave unchanged.
    reset->ResetWaveEnemyCount();
    EXPECT_EQ(gm()->enemyCount, (std::vector<int>{8, 5, 3}));
    reset->ResetPlayerPosition();
    EXPECT_EQ(player()->wave1PlayerPos->name, "P3");
    EXPECT_EQ(player()->wave3PlayerPos->name, "P1");

    // Joins the names in list order, so one string comparison covers both the order and the number
    // of waypoints.
    auto names = [](const std::vector<Ref<SceneObject>>& list) {
        std::string s;
        for (auto& r : list) s += r->name;
        return s;
    };
    reset->ResetPlayerWaveWayPoint();
    EXPECT_EQ(names(player()->wave2Waypoint), "CBA");
    EXPECT_EQ(names(player()->wave3Waypoint), "D");
    // Each call reverses the lists in place, so a second call brings the original route back. A
    // list with one waypoint looks the same either way.
    reset->ResetPlayerWaveWayPoint();
    EXPECT_EQ(names(player()->wave2Waypoint), "ABC");
}

}  // namespace
}  // namespace parapet
