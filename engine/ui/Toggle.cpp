/*
 * Holds an on/off state and keeps the graphic's enabled flag equal to it. Clicks arrive through
 * Submit and end in SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Image.h"

namespace parapet {

struct ToggleFields {
    static auto IsOn() { return &Toggle::isOn_; }
};

PARAPET_COMPONENT(Toggle, t) {
    SelectableFields(t);
    t.Field("isOn", ToggleFields::IsOn())
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // State and graphic change before the callbacks run, so a handler that reads IsOn() gets the
    // new state.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(MethodArg{on, nullptr});
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Image* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnActivate() { ShowGraphic(); }

void Toggle::Submit() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace parapet
