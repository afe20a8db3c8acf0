/*
 * Turns an object toward the player and eases it to a fixed offset from them, after the frame's
 * ordinary updates.
 */
#include "game/support/DeathCarmera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"

namespace parapet {

PARAPET_COMPONENT(DeathCarmera, t) {
    t.Required("player", &DeathCarmera::player)
        .Field("Offset", &DeathCarmera::Offset)
        .Field("SmoothTime", &DeathCarmera::SmoothTime)
        .Field("velocity", &DeathCarmera::velocity);
}

void DeathCarmera::OnLateFrame() {
    if (!player) return;
    const float dt = world().clock.deltaTime;
    Transform& self = transform();
    const Vec3 target = player->transform.Position();
    const Vec3 toPlayer = target - self.Position();
    // Scaling by dt keeps the turning rate independent of the frame rate. The direction was taken
    // before this frame's move.
    self.SetRotation(RotateTowards(self.Rotation(), LookRotation(toPlayer), 100.0f * dt));
    // SmoothDamp updates velocity, which must persist between frames for a smooth glide.
    self.SetPosition(SmoothDamp(self.Position(), target + Offset, velocity, SmoothTime, dt));
}

}  // namespace parapet
