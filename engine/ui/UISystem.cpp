/*
 * Finds what lies under a pointer by walking the canvases, and turns downs, moves and ups into
 * calls on the controls there. Traverse gives one order to both hit testing and drawing, so the
 * last hit visited is the topmost. PointerDown records a press with its handler; PointerMove and
 * PointerUp look it up by pointer id and do nothing without one. Controls are gathered as Refs
 * before their callbacks run, because a callback may destroy them.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace parapet {

namespace {

Image* EnabledImage(const SceneObject& o) {
    Image* i = o.GetComponent<Image>();
    return i && i->Enabled() ? i : nullptr;
}

Text* EnabledText(const SceneObject& o) {
    Text* t = o.GetComponent<Text>();
    return t && t->Enabled() ? t : nullptr;
}

// Asks Enabled() and not IsInteractable(), so a control with interactable off still becomes the
// handler and the press does not pass to a control above it.
bool HasControl(const SceneObject& o) {
    bool found = false;
    o.ForEachComponent<Selectable>([&](Selectable* s) { found = found || s->Enabled(); });
    o.ForEachComponent<EventTrigger>([&](EventTrigger* e) { found = found || e->Enabled(); });
    return found;
}

bool TakesHits(const SceneObject& o) {
    if (Image* i = EnabledImage(o); i && i->raycastTarget) return true;
    if (Text* t = EnabledText(o); t && t->raycastTarget) return true;
    return HasControl(o);
}

}  // namespace

// Visits an object, then its children with frames derived from its own. A child that is destroyed
// or inactive is skipped with its whole subtree, and this is tested when its turn comes, after its
// earlier siblings were visited. Each level leases its own list, since the parent's is still being
// walked.
template <class Visit>
void UISystem::VisitTree(SceneObject& o, const UIFrame& frame, Canvas& canvas, Visit& visit) const {
    visit(o, frame, canvas);
    // A copy of the child list, so a visitor that reparents cannot shift the loop.
    ScratchLists<SceneObject*>::Lease children(childLists_);
    children.list.assign(o.Children().begin(), o.Children().end());
    for (SceneObject* child : children.list) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        VisitTree(*child, ChildFrame(frame, *child), canvas, visit);
    }
}

template <class Visit>
void UISystem::Traverse(Visit&& visit) const {
    ScratchLists<Canvas*>::Lease roots(rootLists_);
    world_.ForEachObjectOfType<Canvas>([&](Canvas* c) {
        // A nested canvas is reached through its root's tree; listing it here as well would visit
        // it twice.
        if (RootCanvasOf(c->gameObject()) == c) roots.list.push_back(c);
    });
    // Insertion sort: stable, and it needs no buffer (there are only a few root canvases).
    for (size_t i = 1; i < roots.list.size(); ++i)
        for (size_t j = i; j > 0 && roots.list[j]->sortOrder < roots.list[j - 1]->sortOrder; --j)
            std::swap(roots.list[j], roots.list[j - 1]);
    for (Canvas* c : roots.list) VisitTree(c->gameObject(), CanvasFrame(*c), *c, visit);
}

// Lets later hits overwrite earlier ones, then climbs from the topmost element to the nearest
// object with a control. A press on a button's label gives the label as element and the button as
// handler.
UISystem::Hit UISystem::HitAt(Vec2 px) const {
    SceneObject* top = nullptr;
    Canvas* topCanvas = nullptr;
    Traverse([&](SceneObject& o, const UIFrame& frame, Canvas& canvas) {
        if (TakesHits(o) && frame.Pixels().Contains(px)) {
            top = &o;
            topCanvas = &canvas;
        }
    });
    Hit hit{top, nullptr};
    for (SceneObject* o = top; o; o = o->Parent()) {
        if (HasControl(*o)) {
            hit.handler = o;
            break;
        }
        // Tested after the control check, so the root canvas's own object can still be the handler
        // but nothing above it can.
        if (o == &topCanvas->gameObject()) break;
    }
    return hit;
}

SceneObject* UISystem::Raycast(Vec2 px) const { return HitAt(px).element; }

bool UISystem::PressReaches(const SceneObject& object, Vec2 px) const {
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return false;
    Hit hit = HitAt(px);
    auto atOrAbove = [](const SceneObject* below, const SceneObject& above) {
        for (const SceneObject* o = below; o; o = o->Parent())
            if (o == &above) return true;
        return false;
    };
    if (!hit.element || !atOrAbove(hit.element, object)) return false;
    // The climb starts at the object here, so the handler must be the object or an ancestor. A
    // button inside a panel is no ancestor of the panel, which gives false for the panel.
    return !hit.handler || atOrAbove(&object, *hit.handler);
}

std::optional<UIPlacement> UISystem::PlacementOf(const SceneObject& object) const {
    if (!object.GetComponent<RectTransform>() && !RootCanvasOf(object)) return std::nullopt;
    UIPlacement placement;
    placement.rect = FrameOf(object).Pixels();
    placement.reachable = PressReaches(object, placement.rect.Center());
    return placement;
}

bool UISystem::IsPointerOverUI(Vec2 px) const { return HitAt(px).element != nullptr; }

// The result points into presses_, so a push_back or erase there can invalidate it.
UISystem::Press* UISystem::FindPress(int pointerId) {
    for (Press& p : presses_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

const UISystem::Press* UISystem::FindPress(int pointerId) const {
    return const_cast<UISystem*>(this)->FindPress(pointerId);
}

bool UISystem::PressStartedOverUI(int pointerId) const {
    const Press* press = FindPress(pointerId);
    return press && press->overUI;
}

void UISystem::PointerDown(Vec2 px, int pointerId) {
    // A down without the up of the last press (a lost release) lets go of that control first.
    if (Press* old = FindPress(pointerId))
        if (SceneObject* handler = old->handler.Get())
            handler->ForEachComponent<Selectable>([](Selectable* s) { s->pressed_ = false; });
    Hit hit = HitAt(px);
    // Recorded even when nothing was hit or no control takes the press: a plain panel has overUI
    // set and no handler, which PressStartedOverUI still has to report.
    Press press{pointerId, hit.handler, hit.element != nullptr};
    if (Press* old = FindPress(pointerId))
        *old = press;
    else
        presses_.push_back(press);
    if (!hit.handler) return;
    ScratchLists<Ref<Selectable>>::Lease controls(controlLists_);
    hit.handler->ForEachComponent<Selectable>([&](Selectable* s) { controls.list.emplace_back(s); });
    ScratchLists<Ref<EventTrigger>>::Lease triggers(triggerLists_);
    hit.handler->ForEachComponent<EventTrigger>([&](EventTrigger* e) { triggers.list.emplace_back(e); });
    for (auto& ref : controls.list) {
        Selectable* s = ref.Get();
        // Asked at each control's turn, as the handler of an earlier one may have destroyed or
        // disabled it.
        if (!s || !s->IsInteractable()) continue;
        s->pressed_ = true;
        s->PointerDownAt(px);
    }
    for (auto& ref : triggers.list)
        if (EventTrigger* e = ref.Get(); e && e->IsActiveAndEnabled()) e->pointerDown.Invoke();
}

void UISystem::PointerMove(Vec2 px, int pointerId) {
    Press* press = FindPress(pointerId);
    SceneObject* handler = press ? press->handler.Get() : nullptr;
    if (!handler) return;
    // Listed first: a control's move handler may add or remove components.
    ScratchLists<Ref<Selectable>>::Lease pressed(controlLists_);
    handler->ForEachComponent<Selectable>([&](Selectable* s) {
        if (s->pressed_) pressed.list.emplace_back(s);
    });
    for (auto& ref : pressed.list)
        if (Selectable* s = ref.Get(); s && s->IsInteractable()) s->PointerMoveTo(px);
}

void UISystem::PointerUp(Vec2 px, int pointerId) {
    Press* press = FindPress(pointerId);
    if (!press) return;
    // Copied out because the erase below invalidates `press`. The record goes before any callback
    // runs, so handlers already see this pointer as released.
    Ref<SceneObject> handlerRef = press->handler;
    presses_.erase(presses_.begin() + (press - presses_.data()));
    SceneObject* handler = handlerRef.Get();
    if (!handler) return;
    // Decided before the callbacks, so a pointer-up handler that moves or hides the control does
    // not change whether this counts as a click.
    bool over = HitAt(px).handler == handler;
    ScratchLists<Ref<Selectable>>::Lease pressed(controlLists_);
    handler->ForEachComponent<Selectable>([&](Selectable* s) {
        if (s->pressed_) pressed.list.emplace_back(s);
        // Cleared for every Selectable here, even when the pointer has slid off; the list
        // remembers which ones may be clicked.
        s->pressed_ = false;
    });
    ScratchLists<Ref<EventTrigger>>::Lease triggers(triggerLists_);
    handler->ForEachComponent<EventTrigger>([&](EventTrigger* e) { triggers.list.emplace_back(e); });
    // The release comes before the click, as a pointer-up handler expects.
    for (auto& ref : triggers.list)
        if (EventTrigger* e = ref.Get(); e && e->IsActiveAndEnabled()) e->pointerUp.Invoke();
    if (!over) return;
    for (auto& ref : pressed.list)
        if (Selectable* s = ref.Get(); s && s->IsInteractable()) s->Submit();
}

// Calls Submit directly, with no pointer press, so pressed_ stays as it is. The walk does not stop
// at the first match: later matches replace earlier ones, which leaves the topmost.
bool UISystem::ClickButton(const std::string& objectName) {
    Ref<Selectable> chosen;
    Traverse([&](SceneObject& o, const UIFrame&, Canvas&) {
        if (o.name != objectName) return;
        for (auto* s : o.GetComponents<Selectable>())
            if ((dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s)) && s->IsInteractable()) chosen = s;
    });
    // Falls back to controls that the canvas walk did not reach, such as one with no canvas above
    // it.
    if (!chosen) {
        for (Selectable* s : world_.FindObjectsOfType<Selectable>())
            if (s->gameObject().name == objectName && (dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s)) &&
                s->IsInteractable())
                chosen = s;
    }
    if (chosen) {
        chosen->Submit();
        return true;
    }
    // A hold-to-act control: pressed and let go at once.
    for (EventTrigger* e : world_.FindObjectsOfType<EventTrigger>())
        if (e->gameObject().name == objectName && e->IsActiveAndEnabled()) {
            // Held as a Ref because the pointerDown handlers may destroy the trigger before its
            // pointerUp is due.
            Ref<EventTrigger> trigger(e);
            e->pointerDown.Invoke();
            if (trigger) trigger->pointerUp.Invoke();
            return true;
        }
    return false;
}

std::vector<UIElement> UISystem::UIElementsInDrawOrder() {
    // Needed because minValue and maxValue are plain fields: changing them does not update the
    // fill by itself.
    for (Slider* s : world_.FindObjectsOfType<Slider>()) s->Refresh();
    std::vector<UIElement> out;
    std::vector<std::pair<const Image*, Color>> tints;
    Traverse([&](SceneObject& o, const UIFrame& frame, Canvas& canvas) {
        // Tints are collected during the walk. Parents come before children, so a control's tint
        // is already listed when its own image or one beneath it is reached.
        for (auto* s : o.GetComponents<Selectable>())
            if (s->Enabled())
                if (Image* g = s->TargetGraphic()) tints.emplace_back(g, s->Tint());
        Image* image = EnabledImage(o);
        Text* text = EnabledText(o);
        if (!image && !text) return;
        UIElement e;
        e.object = &o;
        e.canvas = &canvas;
        e.rect = frame.Pixels();
        e.scale = frame.scale;
        e.image = image;
        e.text = text;
        if (image) {
            // Tints of several controls on one image multiply: two of 0.78 give about 0.61. When
            // the object also has a text, e.color holds the image's colour and the painter takes
            // the text's colour from the Text itself.
            e.color = image->color;
            for (auto& [g, tint] : tints)
                if (g == image) e.color *= tint;
        } else {
            e.color = text->color;
        }
        out.push_back(e);
    });
    return out;
}

}  // namespace parapet
