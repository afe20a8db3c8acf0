#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;

/// The battle's pause: Escape or the gamepad's start button (or the window losing focus, when the
/// player's preference says so) stops game time, holds every sound and shows the pause menu, from
/// which the player resumes, opens the settings, restarts the level, leaves to the menu or quits.
/// Pausing leaves the clock's time scale alone, so a pause inside the kill camera's slow motion
/// resumes in it. On the battle screen's root; one per level scene.
class PauseMenu : public Behaviour {
public:
    static inline PauseMenu* instance = nullptr;

    Ref<SceneObject> pausePanel;
    bool isPaused = false;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

    void Pause();
    void Resume();
    void TogglePause();
    /// The settings screen over the pause menu; Escape or its back control return here.
    void OpenSettings();
    /// Plays the level again from its start.
    void RestartLevel();
    /// Leaves the battle for the main menu; the stored progress stays as it is.
    void LeaveToMenu();
    void QuitGame();

    /// The window lost focus: pauses the battle when the player's preference asks for it.
    static void OnFocusLost();

private:
    void SetPaused(bool paused);
};

}  // namespace parapet
