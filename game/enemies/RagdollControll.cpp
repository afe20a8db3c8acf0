#include "game/enemies/RagdollControll.h"

#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace parapet {

PARAPET_COMPONENT(RagdollControll, t) {
    t.Required("cols", &RagdollControll::cols)
        .Required("rbodies", &RagdollControll::rbodies)
        .State("startPositions", &RagdollControll::startPositions)
        .State("startRotations", &RagdollControll::startRotations)
        .Method("EnableRagdollComponent", &RagdollControll::EnableRagdollComponent)
        .Method("DisableRagdollComponent", &RagdollControll::DisableRagdollComponent)
        .Method("ResetPositions", &RagdollControll::ResetPositions);
}

Ragdoll& RagdollControll::Bones() {
    if (!built_) {
        ragdoll_ = Ragdoll(cols, rbodies);
        built_ = true;
    }
    return ragdoll_;
}

void RagdollControll::OnFirstFrame() {
    startPositions.assign(cols.size(), Vec3{0});
    startRotations.assign(cols.size(), Quat{1, 0, 0, 0});
    for (size_t i = 0; i < cols.size(); ++i) {
        if (Collider* c = cols[i].Get()) {
            startPositions[i] = c->transform().LocalPosition();
            startRotations[i] = c->transform().LocalRotation();
        }
    }
    DisableRagdollComponent();
}

void RagdollControll::DisableRagdollComponent() { Bones().SetRagdoll(false); }

void RagdollControll::EnableRagdollComponent() { Bones().SetRagdoll(true); }

void RagdollControll::ResetPositions() {
    DisableRagdollComponent();
    // The helper also stops the bodies, so a fallen bone does not drift on from its old velocity.
    Bones().RestorePose();
    for (size_t i = 0; i < cols.size() && i < startPositions.size() && i < startRotations.size(); ++i) {
        if (Collider* c = cols[i].Get()) {
            c->transform().SetLocalPosition(startPositions[i]);
            c->transform().SetLocalRotation(startRotations[i]);
        }
    }
}

}  // namespace parapet
