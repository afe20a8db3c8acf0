/*
 * Drives the settings screen: its buttons call registered methods that step a preference through
 * Preferences and then rewrite the row labels from the stored values. Rows are two parallel lists,
 * matched by index. Closing records the frame number, so other code can tell that this frame's key
 * press has already been used.
 */
#include "game/services/SettingsPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/ui/Text.h"
#include "game/services/Preferences.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

void SettingsPanel::OnCreate() {
    _instance = this;
    // The flag goes on the root object, so the whole hierarchy holding the panel is kept.
    gameObject().Root()->keepAcrossScenes = true;
    Refresh();
}

void SettingsPanel::OnDestroy() {
    // Clears the instance only if it is still this panel, so a newer one stays registered.
    if (_instance.Get() == this) _instance.Reset();
}

void SettingsPanel::OnFrame() {
    if (!IsOpen()) return;
    Input* input = world().GetSystem<Input>();
    if (input && (input->GetKeyDown("Escape") || input->GetKeyDown("PadB"))) Close();
}

void SettingsPanel::Open() {
    Refresh();
    if (screen) screen->SetActive(true);
}

void SettingsPanel::Close() {
    // Covers a missing screen as well, and keeps a repeated call from marking a new closing frame.
    if (!IsOpen()) return;
    screen->SetActive(false);
    closedFrame_ = world().clock.frameCount;
}

bool SettingsPanel::ClosedThisFrame() const { return closedFrame_ == world().clock.frameCount; }

bool SettingsPanel::IsOpen() const { return screen && screen->ActiveInHierarchy(); }

void SettingsPanel::Increase(std::string key) {
    Preferences::Current().Step(key, 1);
    Refresh();
}

void SettingsPanel::Decrease(std::string key) {
    Preferences::Current().Step(key, -1);
    Refresh();
}

void SettingsPanel::Refresh() {
    const Preferences& prefs = Preferences::Current();
    // Stops at the shorter list, and rows whose label is gone are skipped.
    for (std::size_t i = 0; i < keys.size() && i < valueTexts.size(); ++i)
        if (Text* label = valueTexts[i].Get()) label->text = ValueText(keys[i], prefs.Get(keys[i]));
}

std::string SettingsPanel::ValueText(const std::string& key, int value) {
    using namespace PrefKeys;
    if (key == kQuality) {
        static const char* names[] = {"AUTO", "LOW", "MEDIUM", "HIGH", "VERY HIGH"};
        return value >= 0 && value <= 4 ? names[value] : "AUTO";
    }
    if (key == kFrameCap) return value == 0 ? "DISPLAY" : std::to_string(value) + " FPS";
    const PrefInfo* info = FindPref(key);
    // Two choices mean an on/off switch. Anything left is shown as a percentage, so 80 becomes
    // "80%"; quality and frame cap must be handled before this.
    if (info && info->choices.size() == 2) return value == 1 ? "ON" : "OFF";
    return std::to_string(value) + "%";
}

void SettingsPanel::QuitGame() { RequestQuit(); }

void SettingsPanel::RequestQuit() {
    if (quitHandler)
        quitHandler();
    else
        Log::Info("Quit asked for, with nothing to quit");
}

PARAPET_COMPONENT(SettingsPanel, t) {
    t.Required("screen", &SettingsPanel::screen)
        .Field("keys", &SettingsPanel::keys)
        .Field("valueTexts", &SettingsPanel::valueTexts)
        .Method("Open", &SettingsPanel::Open)
        .Method("Close", &SettingsPanel::Close)
        .Method("Increase", &SettingsPanel::Increase)
        .Method("Decrease", &SettingsPanel::Decrease)
        .Method("QuitGame", &SettingsPanel::QuitGame);
}

}  // namespace parapet
