/*
 * Queues pushes and moves on a body for the physics world to take up, and keeps the body
 * registered there while it is active. Forces gather in `pendingAcceleration_`, while impulses
 * change `velocity` at once. Deactivation, destruction and the destructor all unregister through
 * `physics_`, so the world is not left pointing at a dead body.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace parapet {

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    // The floor keeps a zero or negative mass from dividing by zero or reversing the push. With
    // mass 2, an Impulse of 10 adds 5 to `velocity`.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: pendingAcceleration_ += force / m; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void Rigidbody::MovePosition(Vec3 position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = true;
}

void Rigidbody::OnActivate() {
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->Register(*this);
}

void Rigidbody::OnDeactivate() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    if (physics_) physics_->Unregister(*this);
}

PARAPET_COMPONENT(Rigidbody, t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("constraints", &Rigidbody::constraints);
}

}  // namespace parapet
