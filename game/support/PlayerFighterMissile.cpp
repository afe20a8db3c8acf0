/*
 * Carries a released missile to a fixed aim point and blasts by closeness to it, not by contact.
 * Init launches it, OnFrame renews the velocity and measures the distance, and Blast clears IsMove
 * so that OnFrame cannot set it off again.
 */
#include "game/support/PlayerFighterMissile.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Health.h"
#include "game/support/MissileBlast.h"

namespace parapet {

PARAPET_COMPONENT(PlayerFighterMissile, t) {
    t.Required("rb", &PlayerFighterMissile::rb)
        .Required("missileRenderer", &PlayerFighterMissile::missileRenderer)
        .Required("blastVFX", &PlayerFighterMissile::blastVFX)
        .Field("speed", &PlayerFighterMissile::speed)
        .Field("imapctRadius", &PlayerFighterMissile::imapctRadius)
        .State("targetPos", &PlayerFighterMissile::targetPos)
        .State("direction", &PlayerFighterMissile::direction)
        .State("IsMove", &PlayerFighterMissile::IsMove);
}

void PlayerFighterMissile::Init(Vec3 vec) {
    IsMove = true;
    // Leaving the jet's hierarchy keeps the missile from being destroyed along with the jet at the
    // end of its run.
    gameObject().SetParent(nullptr);
    targetPos = vec;
    // Left unnormalised so that speed grows with distance: at speed 5, an aim point 40 units away
    // gives 200 units per second and one 20 away gives 100, both arriving in 0.2 s.
    direction = vec - transform().Position();
    if (Rigidbody* body = rb.Get()) body->isKinematic = false;
}

void PlayerFighterMissile::OnFrame() {
    if (!IsMove) return;
    if (Rigidbody* body = rb.Get()) body->velocity = speed * direction;
    if (glm::distance(transform().Position(), targetPos) < kBlastReach) Blast();
}

void PlayerFighterMissile::Blast() {
    ++blasts_;
    IsMove = false;
    ShowMissileBlast(*this, missileRenderer, blastVFX, rb.Get());
    // Held as Refs because a hit may remove objects; the loop below tests each one again before
    // using it.
    std::vector<Ref<Collider>> inRange;
    for (Collider* c : Physics::OverlapSphere(transform().Position(), imapctRadius, LayerMask::All))
        inRange.emplace_back(c);
    // Each collider is hit once; a soldier's Health ignores hits once it is dead.
    for (const Ref<Collider>& c : inRange) {
        if (!c || !c->gameObject().CompareTag("Enemy")) continue;
        if (Health* health = c->gameObject().GetComponent<Health>()) health->GranadeImpact();
    }
}

}  // namespace parapet
