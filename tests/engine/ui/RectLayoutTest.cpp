/*
 * Checks how RectTransform turns anchors, pivot, offset and size into a rectangle, first as plain
 * arithmetic and then through a scaled canvas. The first test hands LayoutIn a made-up parent
 * rect, so neither a canvas nor the screen size plays a part. The second loads a nested scene and
 * reads PixelRect, where the canvas factor, the panel's anchors and a scaled parent act together.
 * The screen size is global state, so it is set before the scene loads and restored when the guard
 * object goes out of scope.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

/// Sets the screen size for one test and puts the headless size back afterwards.
struct ScreenSize {
    // The initializers read the old size before the body calls Set, so the saved values are the
    // ones from before this object.
    ScreenSize(int w, int h) : oldW(Screen::width), oldH(Screen::height) { Set(w, h); }
    // Runs also when an ASSERT leaves the test early, so a failed load does not pass its screen
    // size on to later tests.
    ~ScreenSize() { Set(oldW, oldH); }
    static void Set(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
    int oldW, oldH;
};

// The expected rects are rounded to two decimals (926.67 for 926.666...), which the 0.01 tolerance
// absorbs.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-2);
    EXPECT_NEAR(r.y, y, 1e-2);
    EXPECT_NEAR(r.width, w, 1e-2);
    EXPECT_NEAR(r.height, h, 1e-2);
}

struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
};

TEST(RectLayout, AnchorsPivotAndPositionInAParent) {
    const Rect parent{100, 50, 1000, 500};
    // A side is the anchor span times the parent's side plus sizeDelta, and the pivot places the
    // result. For "stretched with insets" the width is 1 * 1000 - 40 = 960; the pivot point sits
    // at 100 + 0.5 * 1000 = 600, so the left edge is 600 - 0.5 * 960 = 120. y grows downwards.
    const LayoutCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {550, 280, 100, 40}},
        {"top-left corner, pivot top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 40}, {110, 70, 100, 40}},
        {"bottom-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}, {990, 500, 100, 40}},
        {"pivot on the right edge", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {100, 40}, {500, 280, 100, 40}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 60, 960, 480}},
        {"top bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {100, 55, 1000, 80}},
        {"right column, shifted", {1, 0}, {1, 1}, {1, 0.5f}, {-20, 0}, {200, 0}, {880, 50, 200, 500}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld w;
        SceneObject* o = w.world().CreateObject("E");
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        Rect r = rt->LayoutIn(parent);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

// A panel on the right half of a 1920 x 1080 layout with a 100-unit square at its centre,
// and a 50-unit square in the panel's top-left corner under a child scaled 2x about its centre.
const char* kNested = R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
    "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [
            {"name": "Square", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}]},
            {"name": "Zoom", "scale": [2, 2, 1], "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}],
             "children": [{"name": "Corner", "components": [{"type": "RectTransform",
                 "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [50, 50]}]}]}]}]}]})";

struct ScreenCase {
    int width, height;
    Rect panel, square, corner;
};

TEST(RectLayout, NestingAndCanvasScalingAtSeveralScreenSizes) {
    // The corner at 1920 x 1080: the panel's centre is (1440, 540) and Zoom's 100 units double to
    // 200, so its top-left is (1340, 440); the 50-unit child doubles to 100.
    const ScreenCase cases[] = {
        {1920, 1080, {960, 0, 960, 1080}, {1390, 490, 100, 100}, {1340, 440, 100, 100}},
        // Same aspect, two thirds the size: everything scales by 2/3.
        {1280, 720, {640, 0, 640, 720}, {926.67f, 326.67f, 66.67f, 66.67f}, {893.33f, 293.33f, 66.67f, 66.67f}},
        // Square screen: the factor is between the width (0.521) and height (0.926) ratios,
        // sqrt of their product = 1/1.44, so the layout is 1440 x 1440 units.
        {1000, 1000, {500, 0, 500, 1000}, {715.28f, 465.28f, 69.44f, 69.44f}, {680.56f, 430.56f, 69.44f, 69.44f}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ScreenSize screen(c.width, c.height);
        test::TestWorld w;
        ASSERT_TRUE(w.Load(kNested));
        Rect panel = w.Get<RectTransform>("Canvas/Panel")->PixelRect();
        ExpectRect(panel, c.panel.x, c.panel.y, c.panel.width, c.panel.height);
        Rect square = w.Get<RectTransform>("Canvas/Panel/Square")->PixelRect();
        ExpectRect(square, c.square.x, c.square.y, c.square.width, c.square.height);
        Rect corner = w.Get<RectTransform>("Canvas/Panel/Zoom/Corner")->PixelRect();
        ExpectRect(corner, c.corner.x, c.corner.y, c.corner.width, c.corner.height);
    }
}

}  // namespace
}  // namespace parapet
