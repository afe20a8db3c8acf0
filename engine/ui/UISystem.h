#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/ScratchLists.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace parapet {

class Canvas;
class EventTrigger;
class Selectable;
class Image;
class Text;

/// One drawable UI element, for the renderer. Pointers are valid until the world next changes
/// (use them within the frame).
struct UIElement {
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;  ///< the root canvas it belongs to
    Rect rect;                 ///< screen pixels, top-left origin, y down
    Vec2 scale{1, 1};          ///< pixels per layout unit (text sizes scale by it)
    Image* image = nullptr;    ///< the enabled Image of the object, or nullptr
    Text* text = nullptr;      ///< the enabled Text of the object, or nullptr
    Color color{1, 1, 1, 1};   ///< the image's colour times its control's tint (or the text's colour)
};

/// Where a UI object lies on screen and whether a player's press there reaches it.
struct UIPlacement {
    Rect rect;               ///< laid out at the current screen size, in pixels, y down
    bool reachable = false;  ///< a press at the rectangle's centre lands on the object
};

/// The UI's pointer handling and draw order. Pointer events come in through PointerDown,
/// PointerMove and PointerUp (pixels, y down) from whoever reads the input, and their handlers
/// run inside those calls; the system takes no frame phase of its own.
///
/// Draw order: canvases by sortOrder (ties in creation order), and inside a canvas the
/// hierarchy depth first, a parent before its children. What is drawn later is on top and is
/// hit first. An element takes part in hits when it has an enabled Image or Text with
/// raycastTarget, or an enabled control (Button, Toggle, Slider, EventTrigger); the press goes to
/// the nearest object at or above the hit element that carries a control, so a button's label
/// passes it to the button, and a plain panel image blocks what lies below.
///
/// A press and release over the same interactable control clicks it (a button calls onClick, a
/// toggle flips). An EventTrigger hears the down and the matching up wherever the pointer is.
class UISystem : public WorldSystem {
public:
    explicit UISystem(World& world) : world_(world) { presses_.reserve(4); }

    void PointerDown(Vec2 px, int pointerId = 0);
    void PointerMove(Vec2 px, int pointerId = 0);
    void PointerUp(Vec2 px, int pointerId = 0);

    /// Whether a point lies on any element that takes part in hits (so the game does not aim).
    bool IsPointerOverUI(Vec2 px) const;
    /// Whether the pointer now held down went down over the UI; false when it is not held.
    bool PressStartedOverUI(int pointerId = 0) const;
    /// The topmost element hit at a point, or nullptr.
    SceneObject* Raycast(Vec2 px) const;
    /// Whether a press at a point lands on `object`, by the same hit testing as the mouse: the
    /// topmost element there is the object or lies under it, and the control that takes the
    /// press is the object's own or one above it (so a button and its label both count, and a
    /// panel does not when a button inside it takes the press). False for an inactive object.
    bool PressReaches(const SceneObject& object, Vec2 px) const;
    /// The object's laid-out rectangle and whether a press at its centre reaches it; nullopt
    /// for an object that is not UI (no RectTransform and no canvas at or above it).
    std::optional<UIPlacement> PlacementOf(const SceneObject& object) const;

    /// Clicks the topmost active, interactable Button or Toggle whose object has this name (for
    /// scripts and tests; nothing needs to be on top of it). False when there is none.
    bool ClickButton(const std::string& objectName);

    /// Every drawable element (an enabled Image or Text) in draw order, back to front. Brings
    /// slider fills up to date first.
    std::vector<UIElement> UIElementsInDrawOrder();

private:
    struct Hit {
        SceneObject* element = nullptr;
        SceneObject* handler = nullptr;
    };
    struct Press {
        int pointerId = 0;
        Ref<SceneObject> handler;
        bool overUI = false;
    };
    /// Calls `visit(object, frame, canvas)` for every active UI object, canvases by sort order,
    /// parents before children.
    template <class Visit>
    void Traverse(Visit&& visit) const;
    template <class Visit>
    void VisitTree(SceneObject& o, const UIFrame& frame, Canvas& canvas, Visit& visit) const;
    Hit HitAt(Vec2 px) const;
    Press* FindPress(int pointerId);
    const Press* FindPress(int pointerId) const;

    World& world_;
    std::vector<Press> presses_;  ///< one a pointer held down; a few at most
    mutable ScratchLists<SceneObject*> childLists_;
    mutable ScratchLists<Canvas*> rootLists_;
    ScratchLists<Ref<Selectable>> controlLists_;
    ScratchLists<Ref<EventTrigger>> triggerLists_;
};

}  // namespace parapet
