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

bool HasControl(const SceneObject& o) {
    for (auto* s : o.GetComponents<Selectable>())
        if (s->Enabled()) return true;
    for (auto* e : o.GetComponents<EventTrigger>())
        if (e->Enabled()) return true;
    return false;
}

bool TakesHits(const SceneObject& o) {
    if (Image* i = EnabledImage(o); i && i->raycastTarget) return true;
    if (Text* t = EnabledText(o); t && t->raycastTarget) return true;
    return HasControl(o);
}

void VisitTree(SceneObject& o, const UIFrame& frame, Canvas& canvas,
               const std::function<void(SceneObject&, const UIFrame&, Canvas&)>& visit) {
    visit(o, frame, canvas);
    // A copy of the child list, so a visitor that reparents cannot shift the loop.
    std::vector<SceneObject*> children = o.Children();
    for (SceneObject* child : children) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        VisitTree(*child, ChildFrame(frame, *child), canvas, visit);
    }
}

}  // namespace

void UISystem::Traverse(const Visitor& visit) const {
    std::vector<Canvas*> roots;
    for (Canvas* c : world_.FindObjectsOfType<Canvas>())
        if (RootCanvasOf(c->gameObject()) == c) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : roots) VisitTree(c->gameObject(), CanvasFrame(*c), *c, visit);
}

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

bool UISystem::PressStartedOverUI(int pointerId) const {
    auto it = presses_.find(pointerId);
    return it != presses_.end() && it->second.overUI;
}

void UISystem::PointerDown(Vec2 px, int pointerId) {
    // A down without the up of the last press (a lost release) lets go of that control first.
    if (auto old = presses_.find(pointerId); old != presses_.end())
        if (SceneObject* handler = old->second.handler.Get())
            for (auto* s : handler->GetComponents<Selectable>()) s->pressed_ = false;
    Hit hit = HitAt(px);
    presses_[pointerId] = Press{hit.handler, hit.element != nullptr};
    if (!hit.handler) return;
    std::vector<Ref<Selectable>> controls;
    for (auto* s : hit.handler->GetComponents<Selectable>()) controls.emplace_back(s);
    std::vector<Ref<EventTrigger>> triggers;
    for (auto* e : hit.handler->GetComponents<EventTrigger>()) triggers.emplace_back(e);
    for (auto& ref : controls) {
        Selectable* s = ref.Get();
        if (!s || !s->IsInteractable()) continue;
        s->pressed_ = true;
        s->PointerDownAt(px);
    }
    for (auto& ref : triggers)
        if (EventTrigger* e = ref.Get(); e && e->IsActiveAndEnabled()) e->pointerDown.Invoke();
}

void UISystem::PointerMove(Vec2 px, int pointerId) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    SceneObject* handler = it->second.handler.Get();
    if (!handler) return;
    for (auto* s : handler->GetComponents<Selectable>())
        if (s->pressed_ && s->IsInteractable()) s->PointerMoveTo(px);
}

void UISystem::PointerUp(Vec2 px, int pointerId) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Ref<SceneObject> handlerRef = it->second.handler;
    presses_.erase(it);
    SceneObject* handler = handlerRef.Get();
    if (!handler) return;
    bool over = HitAt(px).handler == handler;
    std::vector<Ref<Selectable>> pressed;
    for (auto* s : handler->GetComponents<Selectable>()) {
        if (s->pressed_) pressed.emplace_back(s);
        s->pressed_ = false;
    }
    std::vector<Ref<EventTrigger>> triggers;
    for (auto* e : handler->GetComponents<EventTrigger>()) triggers.emplace_back(e);
    // The release comes before the click, as a pointer-up handler expects.
    for (auto& ref : triggers)
        if (EventTrigger* e = ref.Get(); e && e->IsActiveAndEnabled()) e->pointerUp.Invoke();
    if (!over) return;
    for (auto& ref : pressed)
        if (Selectable* s = ref.Get(); s && s->IsInteractable()) s->Submit();
}

bool UISystem::ClickButton(const std::string& objectName) {
    Ref<Selectable> chosen;
    Traverse([&](SceneObject& o, const UIFrame&, Canvas&) {
        if (o.name != objectName) return;
        for (auto* s : o.GetComponents<Selectable>())
            if ((dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s)) && s->IsInteractable()) chosen = s;
    });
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
            Ref<EventTrigger> trigger(e);
            e->pointerDown.Invoke();
            if (trigger) trigger->pointerUp.Invoke();
            return true;
        }
    return false;
}

std::vector<UIElement> UISystem::UIElementsInDrawOrder() {
    for (Slider* s : world_.FindObjectsOfType<Slider>()) s->Refresh();
    std::vector<UIElement> out;
    std::vector<std::pair<const Image*, Color>> tints;
    Traverse([&](SceneObject& o, const UIFrame& frame, Canvas& canvas) {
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
