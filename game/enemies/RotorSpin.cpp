/*
 * Turns the rotor a little each frame, scaled by game time: 1080 degrees per second over 0.01 s
 * adds 10.8 degrees.
 */
#include "game/enemies/RotorSpin.h"

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"

namespace parapet {

PARAPET_COMPONENT(RotorSpin, t) {
    t.Field("axis", &RotorSpin::axis).Field("speed", &RotorSpin::speed);
}

void RotorSpin::OnFrame() {
    Transform& self = transform();
    self.SetLocalRotation(self.LocalRotation() * AngleAxis(speed * world().clock.deltaTime, axis));
}

}  // namespace parapet
