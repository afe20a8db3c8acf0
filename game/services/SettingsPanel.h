#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;
class Text;

/// The settings screen: one row per preference with its value between a step back and a step
/// on. Every step is stored and takes effect at once. It lives in the start scene and is kept
/// across scenes, so the menu's top bar and the battle's pause menu open the same screen. Escape
/// or the gamepad's B closes it.
class SettingsPanel : public Behaviour {
public:
    static inline Ref<SettingsPanel> _instance;
    static SettingsPanel* Instance() { return _instance.Get(); }

    /// The screen's root, shown while open.
    Ref<SceneObject> screen;
    /// The preference of each row and the label showing its value, in the same order.
    std::vector<std::string> keys;
    std::vector<Ref<Text>> valueTexts;

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

    void Open();
    void Close();
    bool IsOpen() const;
    /// Whether it closed in this frame (its Escape is not the pause menu's too).
    bool ClosedThisFrame() const;
    void Increase(std::string key);
    void Decrease(std::string key);
    /// Brings every value label up to date.
    void Refresh();
    /// The quit control of the menus.
    void QuitGame();

    /// How a row shows `value` of `key` ("80%", "ON", "AUTO", "120 FPS" ...).
    static std::string ValueText(const std::string& key, int value);

    /// Leaves the game: set by the executable; logged when none is set.
    static inline std::function<void()> quitHandler;
    static void RequestQuit();

private:
    long closedFrame_ = -1;
};

}  // namespace parapet
