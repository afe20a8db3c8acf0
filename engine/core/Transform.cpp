/*
 * Keeps a scene object's local position, rotation and scale, and derives world values from the
 * parent chain on demand. Local setters store the value and mark the object and its subtree dirty;
 * world getters go through UpdateWorld, which refreshes the ancestors first and caches the result.
 * World-space setters convert their input to the parent's space and then use the local setters.
 * The cache is mutable, so even const getters write to it.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"

namespace parapet {

Transform* Transform::Parent() const {
    SceneObject* parent = owner_.Parent();
    return parent ? &parent->transform : nullptr;
}

void Transform::MarkDirty() {
    if (dirty_) return;  // a dirty transform's subtree is already dirty
    dirty_ = true;
    for (SceneObject* child : owner_.Children()) child->transform.MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (Transform* parent = Parent()) {
        parent->UpdateWorld();
        // The parent is clean by now, so its cached values can be read directly. With an unrotated
        // parent at x = 10 and scale 2, local x = 1 gives world x = 12.
        worldPosition_ = parent->worldPosition_ + parent->worldRotation_ * (parent->worldScale_ * localPosition_);
        worldRotation_ = glm::normalize(parent->worldRotation_ * localRotation_);
        worldScale_ = parent->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

Vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    // Clearing the flag first gets MarkDirty past its early return, so the walk reaches the
    // children even if this transform was already dirty.
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

Vec3 Transform::Position() const {
    UpdateWorld();
    return worldPosition_;
}
Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale_;
}
Vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }

void Transform::SetPosition(Vec3 p) {
    if (Transform* parent = Parent()) {
        Vec3 scale = parent->LossyScale();
        Vec3 local = glm::inverse(parent->Rotation()) * (p - parent->Position());
        // An axis the parent scales to zero cannot be inverted, so its local coordinate becomes 0
        // instead of a division by zero.
        SetLocalPosition({scale.x != 0 ? local.x / scale.x : 0, scale.y != 0 ? local.y / scale.y : 0,
                          scale.z != 0 ? local.z / scale.z : 0});
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(Quat q) {
    if (Transform* parent = Parent())
        SetLocalRotation(glm::inverse(parent->Rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::Forward() const { return parapet::Forward(Rotation()); }
Vec3 Transform::Right() const { return parapet::Right(Rotation()); }
Vec3 Transform::Up() const { return parapet::Up(Rotation()); }

Vec3 Transform::TransformPoint(Vec3 local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    UpdateWorld();
    // Undoes TransformPoint in reverse order: translation, then rotation, then scale.
    Vec3 v = glm::inverse(worldRotation_) * (world - worldPosition_);
    return {worldScale_.x != 0 ? v.x / worldScale_.x : 0, worldScale_.y != 0 ? v.y / worldScale_.y : 0,
            worldScale_.z != 0 ? v.z / worldScale_.z : 0};
}

Vec3 Transform::TransformDirection(Vec3 local) const { return Rotation() * local; }
Vec3 Transform::InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

glm::mat4 Transform::LocalToWorld() const {
    UpdateWorld();
    return TRS(worldPosition_, worldRotation_, worldScale_);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - Position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat delta = FromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * Rotation());
}

void Transform::Translate(Vec3 offset, Space space) {
    // A Self offset is rotated but not scaled, so its length is in world units.
    SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

}  // namespace parapet
