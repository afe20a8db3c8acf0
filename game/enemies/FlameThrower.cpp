/*
 * Brings a flame thrower to its firing place and then repeats timed bursts against the player.
 * OnFrame picks between two sequences by FtType, and both end in BurnStep, which starts the Fire
 * routine whenever no burst runs and the pause is over. IsFire and nextFire are the link between
 * the frame code and the routine. The burning effects belong to the player and the camera, so
 * whatever lights them must also put them out.
 */
#include "game/enemies/FlameThrower.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/Health.h"
#include "game/services/AudioManager.h"
#include "game/staged/EnemySpawner.h"

namespace parapet {

PARAPET_COMPONENT(FlameThrower, t) {
    t.Field("ftOneState", &FlameThrower::ftOneState)
        .Field("FtType", &FlameThrower::FtType)
        .Field("anim", &FlameThrower::anim)
        .Required("health", &FlameThrower::health)
        .Field("flameVFX", &FlameThrower::flameVFX)
        .Field("fireVFX", &FlameThrower::fireVFX)
        .Field("destroyVFX", &FlameThrower::destroyVFX)
        .Field("flameSound", &FlameThrower::flameSound)
        .Field("wayPoints", &FlameThrower::wayPoints)
        .Field("moveSpeed", &FlameThrower::moveSpeed)
        .State("pointIndex", &FlameThrower::pointIndex)
        .State("stateIndex", &FlameThrower::stateIndex)
        .State("nextFire", &FlameThrower::nextFire)
        .State("IsFire", &FlameThrower::IsFire)
        .Field("ftOneCoverpos", &FlameThrower::ftOneCoverpos)
        .Field("ftOneCoverSpeed", &FlameThrower::ftOneCoverSpeed)
        .State("patrolIndex", &FlameThrower::patrolIndex)
        .State("IsDeath", &FlameThrower::IsDeath)
        .Method("Death", &FlameThrower::Death)
        .Method("PlayFireVFX", &FlameThrower::PlayFireVFX);
}

namespace {

constexpr float kWayPointReach = 0.1f;
constexpr float kCoverReach = 0.05f;
// A full burst deals 20 × 10 = 200 damage, before anything the player's side does with it.
constexpr int kTicks = 20;
constexpr int kTickDamage = 10;

// Stopping first lets an effect that is still playing be started again.
void Restart(ParticleSystem* effect) {
    if (!effect) return;
    effect->Stop();
    effect->Play();
}

void SetBool(Ref<Animator>& anim, const char* name, bool value) {
    if (anim) anim->SetBool(name, value);
}

}  // namespace

void FlameThrower::OnFirstFrame() {
    if (FtType == 1) {
        patrolIndex = 0;
        return;
    }
    // The staged scene's spawner sets the walker's flags as it releases him.
    if (!EnemySpawner::Instance) SetBool(anim, "IsWalk", true);
}

void FlameThrower::OnFrame() {
    // Death halts walking, running and the start of new bursts alike; a missing Health counts as
    // alive.
    if (health && health->isDead) return;
    if (FtType != 1) {
        if (stateIndex == 0) {
            // True comes only on the frame the walk ends; the thrower turns to the camera then,
            // and BurnStep takes over from the next frame.
            if (WalkStep()) FaceCamera();
        } else {
            BurnStep();
        }
        return;
    }
    switch (ftOneState) {
        case State::ftOneIdle: {
            SetBool(anim, "IsIdle", true);
            GameManager* gm = GameManager::instance;
            // The cover thrower leaves idle for good here, since no later state leads back to it.
            if (gm && gm->playerStartShoot) {
                ftOneState = State::ftOnerun;
                SetBool(anim, "IsIdle", false);
                SetBool(anim, "IsRun", true);
            }
            break;
        }
        case State::ftOnerun:
            if (RunStep()) FaceCamera();
            break;
        case State::ftOnecover:
            BurnStep();
            break;
        case State::ftOnepatrol:
            break;
    }
}

// Moves one frame along the way points and returns true when the walk is over. With three points,
// pointIndex goes from 0 to 3 and reaching 3 switches stateIndex to 1. An empty list ends the walk
// at once.
bool FlameThrower::WalkStep() {
    if (wayPoints.empty()) {
        stateIndex = 1;
    } else if (pointIndex < static_cast<int>(wayPoints.size())) {
        SceneObject* w = wayPoints[pointIndex].Get();
        Transform& self = transform();
        if (w && glm::distance(self.Position(), w->transform.Position()) > kWayPointReach) {
            const Vec3 wp = w->transform.Position();
            self.SetPosition(MoveTowards(self.Position(), wp, moveSpeed * world().clock.deltaTime));
            LookToTarget(wp);
            return false;
        }
        // A way point that no longer exists also lands here and is passed over as if reached.
        ++pointIndex;
        if (pointIndex < static_cast<int>(wayPoints.size())) return false;
        stateIndex = 1;
    } else {
        stateIndex = 1;
    }
    SetBool(anim, "IsWalk", false);
    SetBool(anim, "IsFire", true);
    return true;
}

bool FlameThrower::RunStep() {
    SceneObject* cover = ftOneCoverpos.Get();
    // Without a cover point the thrower keeps its place and its run state.
    if (!cover) return false;
    Transform& self = transform();
    const Vec3 target = cover->transform.Position();
    if (glm::distance(self.Position(), target) > kCoverReach) {
        self.SetPosition(MoveTowards(self.Position(), target, ftOneCoverSpeed * world().clock.deltaTime));
        LookToTarget(target);
        return false;
    }
    SetBool(anim, "IsFire", true);
    SetBool(anim, "IsRun", false);
    SetBool(anim, "IsIdle", false);
    // From the next frame on OnFrame goes to BurnStep, so the animator flags above are set once
    // per run.
    ftOneState = State::ftOnecover;
    return true;
}

void FlameThrower::BurnStep() {
    // IsFire blocks a second routine while a burst runs, and nextFire holds back the one after it.
    // With nextFire at 0 the first burst can start as soon as the thrower is in place.
    if (!IsFire && world().clock.time > nextFire) StartRoutine(Fire());
    FaceCamera();
}

void FlameThrower::FaceCamera() {
    CameraController* cam = CameraController::instance;
    if (!cam) return;
    // The camera object's own position is preferred, because it can differ from that of its
    // controller.
    const Camera* view = cam->camera.Get();
    LookToTarget(view ? view->transform().Position() : cam->transform().Position());
}

void FlameThrower::LookToTarget(Vec3 point) {
    Transform& self = transform();
    const Vec3 d = point - self.Position();
    // A point straight above or below gives no heading, so the present rotation stays.
    if (d.x == 0 && d.z == 0) return;
    const Vec3 euler = self.EulerAngles();
    // The angle is measured from +z towards +x: an offset of (0, 0, 1) gives 0 degrees and (1, 0,
    // 0) gives 90.
    self.SetRotation(FromEuler({euler.x, glm::degrees(std::atan2(d.x, d.z)), euler.z}));
}

Routine FlameThrower::Fire() {
    // Tested before IsFire is set, so a refused burst leaves no flag or effect behind.
    if (IsDeath) co_return;
    IsFire = true;
    co_await Wait(1);
    Restart(flameVFX.Get());
    // The flame reaches the player: his view burns, and so does his body seen from cover.
    BurningEffects(true);
    FlameSound(true);
    for (int tick = 0; tick < kTicks; ++tick) {
        // The thrower's own position is passed as the source of the hit; no distance to the player
        // is tested here.
        if (PlayerMovement::instance) PlayerMovement::instance->ImpactHealth(kTickDamage, transform().Position());
        // The first tick falls as the flame lights and the last 9.5 seconds later; the wait after
        // it keeps the flame burning to the full 10 seconds.
        co_await Wait(0.5f);
    }
    BurningEffects(false);
    FlameSound(false);
    if (ParticleSystem* flame = flameVFX.Get()) flame->Stop();
    // Counted from the end of the burst: one begun at time 5 lights at 6, goes out at 16 and
    // allows the next after 18.
    nextFire = static_cast<float>(world().clock.time) + 2;
    IsFire = false;
}

void FlameThrower::BurningEffects(bool on) {
    if (PlayerMovement::instance) PlayerMovement::instance->PlayFirVFX(on);
    if (CameraController::instance) CameraController::instance->PlayFirVFX(on);
}

void FlameThrower::FlameSound(bool on) {
    AudioSource* roar = flameSound.Get();
    if (!roar) return;
    // The sound setting matters only for starting, so a roar already playing is still stopped if
    // sound was switched off during the burst.
    if (on && AudioManager::SoundOn())
        roar->Play();
    else if (!on)
        roar->Stop();
}

void FlameThrower::OnDestroy() {
    // The routine's own switch-off comes after its last tick, which a thrower removed earlier does
    // not reach.
    if (IsFire) BurningEffects(false);
}

void FlameThrower::Death() { Restart(destroyVFX.Get()); }

void FlameThrower::PlayFireVFX() {
    // Set first, so that any call of Fire from here on returns at once.
    IsDeath = true;
    Restart(fireVFX.Get());
    if (ParticleSystem* flame = flameVFX.Get()) flame->Stop();
    FlameSound(false);
    if (anim) anim->SetTrigger("FireDeath");
    Schedule("Death", 2, [this] { Death(); });
}

}  // namespace parapet
