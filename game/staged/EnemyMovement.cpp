/*
 * Moves the runners and notices when they reach the player. Each frame a runner either takes a
 * step towards its goal, or stands still because it is dead or not yet released by
 * EnemySpawner::Release. The trigger volume is the other half: it sets reachNearToPLayer, which
 * switches RunnerStep from dodging obstacles to facing the target. Nothing in these classes clears
 * that flag, so an arrival is final.
 */
#include "game/staged/EnemyMovement.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeGeometry.h"
#include "game/battle/BattleHelpers.h"
#include "game/enemies/Health.h"

namespace parapet {

PARAPET_COMPONENT(EnemyMovement, t) {
    t.State("targetPositions", &EnemyMovement::targetPositions)
        .Field("anim", &EnemyMovement::anim)
        .Field("patrolSpeed", &EnemyMovement::patrolSpeed)
        .State("targetIndex", &EnemyMovement::targetIndex)
        .State("isActive", &EnemyMovement::isActive)
        .State("target", &EnemyMovement::target)
        .State("reachNearToPLayer", &EnemyMovement::reachNearToPLayer);
}

// The volume has no fields to register; the cast keeps the compiler from warning about an unused
// parameter.
PARAPET_COMPONENT(Neartriiger, t) { (void)t; }

void EnemyMovement::OnFirstFrame() {
    agent = Ref<NavAgent>(gameObject().GetComponent<NavAgent>());
    // Copied once, so a later change to patrolSpeed does not reach the agent.
    if (NavAgent* a = agent.Get()) a->speed = patrolSpeed;
    health = Ref<Health>(gameObject().GetComponent<Health>());
}

void EnemyMovement::OnFrame() {
    // A runner without a Health component counts as alive.
    const bool dead = health && health->isDead;
    if (isActive && !dead) {
        RunnerStep();
        return;
    }
    // This branch is reached every frame after death, and destroying_ makes sure the removal is
    // asked for once.
    if (dead && !destroying_) {
        destroying_ = true;
        world().Destroy(&gameObject(), 1.5f);
    }
    if (NavAgent* a = agent.Get()) a->Stop();
}

void EnemyMovement::RunnerStep() {
    NavAgent* a = agent.Get();
    if (!a) return;
    // The index can point past the list, as Release stores 0 even for an empty one; the runner
    // then gets no goal here.
    if (targetIndex >= 0 && targetIndex < static_cast<int>(targetPositions.size()))
        if (SceneObject* goal = targetPositions[static_cast<size_t>(targetIndex)].Get()) {
            const Vec3 at = goal->transform.Position();
            // The goal is set again every frame, which also brings the runner back from a detour
            // AvoidObstacle chose the frame before. Within 0.5 of the goal it is left alone.
            if (glm::length(transform().Position() - at) > 0.5f) a->SetDestination(at);
        }
    if (!reachNearToPLayer) {
        AvoidObstacle();
        return;
    }
    if (SceneObject* t = target.Get()) {
        const Vec3 to = t->transform.Position() - transform().Position();
        // Normalising a zero vector gives NaN, so a runner standing on its target keeps its
        // rotation.
        if (glm::length(to) > 1e-4f) transform().SetRotation(LookRotation(glm::normalize(to)));
    }
    a->speed = 0.25f;
    a->angularSpeed = 12;
}

// Relies on RunnerStep having checked the agent, and runs after the goal is set so that its detour
// wins for this frame.
void EnemyMovement::AvoidObstacle() {
    NavAgent* a = agent.Get();
    // At waist height, so that the ground under the runner is not what the ray meets.
    const Vec3 from = transform().Position() + Vec3(0, 1, 0);
    Vec3 to = a->SteeringTarget() + Vec3(0, 1, 0) - from;
    const float reach = 2 * a->radius;
    if (glm::length(to) < 1e-4f) return;
    to = glm::normalize(to);
    // Other runners (and this one's own body) are left to the crowd's steering.
    for (const RaycastHit& hit : Physics::RaycastAll(from, to, reach)) {
        if (!hit.collider || hit.collider->gameObject().GetComponentInParent<EnemyMovement>()) continue;
        // Steers to a point pushed out from the surface: with radius 0.5 the reach is 1, so a wall
        // met at x = 3 and facing -x gives a destination at x = 2.
        a->SetDestination(hit.point + hit.normal * reach);
        return;
    }
}

void Neartriiger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Enemy")) return;
    if (EnemyMovement* runner = other.gameObject().GetComponent<EnemyMovement>()) Arrived(*runner);
}

void Neartriiger::Arrived(EnemyMovement& runner) {
    runner.reachNearToPLayer = true;
    battle::AnimBool(runner.anim, "EnemyStickFire", true);
}

void Neartriiger::OnFixedStep() {
    BoxCollider* box = gameObject().GetComponent<BoxCollider>();
    if (!box) return;
    const WorldShape shape = box->GetWorldShape();
    const Quat inverse = glm::inverse(shape.rotation);
    for (EnemyMovement* runner : world().FindObjectsOfType<EnemyMovement>()) {
        if (runner->reachNearToPLayer || !runner->gameObject().CompareTag("Enemy")) continue;
        // Turns the offset into the box's own axes, so a rotated box is tested correctly. With
        // half extents (4, 1, 1) and a quarter turn about y, a runner 3 away along world z lies 3
        // along the box's x and is inside. Only the runner's position counts, not its size.
        const Vec3 local = inverse * (runner->transform().Position() - shape.center);
        if (glm::all(glm::lessThanEqual(glm::abs(local), shape.halfExtents))) Arrived(*runner);
    }
}

}  // namespace parapet
