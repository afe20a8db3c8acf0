/*
 * Stops a gun model's animations by disabling their controllers; AmmoEffect does not switch them
 * back on.
 */
#include "game/battle/Gun.h"

#include "engine/anim/Animator.h"
#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(Gun, t) { t.Field("anims", &Gun::anims).Method("AmmoEffect", &Gun::AmmoEffect); }

void Gun::AmmoEffect() {
    for (auto& ref : anims)
        if (Animator* a = ref.Get()) a->SetEnabled(false);
}

}  // namespace parapet
