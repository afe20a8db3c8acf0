#pragma once
#include "engine/ui/BindingList.h"
#include "engine/ui/Selectable.h"

namespace parapet {

class Image;

/// An on/off control: a click flips it. `onValueChanged` gets the new state (a bool) unless a
/// binding fixes its own argument. `graphic` (the check mark) is enabled exactly while on.
class Toggle : public Selectable {
public:
    Ref<Image> graphic;
    BindingList onValueChanged;

    bool IsOn() const { return isOn_; }
    /// Changes the state and, when it changed, calls `onValueChanged`.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnActivate() override;

protected:
    void Submit() override;

private:
    friend struct ToggleFields;
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace parapet
