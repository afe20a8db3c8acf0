/*
 * Moves a bullet and settles what each contact does. Activation starts the removal timer, InitMove
 * or InitMGMove stores a direction, and OnFrame turns it into rigidbody velocity on each frame.
 * OnTriggerEnter sorts contacts by tag, layer and equipped gun, and its ending branches go through
 * End to DestroyBullet. There a bullet without a pool key is destroyed, while a pooled one is
 * switched off after ResetFlight, so flight state added here must be reset there too.
 */
#include "game/battle/Bullet.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "engine/io/TemplatePool.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/GameManager.h"
#include "game/battle/ParentTransform.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/Health.h"
#include "game/staged/DropWeponController.h"

namespace parapet {

PARAPET_COMPONENT(Bullet, t) {
    t.Field("bulletSpeed", &Bullet::bulletSpeed)
        .Field("isPlayer", &Bullet::isPlayer)
        .Field("bulletTrail", &Bullet::bulletTrail)
        .Field("bulletOBJ", &Bullet::bulletOBJ)
        .Field("bulletParent", &Bullet::bulletParent)
        .Field("killCamPoints", &Bullet::killCamPoints)
        .Required("rigid", &Bullet::rigid)
        .Field("bulletHitParticleEffect", &Bullet::bulletHitParticleEffect)
        .State("IsKillBullet", &Bullet::IsKillBullet)
        .State("direction", &Bullet::direction)
        .State("dronePos", &Bullet::dronePos)
        .State("isMove", &Bullet::isMove)
        .State("MoveMG", &Bullet::MoveMG)
        .Method("InitKillBullet", &Bullet::InitKillBullet)
        .Method("DestroyBullet", &Bullet::DestroyBullet);
}

namespace {
// One timer name serves both the 5 s lifetime and the 1 s delay after an impact, so a single
// Cancel stops whichever is pending.
constexpr const char* kRemoval = "DestroyBullet";
}

// Keeps the configured speed before InitMGMove or InitKillBullet overwrites it; ResetFlight puts
// it back.
void Bullet::OnCreate() { launchSpeed_ = bulletSpeed; }

void Bullet::OnActivate() { Schedule(kRemoval, kLifetime, [this] { DestroyBullet(); }); }

void Bullet::ReturnsToPool(std::string poolKey) { poolKey_ = std::move(poolKey); }

void Bullet::DestroyBullet() {
    if (IsKillBullet) return;
    if (poolKey_.empty()) {
        world().Destroy(&gameObject());
        return;
    }
    // The timer belongs to the shot that just ended and must not cut short the next one.
    Cancel(kRemoval);
    // Gone for the kill camera as a destroyed bullet would be.
    if (GameManager* gm = GameManager::instance; gm && gm->killCamBullet == &gameObject()) gm->killCamBullet = {};
    ResetFlight();
    gameObject().SetActive(false);
}

void Bullet::ResetFlight() {
    bulletSpeed = launchSpeed_;
    direction = Vec3(0);
    dronePos = Vec3(0);
    isMove = false;
    MoveMG = false;
    // A hit on a weapon drop switches the box collider off, and a reused bullet would then touch
    // nothing.
    for (auto& c : gameObject().Components())
        if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->SetEnabled(true);
    if (Rigidbody* body = rigid.Get()) {
        body->isKinematic = false;
        body->velocity = Vec3(0);
    }
}

void Bullet::End() {
    // For a kill bullet only this cancel takes effect, because DestroyBullet returns at once.
    Cancel(kRemoval);
    DestroyBullet();
}

void Bullet::InitMove(Vec3 _pos) {
    dronePos = _pos;
    isMove = true;
    // Left unnormalised on purpose of the speed rule: a target 20 units away at bulletSpeed 10
    // gives 200 units per second, so 0.1 s of flight.
    direction = _pos - transform().Position();
}

void Bullet::InitMGMove(Vec3 _pos) {
    direction = _pos;
    bulletSpeed = 100;
    MoveMG = true;
}

void Bullet::InitKillBullet() {
    bulletSpeed = 10;
    IsKillBullet = true;
    if (TrailRenderer* trail = bulletTrail.Get()) trail->gameObject().SetActive(false);
    battle::SetActive(bulletParent, true);
    battle::SetActive(battle::At(bulletOBJ, battle::EquippedGun()), true);
    Cancel(kRemoval);
}

void Bullet::OnFrame() {
    Rigidbody* body = rigid.Get();
    if (isMove) {
        Vec3 v = bulletSpeed * direction;
        // The kill bullet creeps toward the enemy so the kill camera can follow it.
        if (IsKillBullet) v *= world().clock.deltaTime;
        if (body) body->velocity = v;
        if (glm::length(dronePos - transform().Position()) > 1e-5f) transform().LookAt(dronePos);
    } else if (MoveMG) {
        if (body) body->velocity = bulletSpeed * direction;
    }
}

void Bullet::PlayImpactEffect() {
    if (bulletHitParticleEffect.Empty()) return;
    Vec3 at = transform().Position();
    // The effect appears 3 units back along the flight path, in front of the surface; a bullet
    // without a direction uses its own position.
    if (glm::length(direction) > 1e-6f) at -= 3.0f * glm::normalize(direction);
    TemplatePool::Spawn(world(), bulletHitParticleEffect, at, Quat(1, 0, 0, 0), 2.0f);
}

void Bullet::OnTriggerEnter(Collider& other) {
    SceneObject& hit = other.gameObject();
    const Vec3 nearest = other.ClosestPoint(transform().Position());

    if (hit.CompareTag("DropWepon") && isPlayer) {
        if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
        Log::Info("DropWepon");
        // The weapon drop is told where it was struck, then takes the hit.
        if (DropWeponController* drop = hit.GetComponent<DropWeponController>()) {
            drop->HitAt(nearest);
            drop->Hit(30);
        } else {
            SendMessage(hit, "Hit", MethodArg{30, nullptr});
        }
        End();
        return;
    }
    if (hit.CompareTag("Player")) {
        if (isPlayer) return;
        if (PlayerMovement* player = PlayerMovement::instance) player->ImpactHealth(10, nearest);
        End();
        return;
    }
    if (hit.CompareTag("NonHit")) {
        if (GameManager* gm = GameManager::instance) gm->PlaySackParticle();
        End();
        return;
    }
    if (hit.Layer() == 10 && IsKillBullet) {
        // The kill bullet stays in the scene, so it is frozen here, and its collider goes off to
        // keep it from reporting further contacts.
        if (Rigidbody* body = rigid.Get()) body->isKinematic = true;
        if (GameManager* gm = GameManager::instance) gm->DeactivateKillCam();
        battle::SetActive(bulletParent, false);
        if (Collider* own = gameObject().GetComponent<Collider>()) own->SetEnabled(false);
        isMove = false;
        return;
    }
    // Only gun 5 deals its damage on contact. The other guns have already applied theirs from the
    // aim ray in CameraController::Shoot, so damage here would count twice.
    const bool machineGun = battle::EquippedGun() == 5;
    if (ParentTransform* marker = hit.GetComponent<ParentTransform>(); marker && machineGun && isPlayer) {
        if (SceneObject* enemy = marker->parentTrans.Get())
            if (Health* health = enemy->GetComponent<Health>()) {
                const int damage = Loader::instance ? Loader::instance->currGunDamage : 0;
                health->ImpactHealth(nearest, hit.tag, damage, 0);
            }
        if (Rigidbody* body = rigid.Get()) body->isKinematic = true;
        isMove = false;
        End();
        return;
    }
    // With other guns, a contact not handled above leaves the bullet flying until its lifetime
    // ends. Bullets also ignore each other.
    if (!machineGun || hit.CompareTag("Bullet")) return;
    PlayImpactEffect();
    Cancel(kRemoval);
    if (IsKillBullet) return;
    if (!poolKey_.empty())
        Schedule(kRemoval, 1.0f, [this] { DestroyBullet(); });
    else
        world().Destroy(&gameObject(), 1.0f);
}

}  // namespace parapet
