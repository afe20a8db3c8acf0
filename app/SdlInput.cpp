/*
 * Translates SDL mouse, touch, key and controller events into calls on the engine's Input. For
 * controllers, GamepadInput::Feed records stick and trigger state as events arrive, and Update
 * turns a held stick into pointer moves once a frame. VirtualGamepad sets the state of an SDL
 * virtual joystick and pumps the resulting events through its own GamepadInput, so scripted
 * presses take the same path as real ones. MenuFocus works one step later: it reads the pad keys
 * back from Input and clicks buttons through the UISystem.
 */
#include "app/SdlInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include "app/DragAim.h"
#include "engine/core/Screen.h"
#include "game/battle/CameraController.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace parapet {

// SDL numbers the letters, the digits and F1 to F12 consecutively, so the offset from the first of
// each run gives the name: SDLK_F11 - SDLK_F1 + 1 = 11 makes "F11".
std::string KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return fmt::format("Alpha{}", key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return fmt::format("F{}", key - SDLK_F1 + 1);
    switch (key) {
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN: return "Return";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_DELETE: return "Delete";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        case SDLK_LALT: return "LeftAlt";
        case SDLK_RALT: return "RightAlt";
        default: return "";
    }
}

bool FeedSdlEvent(Input& input, const SDL_Event& event, int windowWidth, int windowHeight) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            input.InjectPointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerKind::Down : PointerKind::Up,
                                Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.InjectPointer(PointerKind::Move, Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            Vec2 at(event.tfinger.x * static_cast<float>(windowWidth), event.tfinger.y * static_cast<float>(windowHeight));
            // SDL's finger ids are 64 bits wide; keeping the low 31 bits gives a non-negative int
            // that stays the same from Began to Ended.
            input.InjectTouch(static_cast<int>(event.tfinger.fingerId & 0x7fffffff), phase, at);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is reported as handled but not injected, so a held key gives one press
            // and one release.
            if (event.key.repeat) return true;
            std::string name = KeyName(event.key.keysym.sym);
            if (name.empty()) return false;
            input.InjectKey(name, event.type == SDL_KEYDOWN);
            return true;
        }
        default: return false;
    }
}

namespace {

const char* PadKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "PadA";
        case SDL_CONTROLLER_BUTTON_B: return "PadB";
        case SDL_CONTROLLER_BUTTON_X: return "PadX";
        case SDL_CONTROLLER_BUTTON_Y: return "PadY";
        case SDL_CONTROLLER_BUTTON_START: return "PadStart";
        case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PadLeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "PadRightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "PadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "PadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "PadRight";
        default: return nullptr;
    }
}

// Readings inside the dead zone become exactly 0, which Update relies on to detect a centred
// stick. The rest is not rescaled: raw 5000 is about 0.15 and gives 0, while raw 16384 gives about
// 0.5. The clamp is for raw -32768, which divides to slightly below -1.
float AxisValue(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    return std::abs(v) < GamepadInput::kDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

GamepadInput::~GamepadInput() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

void GamepadInput::OpenAll() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

// A device index is just a place in SDL's current list, while an instance id stays with the pad as
// long as it is plugged in. Comparing ids keeps a pad from being opened twice when both OpenAll
// and a device-added event ask for it.
void GamepadInput::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

bool GamepadInput::Feed(Input& input, const SDL_Event& event, int windowWidth, int windowHeight) {
    switch (event.type) {
        // SDL fills cdevice.which with a device index when a pad is added but with an instance id
        // when one is removed, so the two cases must not share a lookup.
        case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The predicate closes the matching handle as it is erased, so controllers_ holds open
            // handles and the destructor closes each of them once.
            std::erase_if(controllers_, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != event.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            // A pad pulled out mid-shot lets go of the trigger.
            if (controllers_.empty() && triggerHeld_) {
                triggerHeld_ = false;
                input.InjectKey("PadRightTrigger", false);
                input.InjectPointer(PointerKind::Up, pointer_);
            }
            // The stick state is shared between the controllers, so removing one centres it;
            // another pad sets it again with its next axis event.
            stickX_ = stickY_ = 0;
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* key = PadKey(event.cbutton.button);
            // A button without a key name is still a controller event, so it counts as handled.
            if (!key) return true;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            input.InjectKey(key, down);
            if (down && pressControl) {
                if (event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) pressControl("Grenade_Btn");
                if (event.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) pressControl("RPG_Btn");
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const float v = AxisValue(event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) stickX_ = v;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) stickY_ = v;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                // A little travel presses, and it lets go only near the top, so a resting finger
                // does not flicker between the two.
                const bool held = triggerHeld_ ? v > 0.2f : v > 0.5f;
                // Acting on changes alone gives one Down and one Up per pull. Readings of 0.55,
                // 0.3 and 0.15 press at the first, stay held at the second and release at the
                // third.
                if (held != triggerHeld_) {
                    triggerHeld_ = held;
                    input.InjectKey("PadRightTrigger", held);
                    // Each pull starts its drag from the middle of the window; the release is sent
                    // wherever the stick has moved the pointer by then.
                    if (held) pointer_ = Vec2(static_cast<float>(windowWidth) * 0.5f, static_cast<float>(windowHeight) * 0.5f);
                    input.InjectPointer(held ? PointerKind::Down : PointerKind::Up, pointer_);
                }
            }
            return true;
        }
        default: return false;
    }
}

void GamepadInput::Update(Input& input, double seconds, int windowWidth, int windowHeight, bool onTarget) {
    // The stick has no effect unless the trigger is held, because its moves are meant as the drag
    // of that press.
    if (!triggerHeld_ || (stickX_ == 0 && stickY_ == 0)) return;
    // Scaling by height and frame time keeps the feel the same across windows and frame rates. At
    // 720 pixels high and 1/60 s, a full push moves 900 * 720 / 1080 / 60 = 10 pixels, or 4.5 with
    // the assist.
    float speed = kStickSpeed * static_cast<float>(windowHeight) / 1080.0f * static_cast<float>(seconds);
    if (onTarget) speed *= kAssistFactor;
    // The pointer stops at the window's edge pixels, so a long push cannot carry the press
    // outside.
    pointer_.x = std::clamp(pointer_.x + stickX_ * speed, 0.0f, static_cast<float>(windowWidth - 1));
    pointer_.y = std::clamp(pointer_.y + stickY_ * speed, 0.0f, static_cast<float>(windowHeight - 1));
    input.InjectPointer(PointerKind::Move, pointer_);
}

bool GamepadInput::Rumble(int ms, float amplitude) {
    // Amplitude is clamped before scaling because the cast to 16 bits could not hold a larger
    // value; 0.5 gives 32767. Both motors get the same strength.
    auto strength = static_cast<Uint16>(std::clamp(amplitude, 0.0f, 1.0f) * 0xFFFF);
    bool taken = false;
    // SDL returns 0 on success. The |= does not short-circuit, so the pads after the first success
    // are still asked to rumble.
    for (SDL_GameController* c : controllers_)
        taken |= SDL_GameControllerRumble(c, strength, strength, static_cast<Uint32>(ms)) == 0;
    return taken;
}

namespace {

// Maps a script's lower-case button name to SDL's index. The match is exact, and an unknown name
// gives -1, which Handle ignores.
int ButtonIndex(const std::string& name) {
    static const std::pair<const char*, int> names[] = {
        {"a", SDL_CONTROLLER_BUTTON_A}, {"b", SDL_CONTROLLER_BUTTON_B}, {"x", SDL_CONTROLLER_BUTTON_X},
        {"y", SDL_CONTROLLER_BUTTON_Y}, {"start", SDL_CONTROLLER_BUTTON_START}, {"back", SDL_CONTROLLER_BUTTON_BACK},
        {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {"up", SDL_CONTROLLER_BUTTON_DPAD_UP}, {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
    for (const auto& [n, i] : names)
        if (name == n) return i;
    return -1;
}

int AxisIndex(const std::string& name) {
    static const std::pair<const char*, int> names[] = {
        {"leftx", SDL_CONTROLLER_AXIS_LEFTX}, {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
        {"rightx", SDL_CONTROLLER_AXIS_RIGHTX}, {"righty", SDL_CONTROLLER_AXIS_RIGHTY},
        {"lefttrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT}};
    for (const auto& [n, i] : names)
        if (name == n) return i;
    return -1;
}

}  // namespace

VirtualGamepad::~VirtualGamepad() {
    Detach();
    // SDL counts subsystem starts, so this balances the one successful start recorded in sdl_.
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Attaching twice is harmless to the state: the second call finds the open joystick and succeeds.
// The subsystem starts on the first attach and stays up across detaches.
bool VirtualGamepad::Attach(std::string& error) {
    if (joystick_) return true;
    if (!sdl_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            error = std::string("cannot start SDL's game controllers: ") + SDL_GetError();
            return false;
        }
        sdl_ = true;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Sizing the pad by SDL's own controller enums lets the indices from ButtonIndex and AxisIndex
    // be used directly on the virtual joystick.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Parapet virtual gamepad";
    // Returning 0 tells SDL that the rumble worked, so GamepadInput::Rumble can report true in a
    // scripted run.
    desc.Rumble = [](void*, Uint16, Uint16) { return 0; };  // a pad with motors
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0 || !(joystick_ = SDL_JoystickOpen(index))) {
        error = std::string("cannot make a virtual gamepad: ") + SDL_GetError();
        return false;
    }
    // Triggers rest at the bottom of their travel.
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    return true;
}

// The instance id has to be read before the handle is closed. Detaching takes a device index, so
// the id is then looked up in SDL's current list.
void VirtualGamepad::Detach() {
    if (!joystick_) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id && SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
}

void VirtualGamepad::SetAxis(int axis, float value) {
    if (!joystick_) return;
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A virtual trigger spans the whole raw range: -32768 at rest, 32767 pressed fully.
    const float raw = trigger ? -32768.0f + std::clamp(value, 0.0f, 1.0f) * 65535.0f
                              : std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    // Half a trigger pull is -32768 + 32767.5 = -0.5, which rounds to -1, near the middle of the
    // raw range; half a stick push is 16383.5, which rounds to 16384.
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(std::lround(raw)));
}

// SDL_JoystickUpdate turns the virtual state set so far into events, and the loop then drains the
// whole SDL queue. Events that GamepadInput does not handle are dropped here, as is everything
// when the world has no Input.
void VirtualGamepad::Pump(World& world) {
    Input* input = world.GetSystem<Input>();
    SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (input) pad_.Feed(*input, event, Screen::width, Screen::height);
}

// The entry must already hold the fields its kind needs, with the right types, since they are read
// without a check. The pump at the end delivers the line's events before returning; for "attach"
// that includes the device-added event that makes pad_ open the new controller.
bool VirtualGamepad::Handle(World& world, const nlohmann::json& entry, std::string& error) {
    const std::string what = entry["pad"].get<std::string>();
    if (what == "attach") {
        if (!Attach(error)) return false;
    } else if (what == "detach") {
        Detach();
    } else if (what == "button") {
        const int button = ButtonIndex(entry["button"].get<std::string>());
        const std::string action = entry["action"].get<std::string>();
        if (joystick_ && button >= 0) {
            // An action other than "release" presses the button; "tap" also queues it for release
            // at the next BeforeFrame.
            SDL_JoystickSetVirtualButton(joystick_, button, action == "release" ? SDL_RELEASED : SDL_PRESSED);
            if (action == "tap") releaseNextFrame_.push_back(button);
        }
    } else if (what == "axis") {
        SetAxis(AxisIndex(entry["axis"].get<std::string>()), entry["value"].get<float>());
    } else if (what == "aim") {
        aimTarget_ = entry["target"].get<std::string>();
        aimSecondsLeft_ = entry["seconds"].get<double>();
    }
    Pump(world);
    return true;
}

// The order matters: tapped buttons are released and the stick is set first, Pump turns both into
// events, and Update then moves the pointer with the new stick value in the same frame. An aim
// moves nothing unless the script also holds the right trigger.
void VirtualGamepad::BeforeFrame(World& world, double seconds, bool aimAssist) {
    if (!joystick_) return;
    for (int button : releaseNextFrame_) SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
    releaseNextFrame_.clear();
    const CameraController* cam = CameraController::instance;
    const bool onTarget = aimAssist && cam && cam->enemyTrans;
    if (!aimTarget_.empty()) {
        aimSecondsLeft_ -= seconds;
        Vec2 step{0.0f};
        SceneObject* target = world.FindIncludingInactive(aimTarget_);
        // When time is up, the target is missing or no step can be found, the step is zero. The
        // axes are still written below, so an expiring aim leaves the stick centred instead of
        // stuck at its last push.
        if (aimSecondsLeft_ <= 0 || !target || !DragAim::StepToward(world, *target, step)) step = Vec2(0.0f);
        if (aimSecondsLeft_ <= 0) aimTarget_.clear();
        // The thumb pushes as far as this frame's step needs, given how fast the stick moves the aim.
        float perFrame = GamepadInput::kStickSpeed * static_cast<float>(Screen::height) / 1080.0f *
                         static_cast<float>(seconds) * (onTarget ? GamepadInput::kAssistFactor : 1.0f);
        // At 1080 pixels high and 1/60 s a full push covers 15 pixels, so a step of 6 needs 0.4,
        // and a step of 60 asks for 4, which SetAxis cuts to 1. Steps under about 2.7 pixels fall
        // in the dead zone and move nothing. A frame of zero length would divide by zero, so it
        // centres the stick.
        SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, perFrame > 0 ? step.x / perFrame : 0);
        SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, perFrame > 0 ? step.y / perFrame : 0);
    }
    Pump(world);
    if (Input* input = world.GetSystem<Input>()) pad_.Update(*input, seconds, Screen::width, Screen::height, onTarget);
}

namespace {

constexpr const char* kFocusFrameName = "PadFocus";
constexpr float kFrameWidth = 6;

// A button and its laid-out rectangle, gathered afresh in each BeginFrame; the plain pointer is
// not kept beyond that call.
struct Candidate {
    SceneObject* object;
    Rect rect;
};

// Collects the buttons that can be used and that a press at their centre would hit, so one covered
// by a panel is left out. It asks for the placement of each interactable button, which is why
// BeginFrame calls it just on frames with a direction press.
std::vector<Candidate> ReachableButtons(World& world, UISystem& ui) {
    std::vector<Candidate> out;
    for (Button* b : world.FindObjectsOfType<Button>()) {
        if (!b->IsInteractable()) continue;
        auto placement = ui.PlacementOf(b->gameObject());
        if (placement && placement->reachable) out.push_back({&b->gameObject(), placement->rect});
    }
    return out;
}

}  // namespace

SceneObject* MenuFocus::Focused() const { return focused_.Get(); }

void MenuFocus::BeginFrame(World& world) {
    Input* input = world.GetSystem<Input>();
    UISystem* ui = world.GetSystem<UISystem>();
    if (!input || !ui) return;
    const std::pair<const char*, Vec2> directions[] = {
        {"PadUp", {0, -1}}, {"PadDown", {0, 1}}, {"PadLeft", {-1, 0}}, {"PadRight", {1, 0}}};
    bool moved = false;
    for (const auto& [key, direction] : directions) moved = moved || input->GetKeyDown(key);
    if (!moved && !focused_) {
        // Nothing to move and nothing framed: the mouse's frames cost no walk over the buttons.
        ShowFrame(world, nullptr);
        return;
    }
    std::vector<Candidate> buttons;
    if (moved) {
        buttons = ReachableButtons(world, *ui);
    } else if (auto* button = focused_->GetComponent<Button>(); button && button->IsActiveAndEnabled() &&
                                                                  button->IsInteractable()) {
        // Between moves only the framed button is looked at, to keep it or let it go.
        auto placement = ui->PlacementOf(*focused_);
        if (placement && placement->reachable) buttons.push_back({focused_.Get(), placement->rect});
    }
    // This points into the buttons vector, which therefore must not change for the rest of the
    // method.
    const Candidate* current = nullptr;
    for (const Candidate& c : buttons)
        if (c.object == focused_.Get()) current = &c;
    // A framed button that is gone, disabled or covered loses the focus here, before the moves, so
    // a direction pressed in the same frame starts afresh from the top left.
    if (!current) focused_.Reset();

    // Directions pressed in the same frame are applied one after another, each starting from the
    // button the one before it reached.
    for (const auto& [key, direction] : directions) {
        if (!input->GetKeyDown(key) || buttons.empty()) continue;
        if (!current) {
            // The first press takes the button nearest the top left.
            current = &*std::min_element(buttons.begin(), buttons.end(), [](const Candidate& a, const Candidate& b) {
                // Height counts four times as much as distance from the left: a button at (0, 100)
                // scores 100 and beats one at (300, 40), which scores 115.
                return a.rect.y + a.rect.x * 0.25f < b.rect.y + b.rect.x * 0.25f;
            });
        } else {
            // Nearest in the direction, a step off to the side counting double.
            const Candidate* best = nullptr;
            float bestScore = 0;
            for (const Candidate& c : buttons) {
                const Vec2 d = c.rect.Center() - current->rect.Center();
                const float along = glm::dot(d, direction);
                // Buttons behind, level with or no more than a pixel ahead of the current one do
                // not count as lying in that direction.
                if (c.object == current->object || along <= 1) continue;
                // The second vector is the direction turned a quarter, so its dot product measures
                // the sideways offset. Going right, a button 100 ahead scores 100 and beats one 60
                // ahead and 30 to the side, which scores 60 + 2 * 30 = 120.
                const float score = along + 2 * std::abs(glm::dot(d, Vec2(direction.y, -direction.x)));
                if (!best || score < bestScore) best = &c, bestScore = score;
            }
            // With nothing further that way the focus stays where it is; it does not wrap around.
            if (best) current = best;
        }
        focused_ = current->object;
    }
    // This comes after the moves, so a direction and A in the same frame press the newly focused
    // button. Down and up at one point make a complete click.
    if (current && input->GetKeyDown("PadA")) {
        const Vec2 at = current->rect.Center();
        constexpr int kPadPointer = 9;  // its own pointer, so the mouse's press is left alone
        ui->PointerDown(at, kPadPointer);
        ui->PointerUp(at, kPadPointer);
    }
    ShowFrame(world, focused_.Get());
}

// The frame is built on the first focus and then reused, hidden while nothing is focused. It is
// placed again on each call with a focus, so it follows a button that moves or a window that
// changes size.
void MenuFocus::ShowFrame(World& world, SceneObject* focused) {
    if (!frame_) {
        if (!focused) return;
        SceneObject* root = world.CreateObject(kFocusFrameName);
        root->keepAcrossScenes = true;
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortOrder = 1000;
        root->AddComponent<RectTransform>();
        for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
            SceneObject* bar = world.CreateObject(side, root);
            auto* rt = bar->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0, 0);
            auto* image = bar->AddComponent<Image>();
            image->color = Color{1.0f, 0.8f, 0.2f, 1};
            // The bars are drawn over the other screens, so they must not catch presses meant for
            // what lies beneath.
            image->raycastTarget = false;
        }
        frame_ = root;
    }
    SceneObject* root = frame_.Get();
    root->SetActive(focused != nullptr);
    if (!focused) return;
    auto* canvas = root->GetComponent<Canvas>();
    // One layout unit a pixel: the frame is placed in the pixels the button was laid out in.
    canvas->referenceResolution = Vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    auto placement = world.GetSystem<UISystem>()->PlacementOf(*focused);
    if (!placement) return;
    const Rect r = placement->rect;
    // The bars lie just outside the button, and the top and bottom ones also cover the corners.
    // For a button at (100, 50) sized 200 by 40, the top bar is at (94, 44) sized 212 by 6, and
    // the right bar is at (300, 50) sized 6 by 40.
    const Rect bars[] = {{r.x - kFrameWidth, r.y - kFrameWidth, r.width + 2 * kFrameWidth, kFrameWidth},
                         {r.x - kFrameWidth, r.y + r.height, r.width + 2 * kFrameWidth, kFrameWidth},
                         {r.x - kFrameWidth, r.y, kFrameWidth, r.height},
                         {r.x + r.width, r.y, kFrameWidth, r.height}};
    int i = 0;
    // Children are matched to rectangles by position, so they must stay in the order they were
    // created: top, bottom, left, right. A fifth child would read past the end of bars.
    for (SceneObject* bar : root->Children()) {
        auto* rt = bar->GetComponent<RectTransform>();
        rt->anchoredPosition = Vec2(bars[i].x, bars[i].y);
        rt->sizeDelta = Vec2(bars[i].width, bars[i].height);
        ++i;
    }
}

}  // namespace parapet
