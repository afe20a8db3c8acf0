#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class PhysicsWorld;
namespace detail {
struct BodySlot;
}

/// How AddForce reads its vector.
enum class ForceMode {
    Force,           ///< newtons, spread over the next fixed step (depends on mass)
    Acceleration,    ///< metres per second squared over the next fixed step (ignores mass)
    Impulse,         ///< newton seconds, at once (depends on mass)
    VelocityChange,  ///< metres per second, at once (ignores mass)
};

/// Axes a body may not move along or turn about; combine with |.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Makes its object move under physics. The colliders on the object and on its descendants
/// (down to any descendant with a body of its own) move with it.
///
/// A dynamic body is moved by the physics world each fixed step: gravity, velocity, forces and
/// solid contacts; its transform is written back after the step. A kinematic body follows its
/// transform (or MovePosition) and pushes dynamic bodies aside, but nothing moves it.
///
/// The fields may be changed at any time; velocity and angularVelocity are read before each
/// fixed step and written back after it. Without a PhysicsWorld nothing moves.
class Rigidbody : public Component {
public:
    float mass = 1;  ///< kilograms; values below 0.0001 count as 0.0001
    /// Air resistance: each fixed step the velocity loses drag × step seconds of itself.
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Vec3 velocity{0};         ///< world metres per second
    Vec3 angularVelocity{0};  ///< world radians per second
    int constraints = kFreezeNone;  ///< RigidbodyConstraints bits

    /// Pushes a dynamic body; does nothing to a kinematic one. Impulse and VelocityChange change
    /// `velocity` at once, Force and Acceleration act over the next fixed step.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Moves the body to `position` (world) at the next fixed step: a kinematic body travels
    /// there (and pushes what it meets), a dynamic one is placed there.
    void MovePosition(Vec3 position);
    /// Turns the body to `rotation` (world) at the next fixed step, as MovePosition.
    void MoveRotation(Quat rotation);

    ~Rigidbody() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    Vec3 pendingAcceleration_{0};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec3 movePosition_{0};
    Quat moveRotation_{1, 0, 0, 0};
    int joints_ = 0;  ///< joints of the physics world that use this body
    detail::BodySlot* slot_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    bool prepared_ = false;  ///< PhysicsWorld::Prepare made a spare for it
};

}  // namespace parapet
