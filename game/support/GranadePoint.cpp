/*
 * Copies one object's position and another's rotation onto this one every frame.
 */
#include "game/support/GranadePoint.h"

#include "engine/core/SceneObject.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"

namespace parapet {

PARAPET_COMPONENT(GranadePoint, t) {
    t.Field("granadePos", &GranadePoint::granadePos)
        .Field("playerPos", &GranadePoint::playerPos)
        .Field("rotOffset", &GranadePoint::rotOffset);
}

void GranadePoint::OnFrame() {
    quaternion = FromEuler(rotOffset);
    // The two references are independent: if one is missing, that half of the pose stays as it
    // was.
    if (granadePos) transform().SetPosition(granadePos->transform.Position());
    if (playerPos) transform().SetRotation(playerPos->transform.Rotation());
}

}  // namespace parapet
