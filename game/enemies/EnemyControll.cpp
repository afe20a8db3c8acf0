/*
 * Drives a soldier through a small state machine. It patrols, or idles, until GameManager's
 * playerStartShoot is set, runs to its cover, and from there faces the player and fires rounds.
 * OnFrame handles movement and state changes, while ShootToTarget is a routine that spans many
 * frames and switches between cover and reload itself. nextRound spaces the rounds and isShoot
 * keeps two of them from overlapping. The animator flags are changed together with the state and
 * must stay in step with it.
 */
#include "game/enemies/EnemyControll.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Platform.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/Bullet.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/Health.h"
#include "game/enemies/WaveTargets.h"
#include "game/hud/GamePlayPanel.h"
#include "game/services/AudioManager.h"
#include "game/staged/EnemySpawner.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

PARAPET_COMPONENT(EnemyControll, t) {
    t.Field("currState", &EnemyControll::currState)
        .Required("anim", &EnemyControll::anim)
        .Field("muzzleFlash", &EnemyControll::muzzleFlash)
        .Required("health", &EnemyControll::health)
        .Field("gunFire", &EnemyControll::gunFire)
        .Field("killCamCollider", &EnemyControll::killCamCollider)
        .Field("patrolPos", &EnemyControll::patrolPos)
        .Field("coverPos", &EnemyControll::coverPos)
        .Field("patrolSpeed", &EnemyControll::patrolSpeed)
        .Field("coverSpeed", &EnemyControll::coverSpeed)
        .Field("shootRound", &EnemyControll::shootRound)
        .Field("fireRate", &EnemyControll::fireRate)
        .Field("nextRound", &EnemyControll::nextRound)
        .Field("roundRate", &EnemyControll::roundRate)
        .Field("bulletCount", &EnemyControll::bulletCount)
        .Field("player", &EnemyControll::player)
        .Field("patrolIndex", &EnemyControll::patrolIndex)
        .Field("nextHit", &EnemyControll::nextHit)
        .Field("isShoot", &EnemyControll::isShoot)
        .Method("HitAnim", &EnemyControll::HitAnim)
        .Method("KillCam", &EnemyControll::KillCam);
}

namespace {

constexpr float kPatrolReach = 0.5f;
constexpr float kCoverReach = 0.05f;
// Degrees per frame, not per second: a 90-degree corner takes 15 frames at whatever frame rate.
constexpr float kPatrolTurnPerFrame = 6;
constexpr int kMagazine = 6;

float Now(const World& world) { return static_cast<float>(world.clock.time); }

}  // namespace

void EnemyControll::OnFirstFrame() {
    if (PlayerMovement* p = world().FindObjectOfType<PlayerMovement>(true)) player = &p->gameObject();
    // Up to level 10 the configured delay between shots is replaced by one second.
    if (battle::CurrentLevel() <= 10) fireRate = 1;
    patrolIndex = 0;
    // The flag lives in GameManager and is shared by the soldiers; with it cleared, patrols go on
    // until it is set again.
    if (GameManager::instance) GameManager::instance->playerStartShoot = false;
    currState = State::patrol;
    if (anim) anim->SetBool("IsWalk", true);
}

void EnemyControll::OnFrame() {
    if (health && health->isDead) return;
    GameManager* gm = GameManager::instance;
    const bool started = gm && gm->playerStartShoot;
    switch (currState) {
        case State::idle:
            if (started) {
                currState = State::run;
                if (anim) {
                    anim->SetBool("IsIdle", false);
                    anim->SetBool("IsWalk", false);
                    anim->SetBool("IsRun", true);
                }
            }
            break;
        case State::patrol:
            PatrolStep();
            break;
        case State::cover:
            // Outside play a soldier in cover neither turns nor starts a round.
            if (gm && gm->isGameIn) LookToTarget();
            break;
        case State::run:
            RunStep();
            break;
        case State::reload:
            break;
    }
}

// Turns about the vertical axis and keeps the present pitch and roll. A negative maxDegrees snaps
// to the heading at once, and any other value caps the turn made by this call. A target straight
// above or below has no heading, so the rotation stays.
void EnemyControll::FaceHeading(Vec3 target, float maxDegrees) {
    Transform& self = transform();
    const Vec3 d = target - self.Position();
    if (d.x == 0 && d.z == 0) return;
    const Vec3 euler = self.EulerAngles();
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const Quat goal = FromEuler({euler.x, yaw, euler.z});
    self.SetRotation(maxDegrees < 0 ? goal : RotateTowards(self.Rotation(), goal, maxDegrees));
}

void EnemyControll::PatrolStep() {
    Transform& self = transform();
    if (!patrolPos.empty()) {
        if (patrolIndex < 0 || patrolIndex >= static_cast<int>(patrolPos.size())) patrolIndex = 0;
        if (SceneObject* w = patrolPos[patrolIndex].Get()) {
            const Vec3 wp = w->transform.Position();
            if (glm::distance(self.Position(), wp) > kPatrolReach)
                self.SetPosition(MoveTowards(self.Position(), wp, patrolSpeed * world().clock.deltaTime));
            else
                patrolIndex = (patrolIndex + 1) % static_cast<int>(patrolPos.size());
        }
        // The waypoint is fetched again because the index may just have advanced, so the turn
        // toward the new point begins in the frame of arrival.
        if (SceneObject* w = patrolPos[patrolIndex].Get()) FaceHeading(w->transform.Position(), kPatrolTurnPerFrame);
    }
    GameManager* gm = GameManager::instance;
    // Checked after the patrol step, so the run to cover begins on the next frame.
    if (gm && gm->playerStartShoot) {
        currState = State::run;
        if (anim) {
            anim->SetBool("IsWalk", false);
            anim->SetBool("IsRun", true);
        }
    }
}

void EnemyControll::RunStep() {
    SceneObject* cover = coverPos.Get();
    if (!cover) return;
    Transform& self = transform();
    const Vec3 target = cover->transform.Position();
    if (glm::distance(self.Position(), target) > kCoverReach) {
        FaceHeading(target, -1);
        self.SetPosition(MoveTowards(self.Position(), target, coverSpeed * world().clock.deltaTime));
        return;
    }
    // Removes the last 0.05 units or less, so the soldier stands exactly on its cover position.
    self.SetPosition(target);
    // Holds the first round back for 2 seconds after arrival; LookToTarget compares this time each
    // frame.
    nextRound = Now(world()) + 2;
    if (anim) {
        anim->SetBool("IsRun", false);
        anim->SetTrigger("Aim");
    }
    currState = State::cover;

    GameManager* gm = GameManager::instance;
    // The first soldier to reach cover in wave index 0 of level 5 triggers this. The stored flag
    // is written before the panel is called, so soldiers arriving later, and later plays with the
    // same store, skip it.
    if (battle::CurrentLevel() == 5 && gm && gm->waveIndex == 0 && Platform::Exists()) {
        SettingsStore& store = Platform::Get().Store();
        if (store.GetInt(Keys::kGranadeTut, 0) == 0) {
            store.SetInt(Keys::kGranadeTut, 1);
            if (GamePlayPanel::instance) GamePlayPanel::instance->EnableGranade();
        }
    }
}

void EnemyControll::LookToTarget() {
    if (SceneObject* p = player.Get()) {
        // The staged scene's soldiers aim their whole body at the player, pitch included.
        const Vec3 to = p->transform.Position() - transform().Position();
        // A player at almost the same position gives no direction to normalize, so that case falls
        // through to FaceHeading.
        if (EnemySpawner::Instance && glm::length(to) > 1e-4f)
            transform().SetRotation(LookRotation(glm::normalize(to)));
        else
            FaceHeading(p->transform.Position(), -1);
    }
    if (Now(world()) > nextRound) StartRoutine(ShootToTarget());
}

namespace {
bool KillCamRuns() { return GameManager::instance && GameManager::instance->IsKillCam; }
}  // namespace

// Fires one round of shootRound shots and, when the magazine is used up, reloads. Unlike a flyer's
// volley, each shot picks its own target spot.
Routine EnemyControll::ShootToTarget() {
    const bool early = battle::CurrentLevel() <= 10;
    roundRate = static_cast<float>(early ? world().random.Range(2, 6) : world().random.Range(5, 10));
    // Set before the isShoot test so that a call made during a running round still pushes the next
    // attempt back. Otherwise LookToTarget would start a new routine every frame until that round
    // ended.
    nextRound = Now(world()) + roundRate;
    if (isShoot) co_return;
    isShoot = true;

    for (int shot = 0; shot < shootRound; ++shot) {
        GameManager* gm = GameManager::instance;
        SceneObject* bullet = gm ? gm->GetEnemyBullet() : nullptr;
        if (bullet) {
            if (ParticleSystem* flash = muzzleFlash.Get())
                bullet->transform.SetPositionAndRotation(flash->transform().Position(), flash->transform().Rotation());
            bullet->SetActive(true);
        }
        if (ParticleSystem* flash = muzzleFlash.Get()) {
            flash->Stop();
            flash->Play();
        }
        if (gunFire && AudioManager::SoundOn()) gunFire->Play();
        const int a = world().random.Range(0, 3);
        if (gm && bullet)
            if (SceneObject* spot = WaveTargetSpot(*gm, a))
                if (Bullet* b = bullet->GetComponent<Bullet>()) b->InitMove(spot->transform.Position());
        if (anim) anim->SetTrigger("Shoot");
        // Counted per shot, even when no bullet object was available.
        --bulletCount;
        co_await Wait(fireRate);
    }

    // The magazine is looked at between rounds, not between shots. With shootRound at 4, a full 6
    // goes to 2 and then to -2, and only then does the reload begin.
    if (bulletCount > 0) {
        isShoot = false;
        co_return;
    }

    co_await Wait(1);
    // The kill cam may begin during any of these waits, so it is asked about again after each one.
    // While it runs, the state and animation are left alone, but the ammunition is still refilled
    // and isShoot still released.
    if (!KillCamRuns()) {
        // In this state OnFrame does nothing, so the soldier neither turns nor fires until the
        // routine puts it back in cover about 2 seconds later.
        currState = State::reload;
        if (anim) anim->SetBool("IsReload", true);
    }
    bulletCount = kMagazine;
    co_await Wait(1);
    if (!KillCamRuns() && anim) anim->SetBool("IsReload", false);
    co_await Wait(1);
    if (!KillCamRuns()) currState = State::cover;
    isShoot = false;
}

void EnemyControll::HitAnim(int /*index*/) {
    // Elsewhere the animation would break into a walk, run or reload.
    if (currState != State::cover) return;
    const float now = Now(world());
    if (now > nextHit) {
        if (anim) anim->SetTrigger("HeadHit");
        // At most one reaction a second: after a hit at 10.0 another at 10.5 is ignored, while one
        // at 11.2 plays.
        nextHit = now + 1;
    }
}

void EnemyControll::KillCam() {
    // Zero speed holds the soldier in its current pose.
    if (anim) anim->speed = 0;
    if (killCamCollider) killCamCollider->SetActive(true);
    SetEnabled(false);
}

// Falls back to the soldier's own position, so the caller gets a usable point even without a cover
// object.
Vec3 EnemyControll::CoverPosition() const {
    SceneObject* cover = coverPos.Get();
    return cover ? cover->transform.Position() : transform().Position();
}

}  // namespace parapet
