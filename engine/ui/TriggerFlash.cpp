/*
 * Watches the animator's count for one trigger and drives the image's alpha from a countdown,
 * which a changed count restarts at full length.
 */
#include "engine/ui/TriggerFlash.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/ui/Image.h"

namespace parapet {

PARAPET_COMPONENT(TriggerFlash, t) {
    t.Field("trigger", &TriggerFlash::trigger).Field("color", &TriggerFlash::color).Field("seconds", &TriggerFlash::seconds);
}

void TriggerFlash::OnFrame() {
    Image* image = gameObject().GetComponent<Image>();
    Animator* animator = gameObject().GetComponent<Animator>();
    if (!image || !animator) return;
    const unsigned count = animator->TriggerCount(trigger);
    if (count != seen_) {
        seen_ = count;
        left_ = seconds;
    } else {
        left_ = std::max(0.0f, left_ - world().clock.unscaledDeltaTime);
    }
    // With seconds 0.3 and 0.15 left, k is 0.5, so a colour alpha of 0.5 becomes 0.25. The test
    // avoids dividing by zero.
    const float k = seconds > 0 ? left_ / seconds : 0.0f;
    image->color = Color(color.x, color.y, color.z, color.w * k);
}

}  // namespace parapet
