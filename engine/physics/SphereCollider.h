#pragma once
#include "engine/physics/Collider.h"

namespace parapet {

/// A sphere of `radius` metres, scaled by the largest axis of the object's lossy scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    WorldShape ScaledShape(Vec3 scale) const override;
    Vec4 ShapeFields() const override { return Vec4(radius, 0, 0, 0); }
};

}  // namespace parapet
