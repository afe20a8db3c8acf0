#include "game/support/Missile.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/enemies/Health.h"
#include "game/services/AudioManager.h"
#include "game/staged/EnemySpawner.h"

namespace parapet {

namespace {
constexpr float kDriveDistance = 50;  // metres flown before the rocket drops
constexpr float kDropForce = 500;     // newtons, along the rocket's own down axis, for one step
}  // namespace

PARAPET_COMPONENT(Missile, t) {
    t.Required("rigid", &Missile::rigid)
        .Required("rpgRenderer", &Missile::rpgRenderer)
        .Required("rpgVFX", &Missile::rpgVFX)
        .Field("rpgSpeed", &Missile::rpgSpeed)
        .Field("impactRadious", &Missile::impactRadious)
        .State("direction", &Missile::direction)
        .State("enemyPos", &Missile::enemyPos)
        .State("startPos", &Missile::startPos)
        .State("isMove", &Missile::isMove)
        .State("dist", &Missile::dist)
        .Method("HideThisObject", &Missile::HideThisObject);
}

void Missile::InitMove(Vec3 _pos) {
    enemyPos = _pos;
    direction = _pos - transform().Position();
    isMove = true;
}

void Missile::EmptyTargetMove(Vec3 _pos, float _speed) {
    direction = _pos;
    enemyPos = _pos;
    rpgSpeed = _speed;
    isMove = true;
}

void Missile::HideThisObject() { world().Destroy(&gameObject()); }

void Missile::OnActivate() {
    Schedule("HideThisObject", 10.0f, [this] { HideThisObject(); });
    startPos = transform().Position();
}

void Missile::OnFrame() {
    if (!isMove) return;
    if (rigid) rigid->velocity = rpgSpeed * direction;
    dist = glm::distance(startPos, transform().Position());
    if (dist > kDriveDistance) {
        if (rigid) {
            rigid->AddForce(-transform().Up() * kDropForce, ForceMode::Force);
            rigid->useGravity = true;
        }
        isMove = false;
    }
}

void Missile::OnFixedStep() {
    if (!rigid || rigid->isKinematic) return;
    // Driven from the first physics step after launch, not only from the next frame.
    if (isMove) rigid->velocity = rpgSpeed * direction;
    const Vec3 v = rigid->velocity;
    const float speed = glm::length(v);
    const float step = speed * world().clock.fixedDeltaTime;
    if (step <= 0) return;
    // The contact a trigger would report after this step, found before the step moves the rocket
    // through it: a ray from the centre along the motion, as far as the step plus the rocket's
    // own reach ahead of its centre.
    const Vec3 here = transform().Position();
    const Vec3 ahead = v / speed;
    float reach = 0;
    if (auto* own = gameObject().GetComponent<Collider>())
        reach = glm::distance(here, own->ClosestPoint(here + ahead * 1000.0f));
    for (const RaycastHit& hit : Physics::RaycastAll(here, ahead, step + reach, LayerMask::Default, true)) {
        if (!hit.collider || Ignores(*hit.collider)) continue;
        sweptHit_ = hit.collider;
        Blast(*hit.collider);
        return;
    }
}

void Missile::OnTriggerEnter(Collider& other) {
    if (Ignores(other)) return;
    // The sweep already blew up on this one; the trigger only now reports touching it.
    if (sweptHit_ == &other) return;
    Blast(other);
}

bool Missile::Ignores(const Collider& other) const {
    if (other.attachedRigidbody() == rigid.Get() && rigid) return true;
    const SceneObject& o = other.gameObject();
    if (&o == &gameObject()) return true;
    return o.CompareTag("Player") || o.CompareTag("NonHit") || o.CompareTag("Bullet") || o.Layer() == 2;
}

void Missile::Blast(Collider& hit) {
    ++blasts_;
    const Ref<Collider> hitRef(&hit);
    if (GameManager* gm = GameManager::instance) gm->playerStartShoot = true;

    if (AudioManager* audio = AudioManager::instance()) audio->PlayGranadeBlastSound2D();
    battle::SetActive(rpgRenderer, false);
    battle::SetActive(rpgVFX, true);

    if (CameraController* cam = CameraController::instance) cam->CameraShake(1, 2.5f);
    battle::Vibrate(500);

    isMove = false;
    if (rigid) rigid->isKinematic = true;
    if (hitRef) transform().SetPosition(Physics::ClosestPoint(*hitRef, transform().Position()));

    Cancel("HideThisObject");

    // An object's Health takes one rocket however many of its colliders lie in the sphere.
    const Collider* own = gameObject().GetComponent<Collider>();
    std::vector<Ref<Collider>> inRange;
    for (Collider* c : Physics::OverlapSphere(transform().Position(), impactRadious, LayerMask::Default))
        if (c != own) inRange.emplace_back(c);
    std::vector<Ref<Health>> struck;
    for (const Ref<Collider>& c : inRange) {
        if (!c) continue;
        Health* health = c->gameObject().GetComponent<Health>();
        if (!health || std::find(struck.begin(), struck.end(), health) != struck.end()) continue;
        struck.emplace_back(health);
        health->RPGImpact();
    }
    // In the staged scene the spent rocket's collider child stops catching anything at once.
    if (EnemySpawner::Instance)
        for (BoxCollider* box : gameObject().GetComponentsInChildren<BoxCollider>(true))
            if (&box->gameObject() != &gameObject()) box->SetEnabled(false);

    world().Destroy(&gameObject(), 3.0f);
}

}  // namespace parapet
