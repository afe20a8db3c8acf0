/*
 * Computes how many pixels a canvas unit covers and how large the canvas is in those units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(Canvas, t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactor() const {
    if (!scaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Avoids dividing by zero or taking the logarithm of zero.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || Screen::width <= 0 || Screen::height <= 0)
        return 1.0f;
    float w = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
    float h = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms lets opposite ratios cancel: with a 1920x1080 reference, a 3840x540
    // screen gives w = 1 and h = -1, so a match of 0.5 yields a factor of 1.
    return std::exp2(w + (h - w) * match);
}

Vec2 Canvas::Size() const {
    float s = ScaleFactor();
    return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

}  // namespace parapet
