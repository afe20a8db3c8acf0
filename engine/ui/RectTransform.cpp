/*
 * Turns anchors, pivots and local scales into screen rectangles. FrameOf finds the outermost
 * canvas, starts from its frame or the screen's, and applies ChildFrame to each object on the way
 * down; Pixels maps the result to the screen.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Registry.h"
#include "engine/ui/Canvas.h"

namespace parapet {

PARAPET_COMPONENT(RectTransform, t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Rect RectTransform::LayoutIn(const Rect& parent) const {
    Vec2 origin = parent.Min();
    Vec2 size{parent.width, parent.height};
    Vec2 lo = origin + anchorMin * size;
    Vec2 hi = origin + anchorMax * size;
    // In an 800x600 parent, anchors (0, 0)-(1, 0), pivot (0.5, 0), sizeDelta (-20, 50) and
    // position (0, 10) give extent (780, 50), pivot point (400, 10) and corner (10, 10).
    Vec2 extent = hi - lo + sizeDelta;
    Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    Vec2 corner = pivotAt - extent * pivot;
    return {corner.x, corner.y, extent.x, extent.y};
}

Rect UIFrame::Pixels() const {
    Vec2 a = offset + scale * local.Min();
    Vec2 b = offset + scale * local.Max();
    // A negative scale swaps the corners; sorting them keeps width and height positive.
    Vec2 lo = glm::min(a, b);
    Vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UIFrame CanvasFrame(const Canvas& canvas) {
    float s = canvas.ScaleFactor();
    Vec2 size = canvas.Size();
    return {{0, 0, size.x, size.y}, {s, s}, {0, 0}};
}

UIFrame ScreenFrame() {
    return {{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, {1, 1}, {0, 0}};
}

UIFrame ChildFrame(const UIFrame& parent, const SceneObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    UIFrame frame{rt ? rt->LayoutIn(parent.local) : parent.local, parent.scale, parent.offset};
    Vec3 s3 = child.transform.LocalScale();
    Vec2 k{s3.x, s3.y};
    if (k == Vec2(1, 1)) return frame;
    Vec2 pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
    Vec2 at = frame.local.Min() + Vec2(frame.local.width, frame.local.height) * pivot;
    frame.scale = parent.scale * k;
    // Keeps the pivot in place: with an unscaled parent, a pivot at 100 and k = 2, the offset is
    // -100, so unit 100 stays at pixel 100 and 110 moves to 120.
    frame.offset = parent.offset + parent.scale * (at - k * at);
    return frame;
}

Canvas* RootCanvasOf(const SceneObject& object) {
    Canvas* found = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

namespace {
/// `base` carried down from just below `stop` to `o`, parents first (no list to build).
UIFrame FrameDown(const SceneObject* o, const SceneObject* stop, const UIFrame& base) {
    // The canvas object itself returns `base`, so its own RectTransform and local scale are not
    // applied.
    if (!o || o == stop) return base;
    return ChildFrame(FrameDown(o->Parent(), stop, base), *o);
}
}  // namespace

UIFrame FrameOf(const SceneObject& object) {
    Canvas* canvas = RootCanvasOf(object);
    return FrameDown(&object, canvas ? &canvas->gameObject() : nullptr, canvas ? CanvasFrame(*canvas) : ScreenFrame());
}

Rect RectTransform::PixelRect() const { return FrameOf(gameObject()).Pixels(); }

}  // namespace parapet
