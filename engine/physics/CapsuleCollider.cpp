/*
 * Turns a capsule's fields and its object's scale into the dimensions that Collider::GetWorldShape
 * then places in the world, and registers those fields by name.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Registry.h"

namespace parapet {

WorldShape CapsuleCollider::ScaledShape(Vec3 scale) const {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.axis = std::clamp(direction, 0, 2);
    float across = std::max(scale[(s.axis + 1) % 3], scale[(s.axis + 2) % 3]);
    s.radius = std::fabs(radius) * across;
    float length = std::fabs(height) * scale[s.axis];
    // A radius of 0.5 and a height of 2 at unit scale give 0.5 * 2 - 0.5 = 0.5; a height below the
    // diameter clamps to 0, which leaves a sphere.
    s.halfSegment = std::max(0.0f, 0.5f * length - s.radius);
    return s;
}

PARAPET_COMPONENT(CapsuleCollider, t) {
    t.Field<bool>("isTrigger", &CapsuleCollider::isTrigger)
        .Field<Vec3>("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace parapet
