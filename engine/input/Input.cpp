/*
 * Turns queued pointer, touch and key events into the state the getters report for one frame. The
 * Inject calls only append to queue_; BeginFrame swaps that queue out, applies the events in order
 * and then works out the touch phases and deltas. Mouse and touch feed each other: ApplyPointer
 * derives a finger 0 touch and hands it to RouteTouch, while ApplyTouch drives the pointer through
 * ApplyPointer with fromTouch set, which keeps the two from calling each other forever. Touch
 * events that cannot be shown yet collect in carried_ and go to the head of the next frame's
 * queue.
 */
#include "engine/input/Input.h"

#include <fmt/format.h>
#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Log.h"

namespace parapet {
namespace {

// The order here fixes the index of a key in the key bitsets: letters take 0 to 25, digits 26 to
// 35, "F1" to "F12" 36 to 47, "Space" to "RightAlt" 48 to 63 and the pad buttons 64 to 76. That
// makes 77 names, so three more fit into kMaxKeys (80).
std::vector<std::string> BuildKeyNames() {
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
    for (int i = 0; i <= 9; ++i) names.push_back(fmt::format("Alpha{}", i));
    for (int i = 1; i <= 12; ++i) names.push_back(fmt::format("F{}", i));
    for (const char* n : {"Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Left", "Right", "Up",
                          "Down", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt"})
        names.emplace_back(n);
    for (const char* n : {"PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack", "PadLeftShoulder", "PadRightShoulder",
                          "PadUp", "PadDown", "PadLeft", "PadRight", "PadRightTrigger"})
        names.emplace_back(n);
    return names;
}

}  // namespace

const std::vector<std::string>& Input::KeyNames() {
    static const std::vector<std::string> names = BuildKeyNames();
    return names;
}

int Input::KeyIndex(std::string_view name) {
    // The map's keys are views into the strings of KeyNames, which live in a static vector that
    // never changes, so the views stay valid.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        const auto& names = KeyNames();
        assert(names.size() <= kMaxKeys);
        for (size_t i = 0; i < names.size(); ++i) m.emplace(names[i], static_cast<int>(i));
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return Touch{};
    return touches_[static_cast<size_t>(index)].touch;
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Mouse X") return pointer_.delta.x * AxisScaleX();
    // Pixels count downward, so the sign is turned: a drag 10 pixels up has delta.y -10 and reads
    // +1 at the default scale of 0.1 and sensitivity 1.
    if (name == "Mouse Y") return -pointer_.delta.y * AxisScaleY();
    return 0.0f;
}

bool Input::GetKey(std::string_view name) const {
    int i = KeyIndex(name);
    // The index test must come first, since -1 cast to size_t would address far outside the
    // bitset.
    return i >= 0 && keyHeld_[static_cast<size_t>(i)];
}

bool Input::GetKeyDown(std::string_view name) const {
    int i = KeyIndex(name);
    return i >= 0 && keyDown_[static_cast<size_t>(i)];
}

bool Input::GetKeyUp(std::string_view name) const {
    int i = KeyIndex(name);
    return i >= 0 && keyUp_[static_cast<size_t>(i)];
}

void Input::InjectPointer(PointerKind kind, Vec2 pixels) {
    Event e{Event::Type::Pointer};
    e.pointer = kind;
    e.position = pixels;
    queue_.push_back(e);
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 pixels) {
    Event e{Event::Type::Touch};
    e.finger = fingerId;
    e.phase = phase;
    e.position = pixels;
    queue_.push_back(e);
}

void Input::InjectKey(std::string_view name, bool down) {
    int i = KeyIndex(name);
    if (i < 0) {
        Log::Warning("Input: unknown key name \"" + std::string(name) + "\" ignored");
        return;
    }
    Event e{Event::Type::Key};
    e.key = i;
    e.down = down;
    queue_.push_back(e);
}

// The releases travel through the queue like other events, so keys still read as held until the
// next BeginFrame, which also raises their up flags.
void Input::ReleaseAll() {
    for (int i = 0; i < kMaxKeys; ++i)
        if (keyHeld_[static_cast<size_t>(i)]) {
            // Event::down defaults to false, so naming the key is enough to make this a release.
            Event e{Event::Type::Key};
            e.key = i;
            queue_.push_back(e);
        }
    // Touches derived from the mouse are skipped because the pointer's Up below ends finger 0
    // itself. When a real finger holds the pointer, its cancel lifts the pointer first and the
    // queued Up then finds nothing held.
    for (const TouchState& t : touches_)
        if (!t.fromMouse && !t.ended) InjectTouch(t.touch.fingerId, TouchPhase::Canceled, t.touch.position);
    if (pointer_.held) InjectPointer(PointerKind::Up, pointer_.position);
}

Input::TouchState* Input::FindTouch(int finger) {
    for (TouchState& t : touches_)
        if (t.touch.fingerId == finger) return &t;
    return nullptr;
}

void Input::BeginFrame(World& world) {
    // ScriptedInput compares this number with the clock to notice that Input has already run this
    // frame.
    stateFrame_ = world.clock.frameCount;
    pointer_.down = pointer_.up = false;
    pointer_.delta = Vec2(0.0f);
    keyDown_.reset();
    keyUp_.reset();

    // Touches that ended showed their last phase in the previous frame. They go before new events
    // are applied, so the same finger can begin again now.
    std::erase_if(touches_, [](const TouchState& t) { return t.ended; });
    for (TouchState& t : touches_) {
        t.frameStart = t.touch.position;
        t.began = false;
        // This finger went down and up last frame and was shown as Began; now it shows endPhase,
        // and the next frame erases it.
        if (t.endsNext) {
            t.endsNext = false;
            t.ended = true;
        }
    }

    // The three event buffers trade places instead of being freed, so a frame with input
    // allocates nothing once they have grown.
    frameEvents_.clear();
    frameEvents_.swap(queue_);
    carried_.clear();
    waitingFingers_.clear();
    for (const Event& e : frameEvents_) {
        switch (e.type) {
            case Event::Type::Pointer: ApplyPointer(e.pointer, e.position, false); break;
            case Event::Type::Touch: RouteTouch(e); break;
            case Event::Type::Key: {
                auto k = static_cast<size_t>(e.key);
                // Only a change of state raises a flag, so a repeated down while held is ignored.
                // A down and an up in one batch raise both flags and leave the key not held.
                if (e.down && !keyHeld_[k]) {
                    keyHeld_[k] = true;
                    keyDown_[k] = true;
                } else if (!e.down && keyHeld_[k]) {
                    keyHeld_[k] = false;
                    keyUp_[k] = true;
                }
                break;
            }
        }
    }
    // Carried events go before anything queued meanwhile, so each finger keeps its order.
    carried_.insert(carried_.end(), queue_.begin(), queue_.end());
    queue_.swap(carried_);

    // Phases wait until the whole batch is applied, so several moves in a frame give one Moved
    // with their summed delta, and moves that cancel out read as Stationary.
    for (TouchState& t : touches_) {
        Touch& touch = t.touch;
        if (t.began) {
            touch.phase = TouchPhase::Began;
            touch.deltaPosition = Vec2(0.0f);
            continue;
        }
        touch.deltaPosition = touch.position - t.frameStart;
        if (t.ended)
            touch.phase = t.endPhase;
        else
            touch.phase = touch.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
}

// Applies one pointer event and, if it came from the mouse, passes the matching finger 0 touch on.
// A press sets the position without adding to the delta, and a second press while held derives no
// touch.
void Input::ApplyPointer(PointerKind kind, Vec2 position, bool fromTouch) {
    Event derived{Event::Type::Touch};
    derived.finger = 0;
    derived.position = position;
    derived.fromMouse = true;
    bool derive = false;
    switch (kind) {
        case PointerKind::Down:
            if (!pointer_.held) {
                pointer_.held = pointer_.down = true;
                derived.phase = TouchPhase::Began;
                derive = true;
            }
            break;
        case PointerKind::Move:
            // Motion adds up over the frame and counts without a press too: moves from x 10 to 14
            // to 20 give a delta of 10. Only the derived touch depends on the button being held.
            pointer_.delta += position - pointer_.position;
            derived.phase = TouchPhase::Moved;
            derive = pointer_.held;
            break;
        case PointerKind::Up:
            pointer_.delta += position - pointer_.position;
            if (pointer_.held) {
                pointer_.held = false;
                pointer_.up = true;
                derived.phase = TouchPhase::Ended;
                derive = true;
            }
            break;
    }
    pointer_.position = position;
    if (derive && !fromTouch) RouteTouch(derived);
}

// Once one event of a finger has to wait, its later ones wait too, or they would overtake it.
// Down, up, down, up in a single frame shows as Began, Ended, Began, Ended over four frames.
void Input::RouteTouch(const Event& e) {
    bool waiting = std::find(waitingFingers_.begin(), waitingFingers_.end(), e.finger) != waitingFingers_.end();
    if (!waiting && ApplyTouch(e)) return;
    if (!waiting) waitingFingers_.push_back(e.finger);
    carried_.push_back(e);
}

// Returns false only when the event must wait for a later frame. Moves and lifts of a finger that
// is not down return true and are thereby dropped.
bool Input::ApplyTouch(const Event& e) {
    TouchState* t = FindTouch(e.finger);
    // A touch that already ends in this frame or the next cannot take more events now.
    if (t && (t->ended || t->endsNext)) return false;
    bool primary = !e.fromMouse && primaryFinger_ == e.finger && t;
    switch (e.phase) {
        case TouchPhase::Began:
            if (t) {  // a finger that went down twice without lifting: it just moves
                t->touch.position = e.position;
                if (primary) ApplyPointer(PointerKind::Move, e.position, true);
                return true;
            }
            {
                TouchState fresh;
                fresh.touch.fingerId = e.finger;
                fresh.touch.position = e.position;
                fresh.frameStart = e.position;
                fresh.began = true;
                fresh.fromMouse = e.fromMouse;
                touches_.push_back(fresh);
            }
            // Only a finger that begins while no other drives the pointer becomes primary; fingers
            // already down do not take over when the primary one lifts.
            if (!e.fromMouse && primaryFinger_ < 0) {
                primaryFinger_ = e.finger;
                ApplyPointer(PointerKind::Down, e.position, true);
            }
            return true;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t) return true;
            t->touch.position = e.position;
            if (primary) ApplyPointer(PointerKind::Move, e.position, true);
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t) return true;
            t->touch.position = e.position;
            t->endPhase = e.phase;
            if (t->began)
                t->endsNext = true;
            else
                t->ended = true;
            if (primary) {
                // The pointer is released at once even if the touch itself ends next frame, so a
                // quick tap reads as pointer down and up in the same frame.
                primaryFinger_ = -1;
                ApplyPointer(PointerKind::Up, e.position, true);
            }
            return true;
    }
    return true;
}

}  // namespace parapet
