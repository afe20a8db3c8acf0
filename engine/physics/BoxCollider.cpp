/*
 * Turns a box's size and scale into a collision shape and registers its fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/io/Registry.h"

namespace parapet {

WorldShape BoxCollider::ScaledShape(Vec3 scale) const {
    WorldShape s;
    s.kind = ShapeKind::Box;
    // Mirrored scales stay positive: size 2 at scale -3 gives 3.
    s.halfExtents = glm::abs(size * scale) * 0.5f;
    return s;
}

PARAPET_COMPONENT(BoxCollider, t) {
    t.Field<bool>("isTrigger", &BoxCollider::isTrigger)
        .Field<Vec3>("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
}

}  // namespace parapet
