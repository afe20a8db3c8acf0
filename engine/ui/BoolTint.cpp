/*
 * Sets the colour of the image on its object every late frame from an animator's bool, so a colour
 * set elsewhere does not last.
 */
#include "engine/ui/BoolTint.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Registry.h"
#include "engine/ui/Image.h"

namespace parapet {

PARAPET_COMPONENT(BoolTint, t) {
    t.Field("animator", &BoolTint::animator)
        .Field("parameter", &BoolTint::parameter)
        .Field("onColor", &BoolTint::onColor)
        .Field("offColor", &BoolTint::offColor);
}

void BoolTint::OnLateFrame() {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) return;
    const Animator* a = animator.Get();
    // A missing animator counts as false.
    image->color = a && a->GetBool(parameter) ? onColor : offColor;
}

}  // namespace parapet
