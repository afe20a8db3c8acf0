#pragma once
#include "engine/math/MathTypes.h"

namespace parapet {

/// A half-line in world space: an origin and a unit direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    /// The point `distance` metres along the ray.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace parapet
