/*
 * Throws a physics body and sets it off at its first valid contact. InitGranade gives the launch
 * speed, OnCollisionEnter filters the contacts, and Blast then does everything once: it hides and
 * freezes the body, plays the effects, hits the enemies in range and schedules the removal. The
 * object outlives its blast, so exploded_ keeps later contacts from repeating it.
 */
#include "game/support/Granade.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "engine/io/TemplatePool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/enemies/Health.h"
#include "game/services/AudioManager.h"

namespace parapet {

PARAPET_COMPONENT(Granade, t) {
    t.Field("rigid", &Granade::rigid)
        .Required("granadeRenderer", &Granade::granadeRenderer)
        .Field("granadeVFX", &Granade::granadeVFX)
        .Field("impactRadious", &Granade::impactRadious);
}

namespace {
constexpr float kBlastEffectLife = 3.0f;  // seconds the blast's fire and smoke are left to play out
}

// Safe to call repeatedly: a body that is already assigned is kept, and the lookup runs only while
// there is none.
void Granade::TakeRigidbody() {
    if (!rigid) rigid = gameObject().GetComponent<Rigidbody>();
}

void Granade::OnFirstFrame() { TakeRigidbody(); }

void Granade::InitGranade(float _velo) {
    // The throw comes right after the grenade is made, before its first frame.
    TakeRigidbody();
    if (rigid) rigid->AddForce(transform().Forward() * _velo, ForceMode::VelocityChange);
}

void Granade::OnCollisionEnter(Collision& collision) {
    if (exploded_ || !collision.collider) return;
    const SceneObject& other = collision.collider->gameObject();
    if (other.CompareTag("Player") || other.CompareTag("NonHit")) return;
    Blast();
}

void Granade::Blast() {
    exploded_ = true;
    // Switched off before the overlap query below, so the grenade no longer collides while it
    // waits to be removed.
    if (auto* own = gameObject().GetComponent<Collider>()) own->SetEnabled(false);
    if (GameManager* gm = GameManager::instance) gm->playerStartShoot = true;

    battle::SetActive(granadeRenderer, false);
    const Vec3 here = transform().Position();
    // The effect is spawned on its own for 3 seconds, so it outlasts the grenade, which goes after
    // 2.
    TemplatePool::Spawn(world(), granadeVFX, here, Quat(1, 0, 0, 0), kBlastEffectLife);

    TakeRigidbody();
    // Kinematic stops gravity from dragging the hidden body onward.
    if (rigid) rigid->isKinematic = true;

    if (AudioManager* audio = AudioManager::instance()) audio->PlayGranadeBlastSound2D();
    if (CameraController* cam = CameraController::instance) cam->CameraShake(1, 2.5f);
    battle::Vibrate(500);

    // An enemy's Health takes one blast however many of its colliders lie in the sphere.
    std::vector<Ref<Collider>> inRange;
    // Held as Refs and tested again in the loop, because GranadeImpact runs between the entries
    // and may remove objects.
    for (Collider* c : Physics::OverlapSphere(here, impactRadious, LayerMask::All)) inRange.emplace_back(c);
    std::vector<Ref<Health>> hit;
    for (const Ref<Collider>& c : inRange) {
        if (!c || !c->gameObject().CompareTag("Enemy")) continue;
        Health* health = c->gameObject().GetComponent<Health>();
        // Three colliders sharing one Health still cause a single GranadeImpact.
        if (!health || std::find(hit.begin(), hit.end(), health) != hit.end()) continue;
        hit.emplace_back(health);
        health->GranadeImpact();
    }

    world().Destroy(&gameObject(), 2.0f);
}

}  // namespace parapet
