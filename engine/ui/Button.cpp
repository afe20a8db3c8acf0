/*
 * Registers a push button's fields and fires its calls while interactable.
 */
#include "engine/ui/Button.h"

namespace parapet {

PARAPET_COMPONENT(Button, t) {
    SelectableFields(t);
    t.Field("onClick", &Button::onClick);
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace parapet
