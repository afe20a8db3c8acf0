#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// Where text sits in its rectangle.
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// A label. `fontSize` is in canvas units (the renderer multiplies by the element's scale).
/// Like images, texts with `raycastTarget` catch presses (a button's label passes them on to
/// the button).
class Text : public Component {
public:
    std::string text;
    int fontSize = 32;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool raycastTarget = true;
};

/// Content writes alignments by name ("MiddleCenter", "UpperLeft", ...).
template <>
struct FieldCodec<TextAlignment> {
    static void Load(TextAlignment& v, const nlohmann::json& j, LoadScope&);
    static nlohmann::json Dump(const TextAlignment& v);
};

}  // namespace parapet
