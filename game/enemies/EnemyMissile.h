#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Collider;
class Rigidbody;
class SceneObject;

/// A helicopter's rocket: flies at `rpgSpeed` × the launch vector and explodes on the first
/// contact that is not an enemy, "NonHit" or untagged; on the player that is 400 damage. Its step
/// is swept, so the fast rocket cannot pass through the player's collider between physics steps.
class EnemyMissile : public Behaviour {
public:
    Ref<Rigidbody> rigid;
    Ref<SceneObject> rpgRenderer;   ///< the rocket model, hidden at the blast
    Ref<SceneObject> rpgVFX;        ///< the blast effect, shown at the blast
    float rpgSpeed = 10;            ///< multiplier of `direction` that gives the velocity (1/s)
    Vec3 direction{0};
    Vec3 enemyPos{0};
    bool isMove = false;

    void OnActivate() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnTriggerEnter(Collider& other) override;

    /// Launches toward `_pos`: reaches it in 1 / rpgSpeed seconds and flies on beyond.
    void InitMove(Vec3 _pos);
    void BlastRPG();
    void HideThisObject();

private:
    static bool Ignores(const Collider& other);
    void Hit(Collider& other);
    Ref<Collider> sweptHit_;
};

}  // namespace parapet
