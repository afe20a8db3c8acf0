#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/MathTypes.h"

namespace parapet {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class PointerKind { Down, Move, Up };

/// One finger on the screen this frame. Positions are pixels from the top-left corner, y down.
struct Touch {
    int fingerId = -1;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};  ///< pixels moved since the last frame; zero in the frame it began
    TouchPhase phase = TouchPhase::Began;
};

/// The frame's input state: touches, the primary pointer, the mouse axes and keys. Runs in
/// BeginFrame: it takes the events queued since the last frame (by the window's event source or
/// by ScriptedInput, which must be added before it) and computes this frame's state, which then
/// holds for the whole frame.
///
/// The two pointer kinds stand in for each other, so the game can read either: a mouse press is
/// also touch fingerId 0 (Began, Moved or Stationary while held, Ended on release), and the first
/// finger down on a touch screen drives the primary pointer (press, moves, release). A touch
/// device only sends touches and a mouse only mouse events; feeding both at once is not supported.
///
/// Frame rules:
/// - A press and release of a button or key within one frame reads as both pressed and released
///   this frame (not held).
/// - A touch shows every phase for at least one frame: a finger that goes down and up within one
///   frame is Began this frame and Ended the next; events for that finger that cannot be shown
///   yet wait for the following frame, in order.
/// - A pointer press that lands somewhere else (a touch or a script jumping the pointer) moves it
///   without counting as motion: only moves and the release add to the frame's delta.
class Input : public WorldSystem {
public:
    /// "Mouse X" / "Mouse Y" per pixel of pointer motion, as a desktop engine scales its mouse axes.
    static constexpr float kDefaultMouseAxisScale = 0.1f;
    float mouseAxisScale = kDefaultMouseAxisScale;
    /// The player's mouse sensitivity on each axis (1 = as shipped), and whether "Mouse Y" is
    /// turned over (a drag down then reads as a move up).
    float sensitivityX = 1;
    float sensitivityY = 1;
    bool invertY = false;
    /// What GetAxis multiplies a pixel of motion by: "Mouse X" per pixel to the right, "Mouse Y"
    /// per pixel UP the screen (negative with invertY).
    float AxisScaleX() const { return mouseAxisScale * Sensitivity().x; }
    float AxisScaleY() const { return mouseAxisScale * Sensitivity().y; }
    /// The player's sensitivity with the invert as a sign: what a finger's motion is scaled by too.
    Vec2 Sensitivity() const { return {sensitivityX, sensitivityY * (invertY ? -1.0f : 1.0f)}; }

    void BeginFrame(World& world) override;

    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch i in the order the fingers went down; a Touch with fingerId -1 when i is out of range.
    Touch GetTouch(int index) const;

    /// Only the primary button (0) exists; other buttons read as not pressed.
    bool GetMouseButton(int button) const { return button == 0 && pointer_.held; }
    bool GetMouseButtonDown(int button) const { return button == 0 && pointer_.down; }
    bool GetMouseButtonUp(int button) const { return button == 0 && pointer_.up; }
    /// The primary pointer in pixels, top-left origin, y down.
    Vec2 MousePosition() const { return pointer_.position; }
    /// The primary pointer's motion this frame in pixels, y down.
    Vec2 MouseDelta() const { return pointer_.delta; }
    /// "Mouse X": pointer motion this frame × AxisScaleX(), positive to the right. "Mouse Y": the
    /// upward motion × AxisScaleY(). Any other name reads 0.
    float GetAxis(std::string_view name) const;

    /// Keys by name, case-sensitive (see KeyNames). Unknown names read as not pressed.
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;

    /// Event sources. Events queue up and take effect at the next BeginFrame, in order.
    void InjectPointer(PointerKind kind, Vec2 pixels);
    void InjectTouch(int fingerId, TouchPhase phase, Vec2 pixels);
    /// An unknown key name is ignored with a warning.
    void InjectKey(std::string_view name, bool down);
    /// Queues the release of everything held (keys, the pointer; touches are Canceled), for a
    /// window that loses focus.
    void ReleaseAll();

    /// Every key name: "A" to "Z", "Alpha0" to "Alpha9", "F1" to "F12", "Space", "Return",
    /// "Escape", "Tab", "Backspace", "Delete", "Left", "Right", "Up", "Down", "LeftShift",
    /// "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", and the game controller's
    /// buttons as keys: "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack", "PadLeftShoulder",
    /// "PadRightShoulder", "PadUp", "PadDown", "PadLeft", "PadRight", "PadRightTrigger".
    static const std::vector<std::string>& KeyNames();
    static bool IsKeyName(std::string_view name) { return KeyIndex(name) >= 0; }

    /// The frame number whose state this is (0 before the first frame).
    long StateFrame() const { return stateFrame_; }

private:
    static constexpr int kMaxKeys = 80;
    static int KeyIndex(std::string_view name);

    struct Event {
        enum class Type { Pointer, Touch, Key } type;
        PointerKind pointer = PointerKind::Move;
        int finger = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position{0.0f};
        int key = -1;
        bool down = false;
        bool fromMouse = false;  // a touch made up from the mouse
    };
    struct PointerState {
        bool held = false, down = false, up = false;
        Vec2 position{0.0f}, delta{0.0f};
    };
    struct TouchState {
        Touch touch;
        Vec2 frameStart{0.0f};
        bool began = false;       // went down this frame
        bool ended = false;       // ends this frame, with endPhase
        bool endsNext = false;    // went down and up this frame: shown Began now, endPhase next frame
        TouchPhase endPhase = TouchPhase::Ended;
        bool fromMouse = false;
    };

    void ApplyPointer(PointerKind kind, Vec2 position, bool fromTouch);
    void RouteTouch(const Event& e);
    bool ApplyTouch(const Event& e);
    TouchState* FindTouch(int finger);

    std::vector<Event> queue_;
    std::vector<Event> frameEvents_;  // the events BeginFrame is applying
    std::vector<Event> carried_;      // touch events that wait for the next frame
    std::vector<int> waitingFingers_;  // fingers with carried events this frame
    PointerState pointer_;
    std::vector<TouchState> touches_;
    int primaryFinger_ = -1;
    std::bitset<kMaxKeys> keyHeld_, keyDown_, keyUp_;
    long stateFrame_ = 0;
};

}  // namespace parapet
