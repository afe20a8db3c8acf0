#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/ShapeGeometry.h"

namespace parapet {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderSlot;
}

/// The shape of a scene object for contacts and queries. Without a Rigidbody on the object or an
/// ancestor it is static: it moves only when its transform is moved. A trigger pushes nothing and
/// reports overlaps through OnTriggerEnter / OnTriggerExit instead.
///
/// Switching the collider off (SetEnabled(false)) or its object off takes it out of the physics
/// world at once; isTrigger, the shape's fields, the layer and the scale may change at any time:
/// queries see the change at once, contacts from the next fixed step.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's own (scaled) space.
    Vec3 center{0};

    /// The body this collider moves with: the nearest active and enabled Rigidbody on this
    /// object or one of its ancestors, or nullptr when the collider is static.
    Rigidbody* attachedRigidbody() const;

    /// The shape as placed in the world now (the object's lossy scale applied).
    WorldShape GetWorldShape() const;
    /// The point of this collider nearest to `point` (world space): `point` itself when it is
    /// inside, otherwise the nearest point of the surface. Exact for every shape.
    Vec3 ClosestPoint(Vec3 point) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

protected:
    /// The shape's kind and scaled dimensions for an object of absolute scale `scale`; the
    /// centre and rotation are filled in by GetWorldShape.
    virtual WorldShape ScaledShape(Vec3 scale) const = 0;
    /// The shape's own fields, so the physics world can tell when they changed.
    virtual Vec4 ShapeFields() const = 0;

private:
    friend class PhysicsWorld;
    detail::ColliderSlot* slot_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    bool prepared_ = false;  ///< PhysicsWorld::Prepare made spares for it
};

}  // namespace parapet
