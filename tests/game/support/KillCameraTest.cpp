/*
 * Exercises the cameras and the marker that follow other objects. Most tests play a kill shot: the
 * GameManager switches on a KillCamera that rides on the last bullet along its path points, while
 * time scale, bullet speed and focal length change, then lets go near the enemy and rises once the
 * bullet strikes. The scene is built first, then the shot is fired, then frames are stepped and
 * watched. Two short tests at the end cover DeathCarmera's turning and gliding and the pose
 * GranadePoint copies.
 */
#include "game/support/KillCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/PostVolume.h"
#include "engine/tween/TweenSystem.h"
#include "game/battle/Bullet.h"
#include "game/battle/GameManager.h"
#include "game/support/DeathCarmera.h"
#include "game/support/GranadePoint.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// The battle controller sits on an inactive object so that only the kill-shot operations run.
// The kill bullet carries three path points: one where the camera starts, two 0.2 m apart.
std::string KillShotScene(float enemyZ, float focalLength, const std::string& points) {
    // The path points are children of the bullet, so they travel with it; their positions are
    // relative to it, which puts P0 at (0, 1.3, -0.5) at the start. The camera object starts
    // inactive until the kill shot. Its clip loops, so the sound ends only when it is stopped. The
    // points argument is pasted in as a JSON array of references.
    return R"({"objects": [
        {"name": "GM", "active": false, "components": [{"type": "GameManager", "killCamOBJ": "#killcam"}]},
        {"id": "bullet", "name": "KillBullet", "position": [0, 1, 0], "children": [
            {"id": "p0", "name": "P0", "position": [0, 0.3, -0.5]},
            {"id": "p1", "name": "P1", "position": [0.2, 0.3, -0.5]},
            {"id": "p2", "name": "P2", "position": [0.2, 0.3, -0.3]}],
         "components": [
            {"type": "Rigidbody", "useGravity": false},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.05},
            {"type": "Bullet", "isPlayer": true, "rigid": "#bullet/Rigidbody", "killCamPoints": )" +
           points + R"(}]},
        {"id": "killcam", "name": "KillCam", "active": false, "position": [0, 3, -3], "components": [
            {"type": "PostVolume", "focalLength": )" +
           std::to_string(focalLength) + R"(},
            {"type": "AudioSource", "clipName": "Gunshot", "playOnAwake": false, "loop": true},
            {"type": "KillCamera", "killCamSource": "#killcam/AudioSource"}]},
        {"name": "Enemy", "layer": 10, "position": [0, 1, )" +
           std::to_string(enemyZ) + R"(], "components": [{"type": "BoxCollider", "size": [1, 2, 0.5]}]}
    ]})";
}

constexpr const char* kThreePoints = R"(["#p0", "#p1", "#p2"])";

class KillCameraFixture : public ::testing::Test {
protected:
    void Build(float enemyZ, float focalLength = 50, const char* points = kThreePoints) {
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
        w.world().AddSystem(std::make_unique<TweenSystem>());
        ASSERT_TRUE(w.Load(KillShotScene(enemyZ, focalLength, points)));
        gm = w.Get<GameManager>("GM");
        // The controller's object is inactive, so the test publishes the instance itself.
        GameManager::instance = gm;
        bullet = w.Get<Bullet>("KillBullet");
        camObject = w.Find("KillCam");
        camera = camObject->GetComponent<KillCamera>();
        volume = camObject->GetComponent<PostVolume>();
        enemy = w.Find("Enemy");
        w.Step(1);
    }
    // What the gun and the battle controller do for the level's last shot.
    void FireKillShot() {
        // ActivateKillCam receives just the enemy, so the bullet for the camera has to be set here
        // beforehand.
        gm->killCamBullet = &bullet->gameObject();
        bullet->InitMove(enemy->transform.Position());
        gm->ActivateKillCam(enemy);
    }
    // Clears the static pointer before w and the GameManager in it are destroyed, so that no later
    // test meets a dangling one.
    ~KillCameraFixture() override { GameManager::instance = nullptr; }

    test::TestWorld w;
    GameManager* gm = nullptr;
    Bullet* bullet = nullptr;
    SceneObject* camObject = nullptr;
    KillCamera* camera = nullptr;
    PostVolume* volume = nullptr;
    SceneObject* enemy = nullptr;
};

TEST_F(KillCameraFixture, KillShotRunsAtPointFourThenPointSixThenFullSpeed) {
    Build(12);
    FireKillShot();
    EXPECT_FLOAT_EQ(w.world().clock.timeScale, 0.4f);
    EXPECT_TRUE(camera->IsCamRoam);
    EXPECT_EQ(camera->target, &bullet->gameObject());
    // As a child of the bullet the camera is carried along with it, in addition to its own
    // movement between the points.
    EXPECT_EQ(camObject->Parent(), &bullet->gameObject());
    EXPECT_NEAR(glm::distance(camObject->transform.Position(), w.Find("KillBullet/P0")->transform.Position()), 0, 1e-4f);
    EXPECT_TRUE(camObject->GetComponent<AudioSource>()->IsPlaying());

    // Each change of the time scale, with what the camera was doing when it changed.
    struct Change {
        float scale;
        int pointIndex;
        float bulletSpeed;
        bool detached;
    };
    // Starts with the state right after the shot; later entries are added when the time scale
    // differs from the last one recorded.
    std::vector<Change> changes{{0.4f, camera->pointIndex, bullet->bulletSpeed, camera->IsCamDetached}};
    std::vector<float> focal;
    // This loop ends on the frame the camera lets go, so its place can be checked at that moment.
    // The second loop below goes on until the bullet has struck.
    for (int i = 0; i < 1200 && !camera->IsCamDetached; ++i) {
        w.Step(1);
        focal.push_back(volume->focalLength);
        if (w.world().clock.timeScale != changes.back().scale)
            changes.push_back({w.world().clock.timeScale, camera->pointIndex, bullet->bulletSpeed, camera->IsCamDetached});
    }
    ASSERT_TRUE(camera->IsCamDetached);
    // Let go of the bullet 4 m before the enemy, where it stands in the world.
    EXPECT_EQ(camObject->Parent(), nullptr);
    EXPECT_LT(glm::distance(camObject->transform.Position(), enemy->transform.Position()), 4.0f);
    EXPECT_FALSE(camera->IsCamRoam);
    for (int i = 0; i < 1200 && w.world().clock.timeScale != 1.0f; ++i) {
        w.Step(1);
        focal.push_back(volume->focalLength);
        if (w.world().clock.timeScale != changes.back().scale)
            changes.push_back({w.world().clock.timeScale, camera->pointIndex, bullet->bulletSpeed, camera->IsCamDetached});
    }

    // Exactly three entries means that the scale goes 0.4, 0.6, 1.0 with no flicker or return in
    // between.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(changes[0].scale, 0.4f);
    EXPECT_FLOAT_EQ(changes[0].bulletSpeed, 10.0f);
    // Slower slow motion ends when the second path point is reached; the bullet speeds up with it.
    EXPECT_FLOAT_EQ(changes[1].scale, 0.6f);
    EXPECT_EQ(changes[1].pointIndex, 2);
    EXPECT_FLOAT_EQ(changes[1].bulletSpeed, 100.0f);
    EXPECT_FALSE(changes[1].detached);
    // Normal speed comes back when the bullet strikes, after the camera has let go.
    EXPECT_FLOAT_EQ(changes[2].scale, 1.0f);
    EXPECT_TRUE(changes[2].detached);

    // The focus was pulled in steps of 0.5 down to the last value above 39.
    ASSERT_FALSE(focal.empty());
    // From 50 down to 39.5 takes 21 steps of 0.5. One more would reach 39, which is no longer
    // above the limit.
    EXPECT_FLOAT_EQ(focal.back(), 39.5f);
    for (size_t i = 1; i < focal.size(); ++i) {
        const float step = focal[i - 1] - focal[i];
        // Multiples of 0.5 are exact in a float, so the steps can be compared with ==. At most one
        // step is taken per frame.
        EXPECT_TRUE(step == 0.0f || step == 0.5f) << "frame " << i << " step " << step;
    }

    // At the hit the camera rises 5 m above the last path point it reached, over 2 s.
    EXPECT_FALSE(camObject->GetComponent<AudioSource>()->IsPlaying());
    const Vec3 goal = camera->startPos + Vec3(0, 5, 0);
    // Halfway through the 2 s rise the camera must still be on its way, which rules out a jump to
    // the goal.
    w.RunFor(1.0);
    EXPECT_GT(glm::distance(camObject->transform.Position(), goal), 1.0f);
    w.RunFor(1.1);
    EXPECT_NEAR(glm::distance(camObject->transform.Position(), goal), 0, 1e-3f);
}

TEST_F(KillCameraFixture, SinglePathPointKeepsTheFirstSlowMotionAndTheFocus) {
    Build(12, 50, R"(["#p0"])");
    FireKillShot();
    // 30 frames are 0.5 s, in which a bullet at 10 m/s covers at most 5 m. The enemy at 12 m has
    // not been hit, so the scale cannot have been reset by a strike.
    w.Step(30);
    EXPECT_FALSE(camera->IsCamRoam);
    EXPECT_EQ(camera->pointIndex, 1);
    EXPECT_FLOAT_EQ(w.world().clock.timeScale, 0.4f);
    EXPECT_FLOAT_EQ(volume->focalLength, 50.0f);
    EXPECT_FLOAT_EQ(bullet->bulletSpeed, 10.0f);
}

TEST_F(KillCameraFixture, EnemyNearTheFirstPointDetachesAtOnce) {
    // The camera starts at z = -0.5, about 3 m from this enemy and so already inside the 4 m at
    // which it lets go; with the enemy at 12 it starts about 12.5 m away.
    Build(2.5f);
    FireKillShot();
    w.Step(1);
    EXPECT_TRUE(camera->IsCamDetached);
    EXPECT_FALSE(camera->IsCamRoam);
    EXPECT_EQ(camObject->Parent(), nullptr);
    // Roaming is over: the camera stays where it let go, still looking at the bullet.
    const Vec3 at = camObject->transform.Position();
    w.Step(5);
    EXPECT_EQ(camObject->transform.Position(), at);
    const Vec3 toBullet = glm::normalize(bullet->transform().Position() - at);
    // A dot product of 0.9999 allows less than one degree between the view and the direction to
    // the bullet, which keeps moving during these frames.
    EXPECT_GT(glm::dot(camObject->transform.Forward(), toBullet), 0.9999f);
}

// The limit itself is tested: 39 is not above 39, so not even one step of 0.5 may be taken.
TEST_F(KillCameraFixture, ShortFocalLengthIsLeftAlone) {
    Build(12, 39);
    FireKillShot();
    for (int i = 0; i < 600 && camera->pointIndex < 2; ++i) w.Step(1);
    ASSERT_EQ(camera->pointIndex, 2);
    w.Step(5);
    EXPECT_FLOAT_EQ(volume->focalLength, 39.0f);
}

TEST_F(KillCameraFixture, CameraStopsWhenItsBulletIsGone) {
    Build(12);
    FireKillShot();
    w.Step(3);
    // The camera hangs on the bullet, so it is unparented first to outlive it; the test is about a
    // lost target, not a destroyed camera.
    camObject->SetParent(nullptr, true);
    w.world().Destroy(&bullet->gameObject());
    // Lets the removal take effect before the pose to compare with is read.
    w.Step(1);
    const Vec3 at = camObject->transform.Position();
    const Quat facing = camObject->transform.Rotation();
    w.Step(10);
    EXPECT_EQ(camObject->transform.Position(), at);
    EXPECT_EQ(camObject->transform.Rotation(), facing);
}

TEST(DeathCarmeraTest, TurnsTowardThePlayerAtOneHundredDegreesASecondAndGlidesBehind) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "player", "name": "Player", "position": [10, 0, 0]},
        {"name": "DeathCam", "position": [0, 2, 0], "components": [
            {"type": "DeathCarmera", "player": "#player", "Offset": [0, 3, -4]}]}
    ]})"));
    SceneObject* cam = w.Find("DeathCam");
    w.Step(6);  // 0.1 s: the view has turned 10 degrees toward the player (90 away at the start)
    // 100 degrees a second for 0.1 s gives 10 degrees, measured from the +z direction in which the
    // camera started.
    EXPECT_NEAR(AngleBetween(cam->transform.Forward(), Vec3(0, 0, 1)), 10.0f, 0.5f);
    // The full turn needs about 0.9 s, so 3 s also leaves time for the glide to settle at the
    // player's position plus Offset, (10, 3, -4).
    w.RunFor(3.0);
    EXPECT_NEAR(glm::distance(cam->transform.Position(), Vec3(10, 3, -4)), 0, 0.01f);
    const Vec3 toPlayer = glm::normalize(Vec3(10, 0, 0) - cam->transform.Position());
    EXPECT_GT(glm::dot(cam->transform.Forward(), toPlayer), 0.999f);
    // Off, it stays put.
    cam->SetActive(false);
    // Puts the player 20 m away on the other side, so a camera that still followed would clearly
    // move.
    w.Find("Player")->transform.SetPosition(Vec3(-10, 0, 0));
    w.Step(10);
    EXPECT_NEAR(glm::distance(cam->transform.Position(), Vec3(10, 3, -4)), 0, 0.01f);
}

// Hand and player have different rotations, so a marker that copied the hand's would fail.
TEST(GranadePointTest, MarkerTakesTheHandsPositionAndThePlayersRotation) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "hand", "name": "Hand", "position": [1, 1.5, 2], "rotation": [30, 10, 0]},
        {"id": "player", "name": "Player", "rotation": [0, 75, 0]},
        {"name": "Marker", "components": [{"type": "GranadePoint", "granadePos": "#hand", "playerPos": "#player",
                                           "rotOffset": [0, 90, 0]}]}
    ]})"));
    w.Step(1);
    SceneObject* marker = w.Find("Marker");
    EXPECT_NEAR(glm::distance(marker->transform.Position(), Vec3(1, 1.5f, 2)), 0, 1e-5f);
    // The yaw is 75 and not 75 + 90 = 165: rotOffset is not added to the marker's rotation but
    // shows up in the quaternion field checked below.
    EXPECT_NEAR(Angle(marker->transform.Rotation(), FromEuler(Vec3(0, 75, 0))), 0, 0.01f);
    EXPECT_NEAR(Angle(marker->GetComponent<GranadePoint>()->quaternion, FromEuler(Vec3(0, 90, 0))), 0, 0.01f);
}

}  // namespace
}  // namespace parapet
