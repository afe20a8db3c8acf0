#pragma once
#include "engine/ui/BindingList.h"
#include "engine/ui/Selectable.h"

namespace parapet {

class Image;

/// A value between `minValue` and `maxValue`, shown by the fill amount of `fillImage` (the
/// normalized value). An interactable slider follows a held pointer from left to right across
/// its rectangle. `onValueChanged` gets the new value (a float) unless a binding fixes its own
/// argument.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<Image> fillImage;
    BindingList onValueChanged;

    /// The value, clamped to the range (and rounded with wholeNumbers), even after the range changed.
    float Value() const;
    /// Where the value lies in the range, 0..1.
    float NormalizedValue() const;
    /// Sets the value (clamped, rounded); calls `onValueChanged` when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// Brings the fill image up to date (after code changed the range).
    void Refresh();

    void OnActivate() override { Refresh(); }

protected:
    void PointerDownAt(Vec2 px) override;
    void PointerMoveTo(Vec2 px) override;

private:
    friend struct SliderFields;
    float Constrain(float v) const;
    float value_ = 0;
};

}  // namespace parapet
