#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// A follow camera that, while its object is active, turns toward the player and glides after it.
class DeathCarmera : public Behaviour {
public:
    Ref<SceneObject> player;
    /// Follow position relative to the player, world axes.
    Vec3 Offset{0};
    /// Seconds of the critically damped follow.
    float SmoothTime = 0.3f;
    /// Running velocity of the follow, m/s.
    Vec3 velocity{0};

    void OnLateFrame() override;
};

}  // namespace parapet
