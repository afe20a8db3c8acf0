/*
 * Switches a set of bones between two states: kinematic triggers that follow their transforms, and
 * dynamic solids that fall while linked by ball joints. Building from a hierarchy or from given
 * lists records each bone's local pose and makes the colliders ignore one another; SetRagdoll then
 * flips the flags and remakes the joints, and RestorePose puts the recorded pose back. Parts are
 * held by Ref and tested before use, since a bone may be destroyed in between.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace parapet {

Ragdoll::Ragdoll(SceneObject& root, bool includeRoot) {
    std::vector<SceneObject*> stack;
    if (includeRoot)
        stack.push_back(&root);
    else
        for (auto it = root.Children().rbegin(); it != root.Children().rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& comp : o->Components()) {
            if (auto* c = dynamic_cast<Collider*>(comp.get())) colliders_.emplace_back(c);
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) bodies_.emplace_back(b);
        }
        // Pushed in reverse so that they pop in scene order: with children A and B, A and its
        // whole subtree are listed before B.
        for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(*it);
    }
    RecordPose();
    KeepBonesApart();
}

Ragdoll::Ragdoll(std::vector<Ref<Collider>> colliders, std::vector<Ref<Rigidbody>> bodies)
    : colliders_(std::move(colliders)), bodies_(std::move(bodies)) {
    RecordPose();
    KeepBonesApart();
}

Ragdoll::~Ragdoll() { RemoveJoints(); }

void Ragdoll::Reserve(std::size_t colliders, std::size_t bodies) {
    colliders_.reserve(colliders);
    bodies_.reserve(bodies);
    // Each part may sit on an object of its own, so the sum is the most poses RecordPose can
    // store.
    poses_.reserve(colliders + bodies);
}

void Ragdoll::Assign(const std::vector<Ref<Collider>>& colliders, const std::vector<Ref<Rigidbody>>& bodies) {
    colliders_.assign(colliders.begin(), colliders.end());
    bodies_.assign(bodies.begin(), bodies.end());
    RecordPose();
    KeepBonesApart();
}

Ragdoll::Ragdoll(Ragdoll&& other) noexcept
    : colliders_(std::move(other.colliders_)),
      bodies_(std::move(other.bodies_)),
      poses_(std::move(other.poses_)),
      joints_(std::move(other.joints_)),
      on_(other.on_) {
    // The ids belong to this object now; left behind, the other's destructor would remove joints
    // still in use.
    other.joints_.clear();
}

Ragdoll& Ragdoll::operator=(Ragdoll&& other) noexcept {
    if (this == &other) return *this;
    // Must run before bodies_ is replaced, because the old bodies lead to the world that holds
    // these joints.
    RemoveJoints();
    colliders_ = std::move(other.colliders_);
    bodies_ = std::move(other.bodies_);
    poses_ = std::move(other.poses_);
    joints_ = std::move(other.joints_);
    on_ = other.on_;
    other.joints_.clear();
    return *this;
}

namespace {

template <class T>
PhysicsWorld* PhysicsOf(const std::vector<Ref<T>>& parts) {
    for (auto& p : parts)
        if (p) return p->world().template GetSystem<PhysicsWorld>();
    return nullptr;
}

}  // namespace

// Visits each pair once, so 4 colliders make 6 calls. The setting outlasts switching the ragdoll
// on and off.
void Ragdoll::KeepBonesApart() {
    PhysicsWorld* physics = PhysicsOf(colliders_);
    if (!physics) return;
    for (size_t i = 0; i < colliders_.size(); ++i)
        for (size_t j = i + 1; j < colliders_.size(); ++j)
            if (colliders_[i] && colliders_[j]) physics->IgnoreCollision(*colliders_[i], *colliders_[j]);
}

void Ragdoll::RecordPose() {
    poses_.clear();
    poses_.reserve(colliders_.size() + bodies_.size());
    auto record = [&](SceneObject& bone) {
        // A bone with both a collider and a body is stored once.
        for (auto& p : poses_)
            if (p.bone.Get() == &bone) return;
        poses_.push_back({&bone, bone.transform.LocalPosition(), bone.transform.LocalRotation()});
    };
    for (auto& c : colliders_)
        if (c) record(c->gameObject());
    for (auto& b : bodies_)
        if (b) record(b->gameObject());
}

void Ragdoll::SetRagdoll(bool on) {
    on_ = on;
    for (auto& c : colliders_)
        if (c) c->isTrigger = !on;
    for (auto& b : bodies_) {
        if (!b) continue;
        b->isKinematic = !on;
        if (on) b->useGravity = true;
    }
    // Done in both directions, so switching on twice remakes the joints instead of doubling them.
    RemoveJoints();
    if (!on) return;
    PhysicsWorld* physics = PhysicsOf(bodies_);
    if (!physics) return;
    for (auto& b : bodies_) {
        if (!b) continue;
        // Hang each bone from the nearest bone above it; the topmost bone hangs from nothing.
        Rigidbody* parent = nullptr;
        // Objects without a listed body are passed over; the break leaves only the inner loop, and
        // !parent ends the climb.
        for (SceneObject* o = b->gameObject().Parent(); o && !parent; o = o->Parent())
            for (auto& other : bodies_)
                if (other && &other->gameObject() == o) {
                    parent = other.Get();
                    break;
                }
        // The pivot is the child bone's present position, so the bones must be posed before
        // switching on.
        if (parent) joints_.push_back(physics->AddBallJoint(*parent, *b, b->transform().Position()));
    }
}

void Ragdoll::RestorePose() {
    for (auto& p : poses_) {
        SceneObject* bone = p.bone.Get();
        if (!bone) continue;
        bone->transform.SetLocalPosition(p.localPosition);
        bone->transform.SetLocalRotation(p.localRotation);
    }
    for (auto& b : bodies_) {
        if (!b) continue;
        // Otherwise the speed gained in the fall would outlive the restored pose.
        b->velocity = Vec3(0);
        b->angularVelocity = Vec3(0);
    }
}

void Ragdoll::RemoveJoints() {
    if (joints_.empty()) return;
    if (PhysicsWorld* physics = PhysicsOf(bodies_))
        for (int id : joints_) physics->RemoveJoint(id);
    // Cleared even when no body is left, since joints end with their bodies.
    joints_.clear();
}

}  // namespace parapet
