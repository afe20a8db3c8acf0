/*
 * Places a collider's shape in the world and ties its registration to the component's life cycle.
 * Activation looks up the PhysicsWorld through the world, while removal goes through physics_ and
 * does nothing when that is null, so the later teardown steps may repeat it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace parapet {

Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const SceneObject* o = &gameObject(); o; o = o->Parent())
        for (auto& comp : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

WorldShape Collider::GetWorldShape() const {
    const Transform& t = transform();
    Vec3 scale = t.LossyScale();
    WorldShape shape = ScaledShape(glm::abs(scale));
    shape.rotation = t.Rotation();
    // The signed scale is used here, so a mirrored object also mirrors the offset, while the
    // dimensions came from the absolute scale.
    shape.center = t.Position() + shape.rotation * (scale * center);
    return shape;
}

Vec3 Collider::ClosestPoint(Vec3 point) const { return ClosestPointOnShape(GetWorldShape(), point); }

void Collider::OnActivate() {
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->Register(*this);
}

void Collider::OnDeactivate() {
    if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (physics_) physics_->Unregister(*this);
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->Forget(*this);
}

}  // namespace parapet
