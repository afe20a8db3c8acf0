#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Input;

/// The engine's name of an SDL key ("A", "Alpha1", "Space", "F11", "Left" ...), or empty for a
/// key the game does not know.
std::string KeyName(SDL_Keycode key);

/// Feeds one SDL event into the engine's input: the left mouse button and motion as the primary
/// pointer, touch events as touches with phases (SDL reports fingers in 0..1 of the window),
/// keys by name. Mouse events that SDL synthesises from touches are skipped, so a touch is not
/// counted twice. Returns true when the event was input.
bool FeedSdlEvent(Input& input, const SDL_Event& event, int windowWidth, int windowHeight);

/// The game controllers (SDL's game-controller mapping), as a player's hands on the same controls
/// as the mouse: the buttons are the "Pad..." keys (start pauses, B goes back); the right trigger
/// held is a press at the middle of the screen, on the battlefield, which steps out into the fire
/// view, and the right stick moves that press as a drag would, so the aim turns through the
/// game's own drag handling; the shoulder buttons press the grenade and rocket controls.
/// Controllers are opened as they are plugged in and closed as they go; the rumble goes to every
/// open one.
class GamepadInput {
public:
    /// Pixels a second the pointer moves at full stick on a 1080-pixel-high window.
    static constexpr float kStickSpeed = 900.0f;
    static constexpr float kDeadZone = 0.18f;
    /// What the aim assist leaves of the stick's speed while the crosshair is on an enemy.
    static constexpr float kAssistFactor = 0.45f;

    GamepadInput() = default;
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    /// Opens every controller plugged in now.
    void OpenAll();
    /// Handles one controller event (plugging, buttons, axes); true when it was one.
    bool Feed(Input& input, const SDL_Event& event, int windowWidth, int windowHeight);
    /// Once a frame: the held right stick moves the pointer. `onTarget` slows it (aim assist).
    void Update(Input& input, double seconds, int windowWidth, int windowHeight, bool onTarget);
    /// Rumbles every open controller; true when one took it (SDL keeps a rumble going, rather than
    /// starting it again, while the same one is asked for).
    bool Rumble(int ms, float amplitude);
    int OpenCount() const { return static_cast<int>(controllers_.size()); }
    bool TriggerHeld() const { return triggerHeld_; }

    /// Presses a screen control by its object name (the shoulder buttons' grenade and rocket).
    std::function<void(const std::string&)> pressControl;

private:
    void Open(int deviceIndex);
    std::vector<SDL_GameController*> controllers_;
    float stickX_ = 0, stickY_ = 0;
    bool triggerHeld_ = false;
    Vec2 pointer_{0.0f};
};

/// The d-pad's way through the screens: up, down, left and right move a focus between the buttons
/// a press could reach now (nearest in that direction), A presses the focused one through the
/// same hit testing as the mouse, and a gold frame shows which one has the focus. The frame goes
/// when the focused button does (a screen closed, a panel covered it). Added after Input.
class MenuFocus : public WorldSystem {
public:
    void BeginFrame(World& world) override;
    /// The focused button's object, or nullptr.
    SceneObject* Focused() const;

private:
    void ShowFrame(World& world, SceneObject* focused);
    Ref<SceneObject> focused_;
    Ref<SceneObject> frame_;
};

/// A game controller made with SDL's virtual joystick for scripted runs: a script's "pad" lines
/// plug it in, press its buttons and move its sticks and triggers, and its events reach the game
/// through GamepadInput exactly as a real controller's do (plugging in included). An "aim" line
/// steers the right stick as a player's thumb would, to bring the crosshair onto an object.
class VirtualGamepad {
public:
    VirtualGamepad() = default;
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    /// Carries out one "pad" line. False, with the reason, when SDL cannot make the controller.
    bool Handle(World& world, const nlohmann::json& entry, std::string& error);
    /// Once a frame, before the world's frame: releases tapped buttons, steers an aim, and passes
    /// SDL's controller events to the game's input.
    void BeforeFrame(World& world, double seconds, bool aimAssist);
    GamepadInput& Pad() { return pad_; }
    /// Rumbles the controller; true when it took the request.
    bool Rumble(int ms, float amplitude) { return pad_.Rumble(ms, amplitude); }

private:
    bool Attach(std::string& error);
    void Detach();
    void Pump(World& world);
    void SetAxis(int axis, float value);

    bool sdl_ = false;
    SDL_Joystick* joystick_ = nullptr;
    GamepadInput pad_;
    std::vector<int> releaseNextFrame_;
    std::string aimTarget_;
    double aimSecondsLeft_ = 0;
};

}  // namespace parapet
