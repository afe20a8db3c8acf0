/*
 * Finds faults in a screen's layout by walking the active UI and comparing pixel rectangles:
 * controls that overlap, text too big for its box, and controls or text outside the window.
 * ElementsInDrawOrder flattens the canvases into one list in which a later entry is drawn above an
 * earlier one, and CheckLayout relies on that order to tell what hides what.
 * LayoutProblemsAtEachSize repeats the check for each window size, changing the global Screen size
 * through ScopedScreenSize. The result is text meant for a test's failure message, empty when all
 * is well.
 */
#include "support/LayoutCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Screen.h"
#include "engine/render/TextAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace parapet::test {
namespace {

// Half a pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;

struct Element {
    SceneObject* object;
    // In window pixels, so it can be compared with the window and with elements of other canvases.
    Rect rect;
    Vec2 scale;
    // True for a graphic that catches the pointer and for an object with an enabled control.
    bool takesHits;
    bool routesToControl;  ///< it or an object above it carries a control, which gets its presses
    // Narrower than having a control: the control must also react right now, so a disabled button
    // does not count.
    bool pressable;
    // Null when there is no text to see: component disabled, string empty or colour fully
    // transparent.
    Text* label;
};

bool RaycastGraphic(const SceneObject& o) {
    const Image* image = o.GetComponent<Image>();
    const Text* text = o.GetComponent<Text>();
    return (image && image->Enabled() && image->raycastTarget) || (text && text->Enabled() && text->raycastTarget);
}

/// Whether the object carries an enabled control (the UI system routes presses to it), or with
/// `reacting` one that reacts to them now.
bool HasControl(const SceneObject& o, bool reacting = false) {
    for (auto* s : o.GetComponents<Selectable>())
        if (reacting ? s->IsInteractable() : s->Enabled()) return true;
    for (auto* e : o.GetComponents<EventTrigger>())
        if (reacting ? e->IsActiveAndEnabled() : e->Enabled()) return true;
    return false;
}

/// The active UI in draw order, as the UI system draws and hits it.
std::vector<Element> ElementsInDrawOrder(World& world) {
    // Starts from active root canvases only; a canvas nested in another is reached through its
    // parent and would otherwise be listed twice.
    std::vector<Canvas*> roots;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (RootCanvasOf(c->gameObject()) == c && c->gameObject().ActiveInHierarchy()) roots.push_back(c);
    // The sort is stable, so canvases with the same order keep the sequence in which the world
    // returned them.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Element> out;
    std::function<void(SceneObject&, const UIFrame&, bool)> visit = [&](SceneObject& o, const UIFrame& frame,
                                                                          bool underControl) {
        Text* text = o.GetComponent<Text>();
        if (text && (!text->Enabled() || text->text.empty() || text->color.w <= 0)) text = nullptr;
        const bool control = HasControl(o);
        out.push_back({&o, frame.Pixels(), frame.scale, RaycastGraphic(o) || control, underControl || control,
                       HasControl(o, true), text});
        // Children come after their parent, so they count as drawn above it. Each child's frame is
        // worked out from its parent's, and an inactive child drops its whole branch.
        for (SceneObject* child : o.Children())
            if (!child->IsDestroyed() && child->ActiveSelf())
                visit(*child, ChildFrame(frame, *child), underControl || control);
    };
    for (Canvas* c : roots) visit(c->gameObject(), CanvasFrame(*c), false);
    return out;
}

// The inner rectangle may stick out by up to half a pixel on each side and still count as covered.
bool Covers(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x + kSlack && outer.y <= inner.y + kSlack &&
           outer.x + outer.width >= inner.x + inner.width - kSlack &&
           outer.y + outer.height >= inner.y + inner.height - kSlack;
}

// The width and height of the shared area; they are negative when the rectangles lie apart and 0
// when they just touch. Both must exceed the slack: boxes spanning 0 to 100 and 99.7 to 200 share
// 0.3 pixels and do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

Rect Window() { return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}; }

std::string Pixels(const Rect& r) { return fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", r.x, r.y, r.width, r.height); }

// One atlas serves all checks, so the font is opened once; if that fails, the next call tries
// again.
TextAtlas& Fonts() {
    static TextAtlas atlas(2048);
    if (!atlas.IsOpen()) atlas.Open();
    return atlas;
}

/// Why the label's text does not fit its box as the renderer lays it out, or "".
std::string TextMisfit(const Element& e) {
    TextAtlas& fonts = Fonts();
    if (!fonts.IsOpen()) return "the game's font does not open";
    const bool bold = true;  // the renderer draws every label in the bold face
    // The font size follows the vertical scale and is kept between 4 and 256: size 30 at scale 0.5
    // gives 15 pixels.
    int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(e.label->fontSize) * e.scale.y)), 4, 256);
    std::vector<std::string> lines = fonts.WrapLines(e.label->text, px, bold, e.rect.width);
    // The text was wrapped to the box's width, so extra words mostly show up as height. The width
    // still has to be measured for a line that could not be broken.
    float widest = 0;
    for (auto& line : lines) widest = std::max(widest, fonts.MeasureWidth(line, px, bold));
    float tall = static_cast<float>(fonts.LineHeight(px, bold)) * static_cast<float>(lines.size());
    if (widest <= e.rect.width + kSlack && tall <= e.rect.height + kSlack) return "";
    return fmt::format("\"{}\" at {} px needs {:.0f}x{:.0f} in a {:.0f}x{:.0f} box", e.label->text, px, widest, tall,
                       e.rect.width, e.rect.height);
}

}  // namespace

std::string LayoutProblem::Describe() const {
    std::string names;
    for (auto& o : objects) names += (names.empty() ? "" : " and ") + o;
    switch (kind) {
        case Kind::Overlap: return fmt::format("controls overlap: {} ({})", names, detail);
        case Kind::TextDoesNotFit: return fmt::format("text does not fit: {}: {}", names, detail);
        case Kind::OutsideWindow: return fmt::format("outside the window: {} ({})", names, detail);
    }
    return names;
}

std::string Describe(const std::vector<LayoutProblem>& problems) {
    std::string out = fmt::format("at {}x{}:\n", Screen::width, Screen::height);
    for (auto& p : problems) out += "  " + p.Describe() + "\n";
    return out;
}

// Each element is tested on its own first, and the controls that remain reachable are then
// compared in pairs. An ignored element is not reported, but it stays in the list and can still
// hide a control below it.
std::vector<LayoutProblem> CheckLayout(World& world, const std::vector<std::string>& ignore) {
    std::vector<Element> all = ElementsInDrawOrder(world);
    auto ignored = [&](const SceneObject& o) {
        std::string path = o.Path();
        // The added slash limits the match to real descendants: ignoring "Hud/Map" covers
        // "Hud/Map/Pin" but not "Hud/MapButton".
        for (auto& p : ignore)
            if (path == p || path.starts_with(p + "/")) return true;
        return false;
    };
    const Rect window = Window();
    std::vector<LayoutProblem> problems;
    std::vector<const Element*> pressable;
    for (size_t i = 0; i < all.size(); ++i) {
        const Element& e = all[i];
        if (ignored(*e.object)) continue;
        // Asks for an enabled control, not a reacting one, so a greyed-out button outside the
        // window is reported too.
        if ((HasControl(*e.object) || e.label) && !Covers(window, e.rect))
            problems.push_back({LayoutProblem::Kind::OutsideWindow, {e.object->Path()}, Pixels(e.rect)});
        if (e.label)
            if (std::string misfit = TextMisfit(e); !misfit.empty())
                problems.push_back({LayoutProblem::Kind::TextDoesNotFit, {e.object->Path()}, misfit});
        // A control that fills the window, such as a tap-anywhere layer, is left out, as it would
        // overlap every other button.
        if (!e.pressable || Covers(e.rect, window)) continue;
        // A panel drawn above that catches presses over the whole control hides it from the
        // pointer; a control above it is an overlap, and what lies inside it hands presses to it.
        bool hidden = std::any_of(all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.end(), [&](const Element& above) {
            return above.takesHits && !above.routesToControl && Covers(above.rect, e.rect);
        });
        // Keeps pointers into `all`, which must not grow or be reordered from here on.
        if (!hidden) pressable.push_back(&e);
    }
    // Starting j after i reports each pair once and compares no control with itself.
    for (size_t i = 0; i < pressable.size(); ++i)
        for (size_t j = i + 1; j < pressable.size(); ++j)
            if (Overlap(pressable[i]->rect, pressable[j]->rect))
                problems.push_back({LayoutProblem::Kind::Overlap,
                                    {pressable[i]->object->Path(), pressable[j]->object->Path()},
                                    Pixels(pressable[i]->rect) + " / " + Pixels(pressable[j]->rect)});
    return problems;
}

std::string LayoutProblemsAtEachSize(World& world, const std::vector<std::string>& ignore) {
    std::string out;
    for (auto [width, height] : kCheckedWindowSizes) {
        // Lives for one pass of the loop, so the former size is back before the next one is set
        // and after the last.
        ScopedScreenSize size(width, height);
        auto problems = CheckLayout(world, ignore);
        if (!problems.empty()) out += Describe(problems);
    }
    return out;
}

// The old size is saved in the initialiser list, before the body overwrites it.
ScopedScreenSize::ScopedScreenSize(int width, int height) : width_(Screen::width), height_(Screen::height) {
    Screen::width = width;
    Screen::height = height;
}

// Restoring in the destructor also covers an early return or an exception, and nested scopes
// unwind in the right order.
ScopedScreenSize::~ScopedScreenSize() {
    Screen::width = width_;
    Screen::height = height_;
}

}  // namespace parapet::test
