/*
 * Registers a label's fields and converts its alignment to and from JSON. Load accepts a name or
 * an integer index and Dump writes the name, both through one table indexed by the enum's value.
 */
#include "engine/ui/Text.h"

#include <array>
#include <stdexcept>

#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(Text, t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("raycastTarget", &Text::raycastTarget);
}

namespace {
// Must stay in the order of TextAlignment: MiddleCenter has the value 4 and its name sits at index
// 4.
constexpr std::array<const char*, 9> kAlignmentNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};
}

void FieldCodec<TextAlignment>::Load(TextAlignment& v, const nlohmann::json& j, LoadScope&) {
    if (j.is_number_integer()) {
        int i = j.get<int>();
        // Checked before the cast, since Dump indexes the table with the value unchecked.
        if (i < 0 || i >= static_cast<int>(kAlignmentNames.size()))
            throw std::invalid_argument("unknown text alignment");
        v = static_cast<TextAlignment>(i);
        return;
    }
    // Throws nlohmann's type error when the value is neither an integer nor a string.
    std::string name = j.get<std::string>();
    for (size_t i = 0; i < kAlignmentNames.size(); ++i)
        if (name == kAlignmentNames[i]) {
            v = static_cast<TextAlignment>(i);
            return;
        }
    throw std::invalid_argument("unknown text alignment \"" + name + "\"");
}

nlohmann::json FieldCodec<TextAlignment>::Dump(const TextAlignment& v) {
    return kAlignmentNames[static_cast<size_t>(v)];
}

}  // namespace parapet
