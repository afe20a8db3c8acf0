#include "game/enemies/RagdollControll.h"

#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace parapet {

namespace {
constexpr float kTipPerSpeed = 1.5f;  // radians per second of turn per metre per second of blow
}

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
        ragdoll_.Assign(cols, rbodies);
        built_ = true;
    }
    return ragdoll_;
}

void RagdollControll::RecordStartPose() {
    posed_ = true;
    startPositions.assign(cols.size(), Vec3{0});
    startRotations.assign(cols.size(), Quat{1, 0, 0, 0});
    for (size_t i = 0; i < cols.size(); ++i) {
        if (Collider* c = cols[i].Get()) {
            startPositions[i] = c->transform().LocalPosition();
            startRotations[i] = c->transform().LocalRotation();
        }
    }
}

void RagdollControll::OnLoaded() {
    // The bone and pose lists' memory is taken when the soldier is made, not on its first frame.
    startPositions.reserve(cols.size());
    startRotations.reserve(cols.size());
    ragdoll_.Reserve(cols.size(), rbodies.size());
}

void RagdollControll::OnFirstFrame() {
    if (!posed_) RecordStartPose();
    if (!Bones().IsOn()) DisableRagdollComponent();
}

void RagdollControll::DisableRagdollComponent() { Bones().SetRagdoll(false); }

void RagdollControll::EnableRagdollComponent() {
    // Switched on before its first frame: the pose to come back to is the one it falls from.
    if (!posed_) RecordStartPose();
    Bones().SetRagdoll(true);
}

void RagdollControll::Push(Vec3 velocityChange) {
    // The blow also turns each body about the level axis across it, so it topples instead of
    // sliding upright over the floor.
    const Vec3 tip = kTipPerSpeed * glm::cross(Vec3(0, 1, 0), velocityChange);
    for (auto& b : rbodies)
        if (Rigidbody* body = b.Get()) {
            body->AddForce(velocityChange, ForceMode::VelocityChange);
            body->angularVelocity += tip;
        }
}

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
