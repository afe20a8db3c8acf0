/*
 * Hides a base's construction pieces or stops their animators, skipping empty references, and
 * registers the piece list and the flag as fields.
 */
#include "game/meta/Territory.h"

#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(Territory, t) {
    t.Field("anim", &Territory::anim).Field("flagAnim", &Territory::flagAnim);
}

void Territory::DisableObjects() {
    for (auto& a : anim)
        if (Animator* piece = a.Get()) piece->gameObject().SetActive(false);
}

void Territory::DisableAnimations() {
    for (auto& a : anim)
        if (Animator* piece = a.Get()) piece->SetEnabled(false);
}

}  // namespace parapet
