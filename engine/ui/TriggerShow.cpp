/*
 * Compares two trigger counts of the animator with those of the last late frame and switches the
 * target's active state when one has changed.
 */
#include "engine/ui/TriggerShow.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(TriggerShow, t) {
    t.Field("target", &TriggerShow::target)
        .Field("hideTrigger", &TriggerShow::hideTrigger)
        .Field("showTrigger", &TriggerShow::showTrigger);
}

void TriggerShow::OnLateFrame() {
    Animator* anim = gameObject().GetComponent<Animator>();
    SceneObject* t = target.Get();
    if (!anim || !t) return;
    const unsigned hides = anim->TriggerCount(hideTrigger), shows = anim->TriggerCount(showTrigger);
    if (hides != hides_) t->SetActive(false);
    // Tested after the hide, so when both counts changed since the last look the target ends up
    // active.
    if (shows != shows_) t->SetActive(true);
    hides_ = hides;
    shows_ = shows;
}

}  // namespace parapet
