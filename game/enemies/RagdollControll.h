#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/Ragdoll.h"

namespace parapet {

class Collider;
class Rigidbody;

/// Switches a character between animated bones (trigger colliders, kinematic bodies) and a
/// physics ragdoll (solid colliders, dynamic bodies), and puts the bones back in their pose.
class RagdollControll : public Behaviour {
public:
    std::vector<Ref<Collider>> cols;
    std::vector<Ref<Rigidbody>> rbodies;
    /// Local pose of each collider of `cols`, recorded in the first-frame step.
    std::vector<Vec3> startPositions;
    std::vector<Quat> startRotations;

    /// Records the bones' local pose, then switches the ragdoll off, unless it was switched on
    /// before (a ragdoll object activated at a death falls from its first frame).
    void OnLoaded() override;
    void OnFirstFrame() override;

    /// Physics drives the bones.
    void EnableRagdollComponent();
    /// The animation drives the bones.
    void DisableRagdollComponent();
    /// Ragdoll off, then every bone back to its recorded local pose.
    void ResetPositions();
    /// Changes the velocity of every bone body at once by `velocityChange` (world metres per
    /// second) and turns it over toward that direction: the blow that sends a body over as it
    /// falls.
    void Push(Vec3 velocityChange);

private:
    /// The bones of `cols` and `rbodies`, made on first use (the player's ragdoll may be
    /// switched before its first frame).
    Ragdoll& Bones();
    void RecordStartPose();

    Ragdoll ragdoll_;
    bool built_ = false;
    bool posed_ = false;
};

}  // namespace parapet
