/*
 * Registers an image's fields, keeps its fill amount within 0..1 and converts fill methods to and
 * from JSON.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/io/Registry.h"

namespace parapet {

struct ImageFields {
    // ImageFields is a friend of Image, so it can hand the private member to the registration
    // below.
    static auto FillAmount() { return &Image::fillAmount_; }
};

PARAPET_COMPONENT(Image, t) {
    t.Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", ImageFields::FillAmount())
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("raycastTarget", &Image::raycastTarget);
}

namespace {
// Indexed by the enum's value, so the order must match FillMethod.
constexpr std::array<const char*, 4> kFillNames{"None", "Horizontal", "Vertical", "Radial360"};
}

// Clamped on reading too, because a field load can write the member without going through
// SetFillAmount.
float Image::FillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void FieldCodec<FillMethod>::Load(FillMethod& v, const nlohmann::json& j, LoadScope&) {
    if (j.is_number_integer()) {
        int i = j.get<int>();
        // Checked before the cast: 3 gives Radial360, 4 throws.
        if (i < 0 || i >= static_cast<int>(kFillNames.size())) throw std::invalid_argument("unknown fill method");
        v = static_cast<FillMethod>(i);
        return;
    }
    std::string name = j.get<std::string>();
    for (size_t i = 0; i < kFillNames.size(); ++i)
        if (name == kFillNames[i]) {
            v = static_cast<FillMethod>(i);
            return;
        }
    throw std::invalid_argument("unknown fill method \"" + name + "\"");
}

// Writes the name even when the content gave a number.
nlohmann::json FieldCodec<FillMethod>::Dump(const FillMethod& v) { return kFillNames[static_cast<size_t>(v)]; }

}  // namespace parapet
