#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;

/// Marks a collider of an enemy's body part (physics layer 10) and points to the enemy's root,
/// which carries its Health.
class ParentTransform : public Behaviour {
public:
    Ref<SceneObject> parentTrans;
};

}  // namespace parapet
