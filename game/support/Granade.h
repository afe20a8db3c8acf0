#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"

namespace parapet {

class Rigidbody;

/// The thrown grenade: a physics body under gravity that explodes on its first contact with
/// anything but the player or a surface tagged "NonHit". The blast hits every enemy around it.
class Granade : public Behaviour {
public:
    Ref<Rigidbody> rigid;
    /// The visible grenade, hidden at the blast.
    Ref<SceneObject> granadeRenderer;
    /// Blast effect, created where the grenade went off.
    TemplateRef granadeVFX;
    /// Blast radius in metres.
    float impactRadious = 5;

    /// Launches the grenade at `_velo` m/s along its forward axis, whatever its mass.
    void InitGranade(float _velo);

    void OnFirstFrame() override;
    void OnCollisionEnter(Collision& collision) override;

    /// True once the grenade has gone off.
    bool Exploded() const { return exploded_; }

private:
    void TakeRigidbody();
    void Blast();
    bool exploded_ = false;
};

}  // namespace parapet
