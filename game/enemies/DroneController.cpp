/*
 * Runs a flyer as a cycle of flying, hovering and shooting. FlightStep moves it to the current
 * path point, stops it there, picks the next point and starts Fire or Missile; when that routine
 * is done it schedules EnableMoveMent, which lets FlightStep run again. isMove says whether the
 * flyer travels, and isStright keeps one arrival from being handled twice. Death overrides the
 * cycle: OnFrame then stops the routines and lets the wreck fall.
 */
#include "game/enemies/DroneController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/Bullet.h"
#include "game/battle/GameManager.h"
#include "game/enemies/EnemyMissile.h"
#include "game/enemies/Health.h"
#include "game/enemies/WaveTargets.h"
#include "game/services/AudioManager.h"

namespace parapet {

PARAPET_COMPONENT(DroneController, t) {
    t.Required("health", &DroneController::health)
        .Field("gunFire", &DroneController::gunFire)
        .Field("droneEngine", &DroneController::droneEngine)
        .Field("missilePrefab", &DroneController::missilePrefab)
        .Field("rpgPrefab", &DroneController::rpgPrefab)
        .Field("droneSpeed", &DroneController::droneSpeed)
        .Field("droneAnim", &DroneController::droneAnim)
        .Field("isLeft", &DroneController::isLeft)
        .Field("muzzleFlash", &DroneController::muzzleFlash)
        .Field("numberOfBulletRate", &DroneController::numberOfBulletRate)
        .Field("delayBulletRate", &DroneController::delayBulletRate)
        .Field("movePath", &DroneController::movePath)
        .Field("currMoveIndex", &DroneController::currMoveIndex)
        .Field("isDrone", &DroneController::isDrone)
        .Field("missileIntervel", &DroneController::missileIntervel)
        .State("currFireCount", &DroneController::currFireCount)
        .State("isMove", &DroneController::isMove)
        .State("isFly", &DroneController::isFly)
        .State("playerObj", &DroneController::playerObj)
        .State("bulletTargetPos", &DroneController::bulletTargetPos)
        .State("isStright", &DroneController::isStright)
        .Method("EngineSound", &DroneController::EngineSound)
        .Method("EnableMoveMent", &DroneController::EnableMoveMent)
        .Method("IncreaseSpeed", &DroneController::IncreaseSpeed);
}

namespace {

constexpr float kArrival = 0.1f;
constexpr float kGravity = 9.81f;
constexpr float kWreckSpin = 90;  // degrees per second of roll while the wreck falls

void Trigger(const Ref<Animator>& anim, const char* name) {
    if (anim) anim->SetTrigger(name);
}

SceneObject* FindPlayer(const World& world) { return world.FindWithTag("Player"); }

}  // namespace

bool DroneController::Dead() const { return health && health->isDead; }

void DroneController::OnFirstFrame() {
    if (AudioManager::SoundOn() && droneEngine) droneEngine->Play();
    playerObj = FindPlayer(world());
    Trigger(droneAnim, isLeft ? "MoveLeft" : "MoveRight");
}

void DroneController::OnActivate() { isStright = false; }

void DroneController::OnDeactivate() { StopAllRoutines(); }

void DroneController::OnFrame() {
    // Tested before isMove, so a dead flyer takes no flight step even if a late EnableMoveMent
    // sets isMove again.
    if (Dead()) {
        StopAllRoutines();
        WreckFall();
        return;
    }
    if (isMove) FlightStep();
}

// Speed is raised before the height is changed, so at 0.1 s a frame the first drop is 0.0981 units
// and the second 0.1962. Height 0 counts as the ground: the fall is clamped there, and the roll
// ends with it.
void DroneController::WreckFall() {
    const float dt = world().clock.deltaTime;
    Transform& self = transform();
    Vec3 p = self.Position();
    if (p.y <= 0) return;
    fallSpeed_ += kGravity * dt;
    p.y = std::max(0.0f, p.y - fallSpeed_ * dt);
    self.SetPosition(p);
    Vec3 euler = self.EulerAngles();
    euler.z += kWreckSpin * dt;
    self.SetRotation(FromEuler(euler));
}

void DroneController::FlightStep() {
    if (movePath.empty()) return;
    if (currMoveIndex < 0 || currMoveIndex >= static_cast<int>(movePath.size())) currMoveIndex = 0;
    Transform& self = transform();
    if (SceneObject* point = movePath[currMoveIndex].Get()) {
        const Vec3 target = point->transform.Position();
        self.SetPosition(MoveTowards(self.Position(), target, droneSpeed * world().clock.deltaTime));
        // Arrival is judged after the step, so the stop happens in the same frame in which the
        // flyer comes within 0.1 units.
        if (glm::distance(self.Position(), target) < kArrival && !isStright) {
            isMove = false;
            isStright = true;
            // The hover animation has to be chosen before NextPoint, which may flip isLeft at an
            // end of the path. EnableMoveMent later picks the flying animation from the new
            // direction.
            Trigger(droneAnim, isLeft ? "LeftStright" : "RightStright");
            NextPoint();
            GameManager* gm = GameManager::instance;
            // With the battle not in play neither routine starts, and the flyer hovers until
            // EnableMoveMent is called. The stop is then not counted toward the next salvo either.
            if (gm && gm->isGameIn) {
                if (isDrone) {
                    StartRoutine(Fire());
                } else if (++currFireCount >= missileIntervel) {
                    currFireCount = 0;
                    StartRoutine(Missile());
                } else {
                    StartRoutine(Fire());
                }
            }
        }
    }
    FacePlayer();
}

// Turns back at the ends without visiting an end point twice. With three points the indices run 0,
// 1, 2, 1, 0, 1: stepping past 2 gives 1 and flips isLeft, and stepping below 0 gives 1 and flips
// it back. The max and min keep a path of one point at index 0.
void DroneController::NextPoint() {
    const int last = static_cast<int>(movePath.size()) - 1;
    if (isLeft) {
        if (++currMoveIndex > last) {
            currMoveIndex = std::max(last - 1, 0);
            isLeft = false;
        }
    } else if (--currMoveIndex < 0) {
        currMoveIndex = std::min(1, last);
        isLeft = true;
    }
}

void DroneController::FacePlayer() {
    SceneObject* player = playerObj.Get();
    // The player is looked up again when the reference is empty, and the turn waits for the next
    // call.
    if (!player) {
        playerObj = FindPlayer(world());
        return;
    }
    const Vec3 d = player->transform.Position() - transform().Position();
    if (d.x == 0 && d.z == 0) return;
    // Yaw alone is set, so the flyer stays level however far below the player is. A player
    // straight along +z gives 0 degrees, along +x gives 90.
    transform().SetRotation(FromEuler({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
}

Routine DroneController::Fire() {
    co_await Wait(1);
    // Picked once per volley, after the one-second hover, so its bullets share one target position
    // even if the spot moves meanwhile.
    const int a = world().random.Range(0, 3);
    // Past the third wave the previous target stays.
    if (GameManager* gm = GameManager::instance)
        if (SceneObject* spot = WaveTargetSpot(*gm, a)) bulletTargetPos = spot->transform.Position();
    for (int shot = 0; shot < numberOfBulletRate; ++shot) {
        for (const Ref<ParticleSystem>& muzzle : muzzleFlash) {
            if (Dead()) co_return;
            GameManager* gm = GameManager::instance;
            SceneObject* bullet = gm ? gm->GetDroneBullet() : nullptr;
            ParticleSystem* flash = muzzle.Get();
            if (bullet) {
                // The pose is set before activation so that the bullet becomes active at the
                // muzzle, and InitMove follows once it is active.
                if (flash) bullet->transform.SetPositionAndRotation(flash->transform().Position(), flash->transform().Rotation());
                bullet->SetActive(true);
            }
            if (flash) {
                flash->Stop();
                flash->Play();
            }
            if (gunFire && AudioManager::SoundOn()) gunFire->Play();
            if (bullet)
                if (Bullet* b = bullet->GetComponent<Bullet>()) b->InitMove(bulletTargetPos);
        }
        // The wait also follows the last shot. With the defaults a stop lasts about 2.4 seconds: 1
        // before firing, four waits of 0.1, and 1 until EnableMoveMent.
        co_await Wait(delayBulletRate);
    }
    if (gunFire) gunFire->Stop();
    Schedule("EnableMoveMent", 1, [this] { EnableMoveMent(); });
}

Routine DroneController::Missile() {
    co_await Wait(1);
    for (const Ref<SceneObject>& model : rpgPrefab) {
        if (Dead()) co_return;
        SceneObject* mount = model.Get();
        if (!mount) continue;
        SceneObject* rocket = Instantiate(missilePrefab, mount->transform.Position(), mount->transform.Rotation());
        // The mounted model is hidden as its rocket takes its place, which makes the rocket seem
        // to leave the mount. The loop has no wait in it, so the mounts launch together.
        mount->SetActive(false);
        if (!rocket) continue;
        rocket->SetActive(true);
        // The third spot of the wave being fought, read as the volleys read theirs (the player
        // puts his own shoot spot in that place of every wave's list).
        if (GameManager* gm = GameManager::instance)
            if (SceneObject* spot = WaveTargetSpot(*gm, 2))
                if (auto* m = rocket->GetComponent<EnemyMissile>()) m->InitMove(spot->transform.Position());
    }
    co_await Wait(delayBulletRate);
    Schedule("EnableMoveMent", 2, [this] { EnableMoveMent(); });
    // The flight resumes 2 seconds after the pause above, while the mounted models return after 5,
    // so they reappear when the flyer may already be under way. Death or deactivation before then
    // stops the routine and leaves them hidden.
    co_await Wait(5);
    for (const Ref<SceneObject>& model : rpgPrefab) battle::SetActive(model, true);
}

void DroneController::EnableMoveMent() {
    isMove = true;
    Trigger(droneAnim, isLeft ? "MoveLeft" : "MoveRight");
    // Cleared so that FlightStep can register the next arrival; NextPoint has already moved the
    // index on.
    isStright = false;
}

// The sound setting is not consulted here, so a caller passing true has to check it first, as
// OnFirstFrame does for its own start of the engine.
void DroneController::EngineSound(bool stat) {
    if (!droneEngine) return;
    if (stat)
        droneEngine->Play();
    else
        droneEngine->Stop();
}

void DroneController::IncreaseSpeed() {
    // Repeated calls add up: the default 2 becomes 22, then 42.
    droneSpeed += 20;
    isFly = true;
    if (auto* collider = gameObject().GetComponent<Collider>()) collider->SetEnabled(false);
    world().Destroy(&gameObject(), 20);
}

}  // namespace parapet
