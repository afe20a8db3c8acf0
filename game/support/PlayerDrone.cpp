/*
 * Steers a gun drone, keeps it turned to an enemy and fires timed bursts. During a transition a
 * frame only slides the drone toward its local offset; otherwise it flies to its station, starts a
 * burst there when one is due, and then faces its target or looks for one. Fire is a routine that
 * runs on across frames beside OnFrame, and the two share target and waitTime.
 */
#include "game/support/PlayerDrone.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/Bullet.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/Health.h"

namespace parapet {

PARAPET_COMPONENT(PlayerDrone, t) {
    t.Field("numberOfBulletRate", &PlayerDrone::numberOfBulletRate)
        .Field("speed", &PlayerDrone::speed)
        .Field("anim", &PlayerDrone::anim)
        .Required("muzzleFlash", &PlayerDrone::muzzleFlash)
        .Field("delayBulletRate", &PlayerDrone::delayBulletRate)
        .Field("smoothSpeed", &PlayerDrone::smoothSpeed)
        .State("offset", &PlayerDrone::offset)
        .State("wayPoints", &PlayerDrone::wayPoints)
        .State("isDead", &PlayerDrone::isDead)
        .State("pointIndex", &PlayerDrone::pointIndex)
        .State("target", &PlayerDrone::target)
        .State("PlayerTrans", &PlayerDrone::PlayerTrans)
        .State("targetPos", &PlayerDrone::targetPos)
        .State("waitTime", &PlayerDrone::waitTime)
        .State("StartWait", &PlayerDrone::StartWait)
        .State("WaitFinish", &PlayerDrone::WaitFinish)
        .Method("AnimateDrone", &PlayerDrone::AnimateDrone);
}

void PlayerDrone::OnFirstFrame() {
    if (PlayerMovement* player = PlayerMovement::instance) PlayerTrans = &player->gameObject();
}

void PlayerDrone::OnFrame() {
    GameManager* gm = GameManager::instance;
    const float step = speed * world().clock.deltaTime;
    // The early return holds back aiming and new bursts, but Fire does not test isTransition, so a
    // burst already begun is not stopped by it.
    if (gm && gm->isTransition) {
        transform().SetLocalPosition(MoveTowards(transform().LocalPosition(), offset, step));
        return;
    }
    if (auto station = battle::At(wayPoints, 0)) {
        const Vec3 to = station->transform.Position();
        // Moving and firing exclude each other: while the station is more than kStationReach away
        // the frame only moves the drone, and a burst can start from the first frame that finds it
        // within reach.
        if (glm::distance(transform().Position(), to) > kStationReach)
            transform().SetPosition(MoveTowards(transform().Position(), to, step));
        else if (world().clock.time > waitTime && target)
            StartRoutine(Fire());
    }
    if (SceneObject* t = target.Get()) {
        Vec3 d = t->transform.Position() - transform().Position();
        // Dropping the height difference keeps the drone level; the length test below skips a
        // target straight above or below, whose flattened direction cannot be normalised.
        d.y = 0;
        if (glm::length(d) > 1e-5f) transform().SetRotation(LookRotation(glm::normalize(d)));
    } else {
        FindTarget();
    }
}

// Called only while target is empty, so a chosen enemy is kept until its reference goes empty. The
// list is searched from its end, and if no entry is active target stays empty and the search is
// repeated next frame.
void PlayerDrone::FindTarget() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // A pointer avoids copying the enemy list on each search; it stays null for a wave index
    // outside 0 to 2, and then no target is chosen.
    const std::vector<Ref<SceneObject>>* list = nullptr;
    if (gm->waveIndex == 0) list = &gm->wave1EnemyArray;
    else if (gm->waveIndex == 1) list = &gm->wave2EnemyArray;
    else if (gm->waveIndex == 2) list = &gm->wave3EnemyArray;
    if (!list) return;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        SceneObject* enemy = it->Get();
        if (enemy && enemy->ActiveInHierarchy()) {
            target = enemy;
            return;
        }
    }
}

void PlayerDrone::AnimateDrone(bool stat) {
    battle::AnimBool(anim, "IsIdle", false);
    if (stat) {
        if (Animator* a = anim.Get()) a->SetTrigger("MoveLeft");
    } else {
        // This overrides the false written above, so an arrival ends with IsIdle true and a
        // departure with it false.
        battle::AnimBool(anim, "IsIdle", true);
    }
}

Routine PlayerDrone::Fire() {
    ++bursts_;
    // Set before the first wait, or OnFrame would start another burst on the next frame. A burst
    // begun at 10 s with four shots fires at about 10.5, 10.7, 10.9 and 11.1 s, and the next may
    // start after 15 s.
    waitTime = world().clock.time + 5.0f;
    co_await Wait(0.5f);
    if (GameManager* gm = GameManager::instance) gm->playerStartShoot = true;
    // A burst belongs to the enemy it began on: once that one is gone its remaining shots are
    // skipped, even when a new target has been chosen meanwhile.
    const Ref<SceneObject> burstTarget = target;
    for (int i = 0; i < numberOfBulletRate; ++i) {
        SceneObject* t = target.Get();
        if (!isDead && t && target == burstTarget) {
            GameManager* gm = GameManager::instance;
            auto muzzle = battle::At(muzzleFlash, 0);
            // Two units above the target's origin; the bullet's flight and the reported hit use
            // the same point.
            targetPos = t->transform.Position() + Vec3(0, 2, 0);
            // With no bullet to be had, only the visible shot is lost: the health hit below is
            // dealt all the same.
            if (SceneObject* bullet = gm ? gm->GetPlayerBullet() : nullptr) {
                if (muzzle) {
                    bullet->transform.SetPosition(muzzle->transform().Position());
                    bullet->transform.SetRotation(muzzle->transform().Rotation());
                }
                bullet->SetActive(true);
                if (Bullet* b = bullet->GetComponent<Bullet>()) b->InitMove(targetPos);
            }
            if (muzzle) {
                muzzle->Stop();
                muzzle->Play();
            }
            if (Health* health = t->GetComponent<Health>()) health->ImpactHealth(targetPos, "Body", kShotDamage, 1);
        }
        // Skipped shots wait too, so a burst of four keeps its 0.8 s length whatever happens to
        // the target.
        co_await Wait(0.2f);
    }
}

}  // namespace parapet
