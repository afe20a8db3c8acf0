#pragma once
#include "engine/physics/Collider.h"

namespace parapet {

/// A box of `size` metres along the object's own axes, scaled by the object's lossy scale.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

protected:
    WorldShape ScaledShape(Vec3 scale) const override;
    Vec4 ShapeFields() const override { return Vec4(size, 0); }
};

}  // namespace parapet
