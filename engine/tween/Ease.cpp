/*
 * Turns a tween's progress into a blend factor by running tweeny's curves from 0 to 1; InQuad at
 * 0.5 gives 0.25. It keeps no state and does not clamp `t`, so the caller must keep it in range.
 */
#include "engine/tween/Ease.h"

// Only tweeny's easing table is used; its full header misses <cstdint> under GCC 12.
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <tweeny/easing.h>

namespace parapet {

float Evaluate(Ease ease, float t) {
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
        case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    }
    // Reached only when `ease` holds none of the listed values; progress then passes through
    // unchanged, as for Linear.
    return t;
}

}  // namespace parapet
