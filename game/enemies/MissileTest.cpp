/*
 * Flies a released missile in a straight line and blasts it near its target point or on touching
 * the player. InitMissileTest starts a timer, StartMove fixes the course and frees the missile,
 * and OnFrame drives it while isMove is set. Both endings go through Blast.
 */
#include "game/enemies/MissileTest.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/PlayerMovement.h"
#include "game/support/MissileBlast.h"

namespace parapet {

PARAPET_COMPONENT(MissileTest, t) {
    t.Required("rb", &MissileTest::rb)
        .Required("blastVFX", &MissileTest::blastVFX)
        .Required("missileRenderer", &MissileTest::missileRenderer)
        .Field("targetPos", &MissileTest::targetPos)
        .Field("speed", &MissileTest::speed)
        .Field("startDelay", &MissileTest::startDelay)
        .State("direction", &MissileTest::direction)
        .State("isMove", &MissileTest::isMove)
        .Method("StartMove", &MissileTest::StartMove)
        .Method("Blast", &MissileTest::Blast);
}

Vec3 MissileTest::TargetPoint() const {
    const SceneObject* target = targetPos.Get();
    return target ? target->transform.Position() : fallback_;
}

void MissileTest::InitMissileTest(Vec3 _pos) {
    fallback_ = _pos;
    Schedule("StartMove", startDelay, [this] { StartMove(); });
}

void MissileTest::StartMove() {
    isMove = true;
    direction = TargetPoint() - transform().Position();
    if (Rigidbody* body = rb.Get()) body->isKinematic = false;
    gameObject().SetParent(nullptr);
}

void MissileTest::OnFrame() {
    if (!isMove) return;
    // The course stays as StartMove measured it, while the heading and the reach test follow the
    // target's present position. A start distance of 100 at speed 5 gives 500 units per second.
    if (Rigidbody* body = rb.Get()) body->velocity = speed * direction;
    const Vec3 to = TargetPoint() - transform().Position();
    // Normalising a zero vector would give an invalid rotation, so the last heading is kept at the
    // target point.
    if (glm::length(to) > 1e-5f) transform().SetRotation(LookRotation(glm::normalize(to)));
    if (glm::length(to) < kBlastReach) Blast();
}

void MissileTest::OnTriggerEnter(Collider& other) {
    // The physics world sweeps the fast missile's step, so a player it passes through is touched.
    PlayerMovement* player = other.gameObject().GetComponent<PlayerMovement>();
    if (!player) return;
    player->ImpactHealth(kPlayerDamage, other.ClosestPoint(transform().Position()));
    Blast();
}

void MissileTest::Blast() {
    ++blasts_;
    // Stops OnFrame, whose reach test would otherwise blast again on the next frame.
    isMove = false;
    // It damages nothing: only a touch hurts the player.
    ShowMissileBlast(*this, missileRenderer, blastVFX, rb.Get());
}

}  // namespace parapet
