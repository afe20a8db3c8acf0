#pragma once
#include "engine/math/MathTypes.h"

namespace parapet {

enum class ShapeKind { Box, Sphere, Capsule };

/// A collider's shape placed in the world, with the object's scale already applied. Exact
/// geometry for queries works on this, so answers do not depend on Bullet's collision margins.
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0};    ///< box: half the size along its own axes, metres
    float radius = 0;       ///< sphere and capsule, metres
    float halfSegment = 0;  ///< capsule: half the distance between the centres of its caps
    int axis = 1;           ///< capsule: its own axis, 0 = x, 1 = y, 2 = z

    /// Capsule: the centres of its two caps.
    void Segment(Vec3& a, Vec3& b) const;
    /// The radius of the largest sphere about the centre that fits inside (sweep thresholds).
    float InnerRadius() const;
};

/// The point of the shape (surface or inside) nearest to `point`: the point itself when inside.
Vec3 ClosestPointOnShape(const WorldShape& shape, Vec3 point);

/// True when `point` is inside or on the shape.
bool ShapeContains(const WorldShape& shape, Vec3 point);

/// The first entry of a ray into the shape within maxDistance: `direction` must be unit length.
/// A ray that starts inside the shape does not hit it. `normal` is the outward surface normal.
bool RaycastShape(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance,
                  Vec3& normal);

/// True when the sphere touches or overlaps the shape.
bool ShapeOverlapsSphere(const WorldShape& shape, Vec3 center, float radius);

/// The world-aligned box around the shape.
void ShapeBounds(const WorldShape& shape, Vec3& min, Vec3& max);

}  // namespace parapet
