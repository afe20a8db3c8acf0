/*
 * Injects raw pointer, touch and key events into an Input system, steps the world one frame, and
 * compares the state a game would read in that frame. Injected events are queued and take effect
 * when the next Frame runs, so each test follows the order inject, Frame, check. The larger tests
 * are tables of frames, each row holding the events to inject and the state expected after them.
 * Mouse and touch feed each other, so several tests inject one kind and read the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace parapet {
namespace {

/// A world with Input alone; tables make one per case.
struct InputRig {
    // The raw pointer is taken before the move, because the world owns the system afterwards and
    // the unique_ptr here is left empty. It stays usable as long as the world does.
    InputRig() {
        auto in = std::make_unique<Input>();
        input = in.get();
        world.AddSystem(std::move(in));
    }
    void Frame() { world.Frame(1.0 / 60.0); }

    World world;
    Input* input = nullptr;
};

// The fixture's own rig serves the tests that tell one story. The table tests leave it alone and
// build a fresh rig per case, so no held button or old position leaks into the next case.
class InputTest : public ::testing::Test, protected InputRig {};

struct PointerEvent {
    PointerKind kind;
    Vec2 at;
};
// Events are injected before the frame and the remaining members are what Input must report after
// it. "held" is the state at the end of the frame, while "down" and "up" say whether a press or a
// release happened during it, so a quick tap sets both with held false.
struct PointerFrame {
    std::vector<PointerEvent> events;
    bool held, down, up;
    Vec2 delta;
};
struct PointerCase {
    const char* name;
    std::vector<PointerFrame> frames;
};

TEST_F(InputTest, PointerFrameSemantics) {
    using K = PointerKind;
    // In the last case the moves to (10, 10) and (30, 20) give a delta of (30, 20), counted from a
    // pointer that starts at (0, 0). The press at (500, 500) then sets a new position without
    // motion, and the move to (510, 490) plus the release at (515, 490) add up to (15, -10), so a
    // release does count as motion.
    const std::vector<PointerCase> cases = {
        {"press, hold, release",
         {{{{K::Down, {100, 100}}}, true, true, false, {0, 0}},
          {{}, true, false, false, {0, 0}},
          {{{K::Up, {100, 100}}}, false, false, true, {0, 0}},
          {{}, false, false, false, {0, 0}}}},
        {"a tap within one frame is pressed and released",
         {{{{K::Down, {50, 50}}, {K::Up, {50, 50}}}, false, true, true, {0, 0}},
          {{}, false, false, false, {0, 0}}}},
        {"release and press again within one frame",
         {{{{K::Down, {50, 50}}}, true, true, false, {0, 0}},
          {{{K::Up, {50, 50}}, {K::Down, {50, 50}}}, true, true, true, {0, 0}}}},
        {"moves add up, a press elsewhere is not motion",
         {{{{K::Move, {10, 10}}, {K::Move, {30, 20}}}, false, false, false, {30, 20}},
          {{{K::Down, {500, 500}}}, true, true, false, {0, 0}},
          {{{K::Move, {510, 490}}, {K::Up, {515, 490}}}, false, false, true, {15, -10}}}},
    };
    for (const PointerCase& c : cases) {
        InputRig fresh;
        Input& in = *fresh.input;
        int frame = 0;
        for (const PointerFrame& f : c.frames) {
            for (const PointerEvent& e : f.events) in.InjectPointer(e.kind, e.at);
            fresh.Frame();
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(++frame));
            EXPECT_EQ(in.GetMouseButton(0), f.held);
            EXPECT_EQ(in.GetMouseButtonDown(0), f.down);
            EXPECT_EQ(in.GetMouseButtonUp(0), f.up);
            EXPECT_EQ(in.MouseDelta(), f.delta);
            EXPECT_FALSE(in.GetMouseButton(1));
        }
    }
}

TEST_F(InputTest, MouseAxesScaleMotionAndPointYUp) {
    // This move and its frame only fix the starting point; otherwise the next delta would be
    // measured from the origin.
    input->InjectPointer(PointerKind::Move, {100, 100});
    Frame();
    // Right by 20 pixels and up the screen by 10 (y down in pixels).
    input->InjectPointer(PointerKind::Move, {120, 90});
    Frame();
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 20 * Input::kDefaultMouseAxisScale);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse Y"), 10 * Input::kDefaultMouseAxisScale);
    EXPECT_EQ(input->MousePosition(), Vec2(120, 90));
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
    // An axis holds the motion of one frame, so a frame without events brings it back to zero.
    Frame();
    EXPECT_EQ(input->GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, SensitivityScalesEachAxisAndInvertTurnsYOver) {
    struct Case {
        float sx, sy;
        bool invert;
        float axisX, axisY;  // per pixel right and per pixel up
    };
    // In the inverted case the drag goes 20 pixels down, which is -20 upwards, and the factor -1.5
    // turns it into +30 times the default scale.
    for (const Case& c : {Case{1, 1, false, 1, 1}, Case{2, 0.5f, false, 2, 0.5f}, Case{1, 1.5f, true, 1, -1.5f}}) {
        input->sensitivityX = c.sx;
        input->sensitivityY = c.sy;
        input->invertY = c.invert;
        // The cases share one Input, so the pointer is put back to (100, 100) and that jump is
        // used up by its own frame before the measured move.
        input->InjectPointer(PointerKind::Move, {100, 100});
        Frame();
        input->InjectPointer(PointerKind::Move, {110, 120});  // right 10, down 20
        Frame();
        const float k = Input::kDefaultMouseAxisScale;
        EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 10 * k * c.axisX);
        EXPECT_FLOAT_EQ(input->GetAxis("Mouse Y"), -20 * k * c.axisY) << "a drag down reads up when inverted";
        // The sign of the inversion is part of the reported scale, not something applied
        // separately by GetAxis.
        EXPECT_FLOAT_EQ(input->AxisScaleY(), k * c.axisY);
    }
}

struct TouchEvent {
    TouchPhase phase;
    Vec2 at;
};
// Phase and delta are compared only when count is 1, so the values in rows with a count of 0 are
// fillers.
struct TouchFrame {
    std::vector<TouchEvent> events;
    int count;
    TouchPhase phase;  // of the only touch, when count is 1
    Vec2 delta;
};

// Several moves in one frame merge into one Moved with the summed delta: (100, 100) to (104, 100)
// to (110, 95) gives (10, -5). A touch shows one phase per frame, so Began and Ended from the same
// frame are spread over two, and two quick taps of one finger take four frames to play out. A
// finished touch is still counted in the frame that reports Ended or Canceled and disappears in
// the next.
TEST_F(InputTest, TouchPhasesAcrossFrames) {
    using P = TouchPhase;
    const std::vector<std::pair<const char*, std::vector<TouchFrame>>> cases = {
        {"drag",
         {{{{P::Began, {100, 100}}}, 1, P::Began, {0, 0}},
          {{{P::Moved, {104, 100}}, {P::Moved, {110, 95}}}, 1, P::Moved, {10, -5}},
          {{}, 1, P::Stationary, {0, 0}},
          {{{P::Ended, {112, 95}}}, 1, P::Ended, {2, 0}},
          {{}, 0, P::Began, {0, 0}}}},
        {"a tap within one frame shows Began, then Ended",
         {{{{P::Began, {10, 10}}, {P::Ended, {10, 10}}}, 1, P::Began, {0, 0}},
          {{}, 1, P::Ended, {0, 0}},
          {{}, 0, P::Began, {0, 0}}}},
        {"a second tap of the same finger waits for the first to end",
         {{{{P::Began, {10, 10}}, {P::Ended, {10, 10}}, {P::Began, {20, 20}}, {P::Ended, {20, 20}}},
           1, P::Began, {0, 0}},
          {{}, 1, P::Ended, {0, 0}},
          {{}, 1, P::Began, {0, 0}},
          {{}, 1, P::Ended, {0, 0}},
          {{}, 0, P::Began, {0, 0}}}},
        {"canceled", {{{{P::Began, {5, 5}}}, 1, P::Began, {0, 0}}, {{{P::Canceled, {5, 5}}}, 1, P::Canceled, {0, 0}}}},
    };
    for (const auto& [name, frames] : cases) {
        InputRig fresh;
        Input& in = *fresh.input;
        int n = 0;
        for (const TouchFrame& f : frames) {
            for (const TouchEvent& e : f.events) in.InjectTouch(7, e.phase, e.at);
            fresh.Frame();
            SCOPED_TRACE(std::string(name) + ", frame " + std::to_string(++n));
            ASSERT_EQ(in.TouchCount(), f.count);
            if (f.count == 1) {
                // The index passed to GetTouch is a position in the current list; the finger's own
                // id, here 7, comes back in the touch.
                EXPECT_EQ(in.GetTouch(0).fingerId, 7);
                EXPECT_EQ(in.GetTouch(0).phase, f.phase);
                EXPECT_EQ(in.GetTouch(0).deltaPosition, f.delta);
            }
        }
    }
}

TEST_F(InputTest, MouseEmulatesTouchZero) {
    input->InjectPointer(PointerKind::Move, {50, 50});  // hovering makes no touch
    Frame();
    EXPECT_EQ(input->TouchCount(), 0);

    // Only a pressed pointer counts as a finger. It appears with id 0 and goes through the same
    // phases as a real touch, including the one frame of Ended after the release.
    input->InjectPointer(PointerKind::Down, {200, 300});
    Frame();
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input->GetTouch(0).position, Vec2(200, 300));

    input->InjectPointer(PointerKind::Move, {210, 300});
    Frame();
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input->GetTouch(0).deltaPosition, Vec2(10, 0));
    Frame();
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Stationary);

    input->InjectPointer(PointerKind::Up, {210, 300});
    Frame();
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input->TouchCount(), 0);
}

TEST_F(InputTest, FirstFingerDrivesThePrimaryPointer) {
    input->InjectTouch(3, TouchPhase::Began, {100, 100});
    Frame();
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_EQ(input->MousePosition(), Vec2(100, 100));
    EXPECT_EQ(input->TouchCount(), 1);  // no extra touch made up from the emulated pointer

    // A second finger neither presses nor moves the pointer.
    input->InjectTouch(5, TouchPhase::Began, {600, 400});
    input->InjectTouch(5, TouchPhase::Moved, {650, 400});
    Frame();
    EXPECT_FALSE(input->GetMouseButtonDown(0));
    EXPECT_EQ(input->MousePosition(), Vec2(100, 100));
    EXPECT_EQ(input->GetTouch(1).fingerId, 5);

    // Finger 3 goes from (100, 100) to (120, 80). Pixels count downwards, so 20 fewer in y reads
    // as +20 on "Mouse Y".
    input->InjectTouch(3, TouchPhase::Moved, {120, 80});
    Frame();
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 20 * Input::kDefaultMouseAxisScale);
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse Y"), 20 * Input::kDefaultMouseAxisScale);

    // Lifting the driving finger releases the pointer even though finger 5 is still on the screen.
    input->InjectTouch(3, TouchPhase::Ended, {120, 80});
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_FALSE(input->GetMouseButton(0));
    // The finger still down does not take over the pointer.
    input->InjectTouch(5, TouchPhase::Moved, {700, 400});
    Frame();
    EXPECT_FALSE(input->GetMouseButton(0));

    // A touch tap is a pointer press and release in one frame.
    input->InjectTouch(4, TouchPhase::Began, {10, 10});
    input->InjectTouch(4, TouchPhase::Ended, {10, 10});
    Frame();
    // Finger 5 is still down here, yet the new finger 4 gets the pointer, because nothing has been
    // driving it since finger 3 was lifted.
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_FALSE(input->GetMouseButton(0));
}

TEST_F(InputTest, KeysPressHoldRelease) {
    struct Step {
        std::vector<bool> events;  // true press, false release, for "D"
        bool held, down, up;
    };
    // A key may go down and up within one frame and still report both edges. A second press
    // without a release between leaves the key held and must not report a new down edge.
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"press, hold, release",
         {{{true}, true, true, false}, {{}, true, false, false}, {{false}, false, false, true}, {{}, false, false, false}}},
        {"tap within one frame", {{{true, false}, false, true, true}, {{}, false, false, false}}},
        {"repeated press while held", {{{true}, true, true, false}, {{true}, true, false, false}}},
    };
    for (const auto& [name, steps] : cases) {
        InputRig fresh;
        Input& in = *fresh.input;
        int n = 0;
        for (const Step& s : steps) {
            for (bool press : s.events) in.InjectKey("D", press);
            fresh.Frame();
            SCOPED_TRACE(std::string(name) + ", frame " + std::to_string(++n));
            EXPECT_EQ(in.GetKey("D"), s.held);
            EXPECT_EQ(in.GetKeyDown("D"), s.down);
            EXPECT_EQ(in.GetKeyUp("D"), s.up);
            EXPECT_FALSE(in.GetKey("d"));  // names are case-sensitive
            EXPECT_FALSE(in.GetKey("N"));
        }
    }
}

TEST_F(InputTest, KeyNamesAndUnknownKeys) {
    for (const char* name : {"D", "N", "S", "Space", "Escape", "F11", "Return", "Left", "Right", "Up", "Down", "Alpha1",
                             "PadStart", "PadA", "PadB", "PadRightTrigger", "PadLeftShoulder"})
        EXPECT_TRUE(Input::IsKeyName(name)) << name;
    EXPECT_FALSE(Input::IsKeyName("space"));
    EXPECT_FALSE(Input::IsKeyName("F13"));

    std::vector<std::string> warnings;
    int id = Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    input->InjectKey("Spacebar", true);
    Frame();
    // Removed before the first ASSERT, which may leave the test early: the listener refers to the
    // local vector and must not outlive it.
    Log::RemoveListener(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Spacebar"), std::string::npos);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
    input->InjectKey("S", true);
    input->InjectTouch(2, TouchPhase::Began, {30, 30});
    Frame();
    ASSERT_TRUE(input->GetKey("S"));
    ASSERT_TRUE(input->GetMouseButton(0));
    // The effect shows as ordinary up edges in the next frame, but the touch ends as Canceled
    // rather than Ended, so a game can tell a forced release from a finger lifted by the player.
    input->ReleaseAll();
    Frame();
    EXPECT_TRUE(input->GetKeyUp("S"));
    EXPECT_FALSE(input->GetKey("S"));
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    ASSERT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, EventsTakeEffectAtTheNextFrameOnly) {
    input->InjectKey("N", true);
    EXPECT_FALSE(input->GetKey("N"));
    Frame();
    EXPECT_TRUE(input->GetKeyDown("N"));
    EXPECT_EQ(input->StateFrame(), 1);
    // An index past the end gives a touch with finger id -1 instead of failing, so a caller can
    // test the id.
    EXPECT_EQ(input->GetTouch(3).fingerId, -1);
}

}  // namespace
}  // namespace parapet
