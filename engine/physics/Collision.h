#pragma once
#include "engine/math/MathTypes.h"

namespace parapet {

class Collider;
class Rigidbody;
class SceneObject;

/// What a behaviour learns in OnCollisionEnter: the other side of a solid contact that has just
/// begun. The pointers are valid during the callback only; keep a Ref to hold on to them.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, or nullptr for a static one
    Vec3 point{0};                   ///< world point of the contact
    Vec3 normal{0, 1, 0};            ///< unit normal from the other collider toward the receiver
    /// The other side's velocity minus the receiver's, in metres per second, as they met.
    Vec3 relativeVelocity{0};

    SceneObject& gameObject() const;
};

}  // namespace parapet
