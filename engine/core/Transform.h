#pragma once
#include "engine/math/MathTypes.h"

namespace parapet {

class SceneObject;

enum class Space { Self, World };

/// Position, rotation and scale of a scene object, local to its parent. World values are derived
/// from the parent chain and cached until the object or an ancestor moves. Rotations follow the
/// engine's conventions (left-handed, +Z forward, Euler degrees in [0, 360)).
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& Owner() const { return owner_; }
    Transform* Parent() const;

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const;
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    Vec3 EulerAngles() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees);
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;
    Vec3 InverseTransformDirection(Vec3 world) const;
    /// World matrix (translation, rotation, lossy scale).
    glm::mat4 LocalToWorld() const;

    /// Turns the object so its forward points at `target` (world position).
    void LookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});
    /// Rotates by Euler degrees, about the object's own axes or the world axes.
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Translate(Vec3 offset, Space space = Space::Self);

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void UpdateWorld() const;

    SceneObject& owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};

    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_{0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
};

}  // namespace parapet
