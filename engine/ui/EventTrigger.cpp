/*
 * Registers the two pointer call lists as fields for content.
 */
#include "engine/ui/EventTrigger.h"

namespace parapet {

PARAPET_COMPONENT(EventTrigger, t) {
    t.Field("pointerDown", &EventTrigger::pointerDown).Field("pointerUp", &EventTrigger::pointerUp);
}

}  // namespace parapet
