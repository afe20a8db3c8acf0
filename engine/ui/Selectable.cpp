/*
 * Picks the image a control tints and the colour for its state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace parapet {

Image* Selectable::TargetGraphic() const {
    if (Image* image = targetGraphic.Get()) return image;
    return gameObject().GetComponent<Image>();
}

Color Selectable::Tint() const {
    // Tested first, so a disabled control never shows as pressed.
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

}  // namespace parapet
