/*
 * Tests the battle camera: stepping out of cover to fire, choosing a target with the aim ray, and
 * the limits on turning. BuildRig loads a camera rig facing one soldier, initialises the
 * controller and puts the battle into the state where a press may fire. From there the tests
 * either press and drag the pointer while stepping the world, or set the controller's flags and
 * call its methods directly. Hold derives shots from the falling magazine count, so firing is
 * observed through the player and the game manager rather than inside the controller.
 */
#include "game/battle/CameraController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/Bullet.h"
#include "game/enemies/Health.h"
#include "game/support/CameraShake.h"

namespace parapet {
namespace {

using test::BattleFixture;

// The camera rig at a fire position facing +z, a player, a bullet pool and one soldier whose body
// part (layer 10, with its marker) stands at `enemyAt`.
std::string RigScene(const std::string& enemyAt, float parentYaw = 0) {
    // The yaw is given to the fire position, not to the rig; the cover parent takes it over during
    // set-up. The pivot, CoverDemmy, carries the camera and turns within the cover parent, with
    // its yaw limited to 60 degrees either side by minY and maxY. The soldier's 100000 health lets
    // him outlive a long hold at 8 a shot.
    return R"(
        {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
        {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [50, 50, 50],
            "playerBulletsParent": "#pool", "playerBulletPref": "templates/PlayerRound"}]},
        {"id": "pool", "name": "PlayerBullets"},
        {"id": "player", "name": "Player", "components": [{"type": "PlayerMovement", "wave1PlayerPos": "#spot"}]},
        {"id": "spot", "name": "FirePosition", "rotation": [0, )" +
           std::to_string(parentYaw) + R"(, 0]},
        {"id": "cp", "name": "CoverParent", "components": [{"type": "CameraShake"}], "children": [
            {"id": "demmy", "name": "CoverDemmy", "children": [
                {"id": "cam", "name": "Camera", "position": [0, 0, -1], "components": [{"type": "CameraController",
                    "coverParent": "#cp", "coverDemmy": "#demmy", "nearTrans": "#near", "farTrans": "#far",
                    "firstPerson": "#fp", "thirdPerson": "#tp", "playerMovement": "#player",
                    "gunTips": ["#tip", "#tip", "#tip", "#tip", "#tip", "#tip"],
                    "minX": -30, "maxX": 30, "minY": -60, "maxY": 60, "cameraSpeed": 1}],
                 "children": [{"id": "tip", "name": "Tip", "position": [0, -0.2, 0.5]}]},
                {"id": "near", "name": "Near", "position": [0, 0, 0]},
                {"id": "far", "name": "Far", "position": [0, 0, -1]}]}]},
        {"id": "fp", "name": "FirstPerson", "active": false},
        {"id": "tp", "name": "ThirdPerson"},
        {"id": "soldier", "name": "Soldier", "tag": "Enemy", "position": )" +
           enemyAt + R"(, "components": [{"type": "Health", "enemyType": 0, "totalHealth": 100000}],
         "children": [{"name": "Body", "tag": "Body", "layer": 10, "components": [
            {"type": "BoxCollider", "size": [1, 2, 1]}, {"type": "ParentTransform", "parentTrans": "#soldier"}]}]})";
}

// Shared base for the tests of aiming and firing; each test has to call BuildRig first, since
// `health` and the controller's state are set there.
class AimTest : public BattleFixture {
protected:
    // The order matters: the template must be known before the pool's bullets are needed, and the
    // scene runs one step before Init is called on the controller. The battle flags come last, so
    // that set-up cannot overwrite them.
    void BuildRig(const std::string& enemyAt, int gun = 0, float parentYaw = 0) {
        w.AddTemplate("templates/PlayerRound", R"({"root": {"id": "r", "name": "Round", "active": false,
            "components": [{"type": "Bullet", "isPlayer": true, "rigid": "#r"},
                           {"type": "Rigidbody", "useGravity": false},
                           {"type": "SphereCollider", "radius": 0.05, "isTrigger": true}]}})");
        Build(RigScene(enemyAt, parentYaw), 7, gun);
        w.Step(1);
        cam()->Init();
        gm()->isGameIn = true;
        gm()->PlayerHide = false;  // the fire control has been pressed
        health = w.Get<Health>("Soldier");
    }

    // `bullet` turns empty once the bullet's object has been destroyed, so test it before use.
    struct Shot {
        double time;
        Ref<SceneObject> bullet;
    };
    // Holds the screen for `seconds` and lists the shots, seen as bullets leaving the magazine.
    std::vector<Shot> Hold(double seconds) {
        // The pointer is still down on return; a test that needs a release must send it.
        std::vector<Shot> shots;
        Pointer(true);
        int left = player()->totalBullet;
        const double end = w.world().clock.time + seconds;
        while (w.world().clock.time < end) {
            w.Step(1);
            // Shots that fall within one step share that step's time and its latest bullet. `left`
            // only goes down, so a refill during the hold would hide later shots; keep holds
            // shorter than a magazine.
            for (; left > player()->totalBullet; --left) shots.push_back({w.world().clock.time, gm()->killCamBullet});
        }
        return shots;
    }

    Health* health = nullptr;
};

TEST_F(AimTest, TheRifleFiresOnALiveEnemyNoFasterThanItsRate) {
    BuildRig("[0, 0, 10]");
    const std::vector<Shot> shots = Hold(1.5);
    ASSERT_GE(shots.size(), 5u);
    EXPECT_GE(shots.front().time, CameraController::kFireViewDelay) << "no shot before the fire view";
    // The small allowance absorbs rounding in the summed clock time.
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_GE(shots[i].time - shots[i - 1].time, cam()->fireRate - 1e-6) << "shot " << i;
    // The damage of 8 comes from the fixture's Loader, so six shots would leave 99952.
    EXPECT_EQ(health->currHealth, health->totalHealth - 8 * static_cast<int>(shots.size()))
        << "each rifle shot does the gun's damage at once";
    EXPECT_EQ(cam()->bodyPart, "Body");
    EXPECT_TRUE(gm()->playerStartShoot);
    EXPECT_TRUE(cam()->readyToFire);
    EXPECT_FALSE(cam()->IsPlayerCover);
}

// `dead` marks the soldier dead before the hold, and `fires` says whether at least one shot is
// expected.
struct HoldCase {
    const char* what;
    int gun;
    const char* enemyAt;
    bool dead;
    bool fires;
};

class HoldTest : public AimTest, public ::testing::WithParamInterface<HoldCase> {};

// A rifle needs a live enemy under the aim ray, while gun 5 fires regardless. At x = 3 the body,
// one unit wide, starts at 2.5 and so lies clear of a ray straight ahead.
TEST_P(HoldTest, WhatAHoldFires) {
    const HoldCase c = GetParam();
    BuildRig(c.enemyAt, c.gun);
    // Only the flag changes and the health stays as it was, so the comparison below would still
    // show damage from a stray shot.
    if (c.dead) health->isDead = true;
    const int before = health->currHealth;
    const std::vector<Shot> shots = Hold(1.0);
    EXPECT_EQ(!shots.empty(), c.fires);
    if (c.gun == 5) {
        ASSERT_FALSE(shots.empty());
        // The last bullet is the youngest, so it is the one most likely to still exist when the
        // hold ends.
        Bullet* last = shots.back().bullet ? shots.back().bullet->GetComponent<Bullet>() : nullptr;
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->MoveMG) << "with nothing in the sight the machine gun's bullets fly straight ahead";
        EXPECT_FLOAT_EQ(last->bulletSpeed, 100);
    } else {
        EXPECT_EQ(health->currHealth, c.fires ? before - 8 * static_cast<int>(shots.size()) : before);
    }
}

// The descriptions contain spaces, which test names may not, so names are built from the gun and
// the index: Rifle0 to Rifle2 and MachineGun3.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoldTest,
    ::testing::Values(HoldCase{"rifle on a live enemy", 0, "[0, 0, 10]", false, true},
                      HoldCase{"rifle beside the enemy", 0, "[3, 0, 10]", false, false},
                      HoldCase{"rifle on a dead enemy", 2, "[0, 0, 10]", true, false},
                      HoldCase{"machine gun beside the enemy", 5, "[3, 0, 10]", false, true}),
    [](const auto& info) { return std::string(info.param.gun == 5 ? "MachineGun" : "Rifle") + std::to_string(info.index); });

TEST_F(AimTest, ReleasingBeforeTheFireViewCancelsIt) {
    BuildRig("[0, 0, 10]");
    SceneObject* arms = w.Find("FirstPerson");
    Pointer(true);
    w.RunFor(0.1);
    EXPECT_TRUE(cam()->mouseDown);
    Pointer(false);
    bool armsSeen = false;
    // Looks after each step, because a fire view that appeared for a moment and closed again would
    // be missed by a check at the end.
    for (int i = 0; i < 60; ++i) {
        w.Step(1);
        armsSeen = armsSeen || arms->ActiveSelf() || cam()->readyToFire;
    }
    EXPECT_FALSE(armsSeen) << "the fire view never appears";
    EXPECT_EQ(player()->totalBullet, 30);
    EXPECT_FALSE(cam()->mouseDown);
    EXPECT_TRUE(cam()->IsPlayerCover);
    EXPECT_TRUE(gm()->PlayerHide) << "the fire control is shown again";
}

// The press is sent once and stays held. Without the block 0.1 s is enough to step out, as the
// release test shows, so 0.3 s without a reaction means that IsLookAt held it back.
TEST_F(AimTest, APressWaitsUntilTheViewHasSettledOnANewFirePosition) {
    BuildRig("[0, 0, 10]");
    cam()->IsLookAt = true;  // still turning onto the fire position the player has reached
    Pointer(true);
    w.RunFor(0.3);
    EXPECT_FALSE(cam()->mouseDown) << "no step out while the view turns";
    cam()->IsLookAt = false;
    w.RunFor(0.1);
    EXPECT_TRUE(cam()->mouseDown) << "the held press steps out once the view has settled";
}

// `expected` is the parent's yaw plus the offset limited to 20 degrees either way: 90 with 35
// gives 110, 90 with 15 gives 105, and 0 with -35 gives -20.
struct CoverAngleCase {
    float parentYaw, aimOffset, expected;
};

class CoverAngleTest : public AimTest, public ::testing::WithParamInterface<CoverAngleCase> {};

TEST_P(CoverAngleTest, TheReturnToCoverHoldsTheAimWithinTwentyDegrees) {
    const CoverAngleCase c = GetParam();
    BuildRig("[0, 0, 10]", 0, c.parentYaw);
    // Confirms that the rig took over the fire position's yaw, since the expected angles are
    // measured from it.
    ASSERT_NEAR(w.Find("CoverParent")->transform.EulerAngles().y, Repeat(c.parentYaw, 360), 1e-3f);
    SceneObject* pivot = w.Find("CoverDemmy");
    pivot->transform.SetLocalEulerAngles(Vec3(0, c.aimOffset, 0));
    // Compared as a plain number, so GetCoverAngle has to return -20 here and not 340.
    EXPECT_NEAR(cam()->GetCoverAngle().y, c.expected, 1e-3f);

    // Puts the controller in the stepped-out state, from which CoverToFar goes back; 0.3 s is
    // enough for the turn to finish.
    cam()->mouseDown = true;
    cam()->CoverToFar();
    w.RunFor(0.3);
    // DeltaAngle measures around the circle, so a pivot reading of 340 matches an expected -20.
    EXPECT_NEAR(DeltaAngle(pivot->transform.EulerAngles().y, c.expected), 0, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoverAngleTest,
                         ::testing::Values(CoverAngleCase{90, 35, 110}, CoverAngleCase{90, 15, 105},
                                           CoverAngleCase{90, -35, 70}, CoverAngleCase{0, -35, -20},
                                           CoverAngleCase{0, 35, 20}, CoverAngleCase{0, 0, 0}));

// The limits are relative to the cover parent's yaw of 90, giving 70 to 110. Thirty moves of 40
// pixels push right well past the limit, and sixty moves back cross the whole range to the other
// side.
TEST_F(AimTest, InCoverTheViewTurnsAtMostTwentyDegreesEitherSide) {
    BuildRig("[0, 0, 10]", 0, 90);
    gm()->PlayerHide = true;  // in cover, the fire control shown
    player()->cameraSpeed = 1;
    SceneObject* pivot = w.Find("CoverDemmy");
    Pointer(true);
    // One step lets the press register before the first move, so the moves count as a drag.
    w.Step(1);
    float x = 640;
    for (int i = 0; i < 30; ++i) {
        x += 40;
        input->InjectPointer(PointerKind::Move, Vec2(x, 360));
        w.Step(1);
    }
    EXPECT_NEAR(pivot->transform.EulerAngles().y, 110, 1e-3f);
    EXPECT_NEAR(player()->transform().EulerAngles().y, 110, 1e-3f) << "the body turns with the view";
    EXPECT_FALSE(cam()->mouseDown) << "a drag in cover does not leave cover";
    for (int i = 0; i < 60; ++i) {
        x -= 40;
        input->InjectPointer(PointerKind::Move, Vec2(x, 360));
        w.Step(1);
    }
    EXPECT_NEAR(pivot->transform.EulerAngles().y, 70, 1e-3f);
}

TEST_F(AimTest, AimAtTurnsThePivotSoTheViewRayMeetsTheTarget) {
    BuildRig("[4, 2, 12]");
    // The eye sits off the pivot, so the pivot's turn must account for it.
    w.Find("Camera")->transform.SetLocalPosition(Vec3(0.4f, 0.3f, -1));
    cam()->mouseDown = true;
    // Before aiming, the ray misses the target, so the hit below is the result of AimAt.
    EXPECT_FALSE(cam()->AimRayTest());
    cam()->AimAt(*w.Find("Soldier/Body"));
    EXPECT_TRUE(cam()->AimRayTest());
    // The ray strikes the Body part, but the target recorded is the soldier, found through the
    // part's ParentTransform marker.
    EXPECT_EQ(cam()->enemyTrans.Get(), w.Find("Soldier"));
    // The box is one unit deep, so its near face lies 0.5 from the centre, slightly more along a
    // slanted ray.
    EXPECT_NEAR(glm::distance(cam()->hitPos, Vec3(4, 2, 12)), 0.5f, 0.3f) << "the ray meets the near face";
}

// A live soldier's parts are triggers (the ragdoll is off) and still take the aim; a shot on the
// ignore-raycast layer crossing the ray does not hide the soldier behind it.
TEST_F(AimTest, TheAimRayFindsTriggerPartsAndLooksThroughFlyingShots) {
    BuildRig("[0, 0, 10]");
    w.Get<Collider>("Soldier/Body")->isTrigger = true;
    // Turns the view first, so that the eye is read where it will be when the ray is tested.
    cam()->AimAt(*w.Find("Soldier/Body"));
    const Vec3 eye = cam()->trans->transform.Position();
    SceneObject* round = w.world().CreateObject("Round");
    round->SetLayer(kIgnoreRaycastLayer);
    // Halfway between eye and soldier, where the round would be struck first if the ray did not
    // skip its layer.
    round->transform.SetPosition((eye + Vec3(0, 0, 10)) * 0.5f);
    round->AddComponent<SphereCollider>()->isTrigger = true;
    // The new collider gets one step in the world before the ray is cast.
    w.Step(1);
    cam()->mouseDown = true;
    cam()->AimAt(*w.Find("Soldier/Body"));
    ASSERT_TRUE(cam()->AimRayTest());
    EXPECT_EQ(cam()->enemyTrans.Get(), w.Find("Soldier"));
    EXPECT_EQ(cam()->bodyPart, "Body");
}

// The target lies about 86 degrees to the right, as x 30 and z 2 give, so the turn has to stop at
// maxY, 60.
TEST_F(AimTest, AimAtStaysWithinTheAimLimits) {
    BuildRig("[30, 0, 2]");
    cam()->AimAt(*w.Find("Soldier/Body"));
    EXPECT_NEAR(w.Find("CoverDemmy")->transform.EulerAngles().y, 60, 1e-2f);
}

// The controller passes on duration and strength in that order, and the shaker is started within
// the call, without a step.
TEST_F(AimTest, CameraShakeGoesToTheShakerOnTheCoverParent) {
    BuildRig("[0, 0, 10]");
    auto* shake = w.Get<CameraShake>("CoverParent");
    cam()->CameraShake(0.8f, 2.0f);
    EXPECT_TRUE(shake->start);
    EXPECT_FLOAT_EQ(shake->duration, 0.8f);
    EXPECT_FLOAT_EQ(shake->randomPos, 2.0f);
}

}  // namespace
}  // namespace parapet
