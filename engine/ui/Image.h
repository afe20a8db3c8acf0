#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// How much of an image shows: all of it, or a part given by the fill amount.
/// Horizontal fills from the left (origin 0) or the right (1); Vertical from the bottom (0) or
/// the top (1); Radial360 sweeps from the top (origin 0), right (1), bottom (2) or left (3),
/// clockwise unless told otherwise.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// A coloured picture filling its rectangle; the renderer draws the sprite by name (an empty
/// name is a plain coloured rectangle). Images with `raycastTarget` catch pointer presses and
/// so block what lies below them, even when fully transparent.
class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool raycastTarget = true;

    /// The shown fraction, 0..1 (only with a fill method).
    float FillAmount() const;
    /// Sets the shown fraction; values outside 0..1 are clamped.
    void SetFillAmount(float amount);

    void OnCreate() override { SetFillAmount(fillAmount_); }

private:
    friend struct ImageFields;
    float fillAmount_ = 1;
};

/// Content writes fill methods by name: "None", "Horizontal", "Vertical", "Radial360".
template <>
struct FieldCodec<FillMethod> {
    static void Load(FillMethod& v, const nlohmann::json& j, LoadScope&);
    static nlohmann::json Dump(const FillMethod& v);
};

}  // namespace parapet
