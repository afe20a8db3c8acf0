#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// The root of a UI: it covers the whole screen and lays out the elements below it. With
/// `scaleWithScreenSize` the layout is authored for `referenceResolution` and scaled to the
/// screen by a factor between the width and height ratios (`matchWidthOrHeight` 0 follows the
/// width, 1 the height, blended in log space), so screens look the same at any window size.
/// Canvases draw in increasing `sortOrder` (later on top); a canvas inside another canvas is
/// laid out and ordered as an ordinary element of the outer one.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreenSize = true;
    float scaleFactor = 1;  ///< pixels per unit when not scaling with the screen size
    int sortOrder = 0;

    /// Screen pixels per canvas unit at the current screen size.
    float ScaleFactor() const;
    /// The canvas size in its own units (the screen size over the scale factor).
    Vec2 Size() const;
};

}  // namespace parapet
