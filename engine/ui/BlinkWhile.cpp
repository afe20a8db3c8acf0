/*
 * Pulses the alpha of the image on its object while an animator parameter is true, overwriting
 * that alpha every frame.
 */
#include "engine/ui/BlinkWhile.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/ui/Image.h"

namespace parapet {

PARAPET_COMPONENT(BlinkWhile, t) { t.Field("parameter", &BlinkWhile::parameter).Field("period", &BlinkWhile::period); }

void BlinkWhile::OnFrame() {
    Image* image = gameObject().GetComponent<Image>();
    Animator* anim = gameObject().GetComponent<Animator>();
    if (!image) return;
    if (!anim || !anim->GetBool(parameter)) {
        image->color.w = 1;
        // Makes the next pulse start from full alpha.
        phase_ = 0;
        return;
    }
    // The floor on the period prevents division by zero.
    phase_ = std::fmod(phase_ + world().clock.deltaTime / std::max(period, 0.05f), 1.0f);
    // Alpha is 1 at phase 0 and 0.25 at phase 0.5.
    image->color.w = 0.25f + 0.75f * (0.5f + 0.5f * std::cos(phase_ * 6.2831853f));
}

}  // namespace parapet
