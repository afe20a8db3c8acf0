/*
 * Flies a rocket along a fixed line until something stops it, then blasts it once. InitMove sets
 * the heading, and the frame and physics callbacks keep rewriting the body's velocity from it
 * while isMove is true. A contact comes either from the ray sweep in OnFixedStep or from the
 * physics trigger, and both lead to Hit. BlastRPG then stops the body, swaps the model for the
 * effect and arranges the removal.
 */
#include "game/enemies/EnemyMissile.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/battle/PlayerMovement.h"
#include "game/services/AudioManager.h"

namespace parapet {

PARAPET_COMPONENT(EnemyMissile, t) {
    t.Required("rigid", &EnemyMissile::rigid)
        .Required("rpgRenderer", &EnemyMissile::rpgRenderer)
        .Required("rpgVFX", &EnemyMissile::rpgVFX)
        .Field("rpgSpeed", &EnemyMissile::rpgSpeed)
        .State("direction", &EnemyMissile::direction)
        .State("enemyPos", &EnemyMissile::enemyPos)
        .State("isMove", &EnemyMissile::isMove)
        .Method("BlastRPG", &EnemyMissile::BlastRPG)
        .Method("HideThisObject", &EnemyMissile::HideThisObject);
}

namespace {
constexpr int kPlayerDamage = 400;
}  // namespace

// Limits the life of a rocket that meets nothing to 10 seconds; BlastRPG cancels this timer by the
// same name.
void EnemyMissile::OnActivate() { Schedule("HideThisObject", 10.0f, [this] { HideThisObject(); }); }

void EnemyMissile::HideThisObject() { world().Destroy(&gameObject()); }

void EnemyMissile::InitMove(Vec3 _pos) {
    enemyPos = _pos;
    // The offset keeps its full length, so the speed grows with the distance: a target 30 units
    // away at rpgSpeed 10 gives 300 units per second.
    direction = _pos - transform().Position();
    isMove = true;
}

void EnemyMissile::OnFrame() {
    if (isMove && rigid) rigid->velocity = rpgSpeed * direction;
}

void EnemyMissile::OnFixedStep() {
    if (!isMove || !rigid || rigid->isKinematic) return;
    rigid->velocity = rpgSpeed * direction;
    const float speed = glm::length(rigid->velocity);
    const float step = speed * world().clock.fixedDeltaTime;
    // Also keeps the division by speed below away from zero, as when the rocket was launched at
    // its own position.
    if (step <= 0) return;
    // The contact the trigger would report after this step, found before the step carries the
    // rocket through it.
    const Vec3 here = transform().Position();
    const Vec3 ahead = rigid->velocity / speed;
    for (const RaycastHit& hit : Physics::RaycastAll(here, ahead, step, LayerMask::Default, true)) {
        if (!hit.collider || Ignores(*hit.collider) || &hit.collider->gameObject() == &gameObject()) continue;
        // Remembered so that a later trigger event for this same collider does not count as a
        // second hit.
        sweptHit_ = hit.collider;
        Hit(*hit.collider);
        return;
    }
}

bool EnemyMissile::Ignores(const Collider& other) {
    const SceneObject& o = other.gameObject();
    return o.CompareTag("Enemy") || o.CompareTag("NonHit") || o.CompareTag("Untagged") || o.tag.empty();
}

void EnemyMissile::OnTriggerEnter(Collider& other) {
    if (Ignores(other) || sweptHit_ == &other) return;
    Hit(other);
}

void EnemyMissile::Hit(Collider& other) {
    if (!rpgRenderer) return;
    const bool player = other.gameObject().CompareTag("Player");
    const Vec3 nearest = other.ClosestPoint(transform().Position());
    BlastRPG();
    if (player && PlayerMovement::instance) PlayerMovement::instance->ImpactHealth(kPlayerDamage, nearest);
}

void EnemyMissile::BlastRPG() {
    if (!rpgRenderer) return;
    if (AudioManager* audio = AudioManager::instance()) audio->PlayGranadeBlastSound2D();
    // With its own collider off, the spent rocket sets off no further contacts while the effect
    // plays.
    if (auto* own = gameObject().GetComponent<Collider>()) own->SetEnabled(false);
    battle::SetActive(rpgRenderer, false);
    battle::SetActive(rpgVFX, true);
    if (CameraController* cam = CameraController::instance) cam->CameraShake(1, 2.5f);
    battle::Vibrate(500);
    isMove = false;
    if (rigid) {
        rigid->velocity = Vec3(0);
        rigid->isKinematic = true;
    }
    // The 10 second timer could otherwise fire during the 3 seconds left for the effect and cut it
    // short.
    Cancel("HideThisObject");
    world().Destroy(&gameObject(), 3.0f);
}

}  // namespace parapet
