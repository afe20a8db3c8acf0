#pragma once
#include "engine/physics/Collider.h"

namespace parapet {

/// A capsule along one of the object's own axes (`direction` 0 = x, 1 = y, 2 = z): `height` is
/// its whole length in metres, caps included, and is never less than the diameter. The radius
/// scales with the larger of the two other axes of the object's lossy scale, the height with
/// the capsule's own axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    WorldShape ScaledShape(Vec3 scale) const override;
    Vec4 ShapeFields() const override { return Vec4(radius, height, static_cast<float>(direction), 0); }
};

}  // namespace parapet
