/*
 * Counts down from each activation through Schedule and then switches off the whole object, so
 * another countdown needs a fresh activation.
 */
#include "game/battle/HideObject.h"

#include "engine/core/SceneObject.h"
#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(HideObject, t) {
    t.Field("timer", &HideObject::timer).Method("HideThisObject", &HideObject::HideThisObject);
}

void HideObject::OnActivate() { Schedule("HideThisObject", timer, [this] { HideThisObject(); }); }

void HideObject::HideThisObject() { gameObject().SetActive(false); }

}  // namespace parapet
