#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Rigidbody;
class Collider;

/// The player's rocket. It flies straight at rpgSpeed × direction; past 50 units without a hit
/// it drops under gravity. Any contact but the player, "NonHit", bullets and layer 2 sets off a
/// blast that gives rocket damage to every Health within impactRadious. Its step is swept, so a
/// fast rocket cannot pass through a thin wall between two physics steps.
class Missile : public Behaviour {
public:
    Ref<Rigidbody> rigid;
    /// The rocket model, hidden at the blast.
    Ref<SceneObject> rpgRenderer;
    /// The blast effect, shown at the blast.
    Ref<SceneObject> rpgVFX;
    /// Multiplier of `direction` that gives the velocity (1/s).
    float rpgSpeed = 10;
    /// Blast radius in metres.
    float impactRadious = 5;
    /// Flight vector, not normalised.
    Vec3 direction{0};
    /// The target point given at launch.
    Vec3 enemyPos{0};
    /// Where the rocket was when it became active.
    Vec3 startPos{0};
    /// The rocket is being driven.
    bool isMove = false;
    /// Metres flown from startPos.
    float dist = 0;

    /// Aimed launch at a world point: reaches it in 1 / rpgSpeed seconds and flies on beyond.
    void InitMove(Vec3 _pos);
    /// Free launch along the flight vector `_pos` (not a point) with speed factor `_speed`.
    void EmptyTargetMove(Vec3 _pos, float _speed);
    /// Removes the rocket's object.
    void HideThisObject();

    void OnActivate() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnTriggerEnter(Collider& other) override;

    /// Blasts so far.
    int BlastCount() const { return blasts_; }

private:
    bool Ignores(const Collider& other) const;
    void Blast(Collider& hit);
    Ref<Collider> sweptHit_;
    int blasts_ = 0;
};

}  // namespace parapet
