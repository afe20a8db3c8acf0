/*
 * Flies a camera along the waypoints of GameManager's killCamBullet while looking at that bullet,
 * and lets go near lastEnemyRef. Init supplies the target and path and starts the roam; without a
 * target OnFrame does nothing. Each frame turns the camera, roams, then measures the distance to
 * the enemy. Reaching the second waypoint slows the game clock and starts the focal-length
 * routine, while ChangeTarget ends the roam with a rise.
 */
#include "game/support/KillCamera.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/PostVolume.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Bullet.h"
#include "game/battle/GameManager.h"
#include "game/services/AudioManager.h"

namespace parapet {

namespace {
constexpr float kRoamSpeed = 0.475f;      // metres per real second, relative to the bullet
constexpr float kPointReached = 0.1f;     // metres
constexpr float kDetachDistance = 4.0f;   // metres from the enemy
constexpr float kFocusFloor = 39.0f;      // millimetres
}  // namespace

PARAPET_COMPONENT(KillCamera, t) {
    t.Field("processVolume", &KillCamera::processVolume)
        .Field("target", &KillCamera::target)
        .Field("wayPoints", &KillCamera::wayPoints)
        .State("IsCamRoam", &KillCamera::IsCamRoam)
        .State("IsCamDetached", &KillCamera::IsCamDetached)
        .State("pointIndex", &KillCamera::pointIndex)
        .Field("startPos", &KillCamera::startPos)
        .State("timer", &KillCamera::timer)
        .Field("smoothTime", &KillCamera::smoothTime)
        .Field("velocity", &KillCamera::velocity)
        .Field("killCamSource", &KillCamera::killCamSource);
}

void KillCamera::OnFirstFrame() {
    processVolume = gameObject().GetComponent<PostVolume>();
    // Set only if the volume has depth of field; otherwise it stays empty and ChangeFocalLength
    // returns at once.
    depthOfField = processVolume && processVolume->depthOfField ? processVolume : Ref<PostVolume>();
    startPos = transform().Position();
    timer = static_cast<float>(world().clock.time) + 0.5f;
}

void KillCamera::Init() {
    GameManager* gm = GameManager::instance;
    SceneObject* bullet = gm ? gm->killCamBullet.Get() : nullptr;
    if (Bullet* b = bullet ? bullet->GetComponent<Bullet>() : nullptr) wayPoints = b->killCamPoints;
    target = bullet;
    // Starting on the first waypoint makes the first Roam call count it as reached.
    if (!wayPoints.empty() && wayPoints[0]) transform().SetPosition(wayPoints[0]->transform.Position());
    IsCamRoam = true;
    if (AudioManager::SoundOn() && killCamSource) killCamSource->Play();
}

void KillCamera::OnFrame() {
    if (!target) return;
    Transform& self = transform();
    self.LookAt(target->transform.Position());
    if (IsCamRoam) Roam();
    // Separate from the roam: a finished path stops the movement, but this test goes on until the
    // enemy is nearer than 4 m.
    if (!IsCamDetached) {
        GameManager* gm = GameManager::instance;
        SceneObject* enemy = gm ? gm->lastEnemyRef.Get() : nullptr;
        if (enemy && glm::distance(self.Position(), enemy->transform.Position()) < kDetachDistance) {
            IsCamDetached = true;
            gameObject().SetParent(nullptr, true);
            IsCamRoam = false;
        }
    }
}

void KillCamera::Roam() {
    // A path without (live) points has nothing to roam along.
    if (pointIndex < 0 || pointIndex >= static_cast<int>(wayPoints.size()) || !wayPoints[pointIndex]) {
        IsCamRoam = false;
        return;
    }
    Transform& self = transform();
    const Vec3 point = wayPoints[pointIndex]->transform.Position();
    if (glm::distance(self.Position(), point) > kPointReached) {
        // Unscaled time keeps the camera at 0.475 m per real second even after the clock drops to
        // 0.6.
        self.SetPosition(MoveTowards(self.Position(), point, kRoamSpeed * world().clock.unscaledDeltaTime));
        return;
    }
    // Remembers the last waypoint reached, from which ChangeTarget measures its rise.
    startPos = self.Position();
    // Holds the index before the increment, so the slowdown comes at wayPoints[1], the second
    // point.
    const int reached = pointIndex++;
    if (reached == 1) {
        world().clock.timeScale = 0.6f;
        if (Bullet* b = target ? target->GetComponent<Bullet>() : nullptr) b->bulletSpeed = 100;
        StartRoutine(ChangeFocalLength());
    }
    if (pointIndex >= static_cast<int>(wayPoints.size())) IsCamRoam = false;
}

// Lowers the focal length by 0.5 per frame, so its duration depends on the frame rate. From 50 it
// writes 50, 49.5 and so on down to 39.5 over 22 frames; 39 ends the loop unwritten. A start at or
// below 39 changes nothing.
Routine KillCamera::ChangeFocalLength() {
    if (!depthOfField) co_return;
    float f = depthOfField->focalLength;
    while (f > kFocusFloor) {
        // Tested again after each wait, since the volume may be gone by the next frame.
        if (!depthOfField) co_return;
        depthOfField->focalLength = f;
        co_await NextFrame();
        f -= 0.5f;
    }
}

// The argument is ignored and target stays set, so OnFrame goes on facing the bullet while the
// camera rises 5 units above startPos in 2 seconds.
void KillCamera::ChangeTarget(Ref<SceneObject> /*_target*/) {
    IsCamRoam = false;
    Tweens::Move(gameObject(), startPos + Vec3(0, 5, 0), 2.0f).SetEase(Ease::Linear);
    if (killCamSource) killCamSource->Stop();
}

}  // namespace parapet
