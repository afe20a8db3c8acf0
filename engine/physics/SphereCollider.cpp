/*
 * Turns a sphere's radius and its object's scale into a `WorldShape`, and registers the editable
 * fields.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Registry.h"

namespace parapet {

WorldShape SphereCollider::ScaledShape(Vec3 scale) const {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    // Radius 0.5 under scale (1, 3, 2) becomes 1.5, so the shape stays round.
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

PARAPET_COMPONENT(SphereCollider, t) {
    t.Field<bool>("isTrigger", &SphereCollider::isTrigger)
        .Field<Vec3>("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
}

}  // namespace parapet
