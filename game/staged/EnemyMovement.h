#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class Animator;
class Health;
class NavAgent;
class SceneObject;

/// The runner of the staged scene: a navigation agent that runs to its destination once the runner
/// rush releases it, steering around what stands in its way, and once near the player turns to its
/// target and slows to a creep while it fires.
class EnemyMovement : public Behaviour {
public:
    std::vector<Ref<SceneObject>> targetPositions;
    Ref<NavAgent> agent;
    Ref<Animator> anim;
    float patrolSpeed = 3;
    int targetIndex = 0;
    bool isActive = false;
    Ref<SceneObject> target;
    bool reachNearToPLayer = false;
    Ref<Health> health;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void RunnerStep();
    void AvoidObstacle();
    bool destroying_ = false;
};

/// The trigger volume near the player: a runner entering it has arrived and starts firing.
/// The runners' root colliders are static triggers, which the physics world never pairs with
/// another static trigger, so the volume also looks for runners inside its box every fixed step.
class Neartriiger : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnFixedStep() override;

private:
    void Arrived(EnemyMovement& runner);
};

}  // namespace parapet
