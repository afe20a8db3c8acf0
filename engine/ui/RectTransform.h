#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// A rectangle in screen pixels: top-left corner, width and height, y down.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges left and top included, right and bottom excluded.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

/// The layout of a UI element inside its parent's rectangle (or its canvas, or the screen).
/// Coordinates follow the screen: (0, 0) is the parent's top-left corner and y grows downward,
/// so anchors (0, 0)-(1, 0) stretch along the top edge and pivot (0.5, 0.5) is the centre.
///
/// The anchors are fractions of the parent's rectangle. With equal anchors the element has a
/// fixed size `sizeDelta`; with stretched anchors `sizeDelta` is added to the span between them
/// (negative insets). `anchoredPosition` places the pivot relative to the anchor point (the
/// anchors' rectangle at the pivot's fraction). Units are the canvas's reference pixels. The
/// object's Transform local scale (x, y) scales the element and its children about its pivot.
/// An object under a canvas without a RectTransform fills its parent.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    /// The rectangle within a parent rectangle, in the parent's units, before this object's scale.
    Rect LayoutIn(const Rect& parent) const;
    /// The element's rectangle on screen in pixels (through its parents and canvas scaling).
    Rect PixelRect() const;
};

class Canvas;
class SceneObject;

/// Where a UI element sits: its rectangle in its own layout units and the map from those units
/// to screen pixels (pixel = offset + scale * unit), which carries canvas scaling and local scales.
struct UIFrame {
    Rect local;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    Rect Pixels() const;
};

/// The frame of a canvas: the whole screen.
UIFrame CanvasFrame(const Canvas& canvas);
/// The frame of the whole screen at one pixel per unit (for elements outside any canvas).
UIFrame ScreenFrame();
/// The frame of `child` inside its parent's frame.
UIFrame ChildFrame(const UIFrame& parent, const SceneObject& child);
/// The outermost canvas above or on `object`, or nullptr.
Canvas* RootCanvasOf(const SceneObject& object);
/// The frame of any object under a canvas (outside one: laid out on the screen at scale 1).
UIFrame FrameOf(const SceneObject& object);

}  // namespace parapet
