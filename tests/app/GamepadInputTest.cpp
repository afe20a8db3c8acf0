/*
 * Feeds hand-made SDL controller events to GamepadInput and checks the mouse and key state that
 * results in Input. Feeding an event is only half a step: the tests run a frame before they look
 * at Input, since that is where the pad updates and the world advances. The rig's settings, such
 * as onTarget, therefore count from the next frame on.
 */
#include "app/SdlInput.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace parapet {
namespace {

SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event Button(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

class GamepadRig : public ::testing::Test {
protected:
    GamepadRig() {
        auto in = std::make_unique<Input>();
        // The world takes ownership two lines below, so the plain pointer is taken first; it is
        // valid only while the world lives.
        input = in.get();
        world.AddSystem(std::move(in));
        pad.pressControl = [this](const std::string& name) { pressed.push_back(name); };
    }
    void Feed(const SDL_Event& e) { EXPECT_TRUE(pad.Feed(*input, e, 1280, 720)); }
    void Frame() {
        // The pad goes before the world's frame, and a press is expected as GetMouseButtonDown
        // after this one call.
        pad.Update(*input, 1.0 / 60.0, 1280, 720, onTarget);
        world.Frame(1.0 / 60.0);
    }

    World world;
    Input* input = nullptr;
    GamepadInput pad;
    std::vector<std::string> pressed;
    bool onTarget = false;
};

TEST_F(GamepadRig, TheRightTriggerHoldsAPressMidScreenThatTheRightStickDrags) {
    Feed(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000));  // a resting finger: no press yet
    Frame();
    EXPECT_FALSE(input->GetMouseButton(0));
    Feed(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    Frame();
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_EQ(input->MousePosition(), Vec2(640, 360));
    EXPECT_TRUE(input->GetKey("PadRightTrigger"));

    Feed(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    Feed(Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32767));
    Frame();
    Frame();
    // Stick speed is scaled from a 1080-high screen: 720 / 1080 / 60 makes one frame's step
    // kStickSpeed / 90.
    const float step = GamepadInput::kStickSpeed * 720.0f / 1080.0f / 60.0f;
    EXPECT_NEAR(input->MouseDelta().x, step, 1e-3);
    EXPECT_NEAR(input->MouseDelta().y, -step, 1e-3) << "stick up moves the press up";
    onTarget = true;
    Frame();
    Frame();
    EXPECT_NEAR(input->MouseDelta().x, step * GamepadInput::kAssistFactor, 1e-3) << "the aim assist slows it";

    Feed(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 2000));  // inside the dead zone
    Feed(Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0));
    Frame();
    Frame();
    EXPECT_EQ(input->MouseDelta(), Vec2(0.0f));
    // 9000 is less than the 12000 that started no press above, yet it keeps one going: pressing
    // and releasing have different thresholds.
    Feed(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 9000));  // still held above the release point
    Frame();
    EXPECT_TRUE(input->GetMouseButton(0));
    Feed(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));
}

TEST_F(GamepadRig, ButtonsAreKeysAndTheShouldersPressTheGrenadeAndRocket) {
    Feed(Button(SDL_CONTROLLER_BUTTON_START, true));
    Feed(Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
    Feed(Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
    Frame();
    EXPECT_TRUE(input->GetKeyDown("PadStart"));
    EXPECT_TRUE(input->GetKey("PadLeftShoulder"));
    // The whole list is compared, so a repeated press or a swapped order fails too.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Grenade_Btn", "RPG_Btn"}));
    Feed(Button(SDL_CONTROLLER_BUTTON_START, false));
    Frame();
    EXPECT_TRUE(input->GetKeyUp("PadStart"));
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    // Goes to the pad directly because the rig's Feed expects every event to be accepted.
    EXPECT_FALSE(pad.Feed(*input, other, 1280, 720));
}

}  // namespace
}  // namespace parapet
