/*
 * Registers parentTrans as a required link from body part to root.
 */
#include "game/battle/ParentTransform.h"

#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(ParentTransform, t) { t.Required("parentTrans", &ParentTransform::parentTrans); }

}  // namespace parapet
