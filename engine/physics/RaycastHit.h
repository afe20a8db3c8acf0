#pragma once
#include "engine/math/MathTypes.h"

namespace parapet {

class Collider;
class Transform;

/// Where a ray met a collider. `collider` stays valid until the collider is destroyed; keep a
/// Ref<Collider> when holding a hit across frames.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};       ///< outward unit normal of the surface hit
    float distance = 0;   ///< metres from the ray's origin
    Collider* collider = nullptr;

    /// The hit collider's transform, or nullptr for an empty hit.
    Transform* transform() const;
};

}  // namespace parapet
