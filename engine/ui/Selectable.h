#pragma once
#include "engine/core/Component.h"
#include "engine/io/Registry.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/Image.h"

namespace parapet {

class UISystem;

/// The common part of the controls that take presses (buttons, toggles, sliders): whether they
/// react, and the tint their target graphic takes while pressed or not interactable. A control
/// that does not react still catches the press, so nothing below it gets it.
class Selectable : public Component {
public:
    bool interactable = true;
    /// The image tinted by the control's state; the Image on the same object when unset.
    Ref<Image> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable, enabled and in an active object.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    /// A pointer went down on it and has not come up yet.
    bool IsPressed() const { return pressed_; }
    Image* TargetGraphic() const;
    /// The colour multiplied into the target graphic now.
    Color Tint() const;

    void OnDeactivate() override { pressed_ = false; }

protected:
    friend class UISystem;
    /// The control's action after a press and release over it (a click, a toggle).
    virtual void Submit() {}
    /// A pointer went down on it (pixels); sliders follow it from here.
    virtual void PointerDownAt(Vec2) {}
    virtual void PointerMoveTo(Vec2) {}
    bool pressed_ = false;
};

/// Adds Selectable's fields to a control's field list.
template <class T>
void SelectableFields(TypeBuilder<T>& t) {
    t.template Field<bool>("interactable", &T::interactable)
        .template Field<Ref<Image>>("targetGraphic", &T::targetGraphic)
        .template Field<Color>("normalColor", &T::normalColor)
        .template Field<Color>("pressedColor", &T::pressedColor)
        .template Field<Color>("disabledColor", &T::disabledColor);
}

}  // namespace parapet
