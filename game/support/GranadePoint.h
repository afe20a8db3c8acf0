#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// Keeps a marker at the grenade hand: the hand's position with the player's rotation.
class GranadePoint : public Behaviour {
public:
    /// The hand.
    Ref<SceneObject> granadePos;
    /// The player.
    Ref<SceneObject> playerPos;
    /// Degrees.
    Vec3 rotOffset{0};
    /// The rotation made from rotOffset each frame; not applied.
    Quat quaternion{1, 0, 0, 0};

    void OnFrame() override;
};

}  // namespace parapet
