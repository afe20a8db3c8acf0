#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Rigidbody;
class SceneObject;

/// One missile of the air strike: carried by the jet until released at an enemy's cover, then
/// it covers its start distance in 1 / speed seconds and blasts there, giving every enemy within
/// imapctRadius a grenade hit.
class PlayerFighterMissile : public Behaviour {
public:
    Ref<Rigidbody> rb;
    Vec3 targetPos{0};
    Ref<SceneObject> missileRenderer;
    Ref<SceneObject> blastVFX;
    float speed = 5;         ///< multiplier of `direction` that gives the velocity (1/s)
    float imapctRadius = 5;  ///< units
    Vec3 direction{0};       ///< aim point - start position, not normalised
    bool IsMove = false;

    static constexpr float kBlastReach = 3;  ///< units from the aim point

    /// Releases the missile from the jet toward `vec`.
    void Init(Vec3 vec);
    void Blast();
    void OnFrame() override;

    int BlastCount() const { return blasts_; }

private:
    int blasts_ = 0;
};

}  // namespace parapet
