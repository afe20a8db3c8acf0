#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Collider;
class Rigidbody;
class SceneObject;

/// Switches a character between animated bones and a physics ragdoll. The bones are the
/// Rigidbodies and Colliders found below a root object; their local poses are recorded when the
/// ragdoll is made, so RestorePose can put the character back after a ragdoll fall.
///
/// The bones never touch one another (their colliders ignore each other in the PhysicsWorld),
/// and while the ragdoll is on, each bone body hangs from its nearest ancestor bone body by a
/// ball joint at the bone's origin, so the character falls as one piece.
///
/// Holds handles only: bones destroyed meanwhile are skipped.
class Ragdoll {
public:
    Ragdoll() = default;
    /// Collects the bones below `root` (inactive ones too; the root itself only when asked) and
    /// records their local poses.
    explicit Ragdoll(SceneObject& root, bool includeRoot = false);
    /// A ragdoll of the given bones (editor-set lists), with their local poses recorded now.
    Ragdoll(std::vector<Ref<Collider>> colliders, std::vector<Ref<Rigidbody>> bodies);
    ~Ragdoll();
    Ragdoll(Ragdoll&& other) noexcept;
    Ragdoll& operator=(Ragdoll&& other) noexcept;
    Ragdoll(const Ragdoll&) = delete;
    Ragdoll& operator=(const Ragdoll&) = delete;

    /// On: every collider solid, every body dynamic with gravity, bodies jointed. Off: every
    /// collider a trigger, every body kinematic (driven by the animation), joints removed.
    void SetRagdoll(bool on);
    bool IsOn() const { return on_; }

    /// Room for this many bones, so a later Assign asks nothing of the heap.
    void Reserve(std::size_t colliders, std::size_t bodies);
    /// For an empty ragdoll: takes copies of the given bones into the memory it has, as the
    /// constructor of the two lists does, and records their local poses now.
    void Assign(const std::vector<Ref<Collider>>& colliders, const std::vector<Ref<Rigidbody>>& bodies);

    /// Records the bones' local positions and rotations as they are now.
    void RecordPose();
    /// Puts the recorded local poses back and stops the bodies. Does not switch the ragdoll off.
    void RestorePose();

    const std::vector<Ref<Collider>>& Colliders() const { return colliders_; }
    const std::vector<Ref<Rigidbody>>& Bodies() const { return bodies_; }

private:
    struct BonePose {
        Ref<SceneObject> bone;
        Vec3 localPosition{0};
        Quat localRotation{1, 0, 0, 0};
    };
    void KeepBonesApart();
    void RemoveJoints();

    std::vector<Ref<Collider>> colliders_;
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<BonePose> poses_;
    std::vector<int> joints_;
    bool on_ = false;
};

}  // namespace parapet
