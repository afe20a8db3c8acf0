#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Collider;
class Rigidbody;
class SceneObject;

/// One missile of the hostile jet: carried until the jet releases it, it leaves `startDelay`
/// later and covers its start distance to `targetPos` in 1 / speed seconds. Touching the player
/// takes his full health (nothing while he is in cover); a missile that misses blasts near its
/// target point and harms nobody.
class MissileTest : public Behaviour {
public:
    Ref<Rigidbody> rb;
    Ref<SceneObject> blastVFX;
    Ref<SceneObject> missileRenderer;
    Ref<SceneObject> targetPos;
    float speed = 5;           ///< multiplier of `direction` that gives the velocity (1/s)
    float startDelay = 0.1f;   ///< seconds from the release to the flight
    Vec3 direction{0};         ///< target - start position, not normalised
    bool isMove = false;

    static constexpr int kPlayerDamage = 4500;
    static constexpr float kBlastReach = 3;  ///< units from the target point

    /// The jet lets the missile go; `_pos` (the jet's target) only stands in for a missing target.
    void InitMissileTest(Vec3 _pos);
    void StartMove();
    void Blast();
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;

    int BlastCount() const { return blasts_; }

private:
    Vec3 TargetPoint() const;
    Vec3 fallback_{0};
    int blasts_ = 0;
};

}  // namespace parapet
