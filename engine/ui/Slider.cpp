/*
 * Keeps a slider's number inside its range and mirrors it in the fill image. Pointer positions
 * become values and go through SetValue, which stores, refreshes the fill and then notifies. Reads
 * constrain the stored number again, so a range changed later is respected.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace parapet {

struct SliderFields {
    static auto Value() { return &Slider::value_; }
};

PARAPET_COMPONENT(Slider, t) {
    SelectableFields(t);
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", SliderFields::Value())
        .Field("fillImage", &Slider::fillImage)
        .Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::Constrain(float v) const {
    // Sorted ends, because std::clamp needs its lower bound no greater than its upper one, and
    // minValue may exceed maxValue.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::Value() const { return Constrain(value_); }

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works too: from 10 to 0, the value 10 gives 0 and the value 0 gives 1.
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float value) {
    float before = Value();
    SetValueWithoutNotify(value);
    if (Value() != before) onValueChanged.Invoke(MethodArg{Value(), nullptr});
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrain(value);
    Refresh();
}

void Slider::Refresh() {
    if (Image* fill = fillImage.Get()) fill->SetFillAmount(NormalizedValue());
}

void Slider::PointerDownAt(Vec2 px) { PointerMoveTo(px); }

void Slider::PointerMoveTo(Vec2 px) {
    Rect r = FrameOf(gameObject()).Pixels();
    if (r.width <= 0) return;
    float t = std::clamp((px.x - r.x) / r.width, 0.0f, 1.0f);
    // With a range of 0 to 10, a pointer 50 pixels into a width of 200 gives t = 0.25 and the
    // value 2.5.
    SetValue(minValue + (maxValue - minValue) * t);
}

}  // namespace parapet
