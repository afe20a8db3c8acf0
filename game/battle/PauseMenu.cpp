#include "game/battle/PauseMenu.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "game/battle/CameraController.h"
#include "game/services/Preferences.h"
#include "game/services/SettingsPanel.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

void PauseMenu::OnCreate() { instance = this; }

void PauseMenu::OnDestroy() {
    // The clock and the sound belong to the whole run: a battle left while paused must not leave
    // the next scene standing still.
    if (isPaused) SetPaused(false);
    if (instance == this) instance = nullptr;
}

void PauseMenu::OnFrame() {
    Input* input = world().GetSystem<Input>();
    if (!input) return;
    // The gamepad's B backs out of the pause menu as Escape does.
    const bool back = isPaused && input->GetKeyDown("PadB");
    if (!(input->GetKeyDown("Escape") || input->GetKeyDown("PadStart") || back)) return;
    // The settings screen takes its own Escape: it goes back to this menu.
    if (SettingsPanel* settings = SettingsPanel::Instance(); settings && (settings->IsOpen() || settings->ClosedThisFrame()))
        return;
    if (Loader* loader = Loader::instance; loader && loader->loaderCanvas && loader->loaderCanvas->ActiveInHierarchy())
        return;
    TogglePause();
}

void PauseMenu::SetPaused(bool paused) {
    isPaused = paused;
    world().clock.paused = paused;
    if (AudioSystem* audio = world().GetSystem<AudioSystem>()) audio->SetPaused(paused);
    // What the player held (the fire view, a drag) lets go, as when the window loses focus.
    if (paused)
        if (Input* input = world().GetSystem<Input>()) input->ReleaseAll();
    if (pausePanel) pausePanel->SetActive(paused);
}

void PauseMenu::Pause() {
    if (!isPaused) SetPaused(true);
}

void PauseMenu::Resume() {
    if (SettingsPanel* settings = SettingsPanel::Instance()) settings->Close();
    if (!isPaused) return;
    SetPaused(false);
    // The fire view let go of at the pause goes back to cover now that the camera moves again.
    Input* input = world().GetSystem<Input>();
    if (CameraController* cam = CameraController::instance; cam && cam->mouseDown && input && !input->GetMouseButton(0))
        cam->CoverToFar();
}

void PauseMenu::TogglePause() {
    if (isPaused)
        Resume();
    else
        Pause();
}

void PauseMenu::OpenSettings() {
    if (SettingsPanel* settings = SettingsPanel::Instance()) settings->Open();
}

void PauseMenu::RestartLevel() {
    Resume();
    const int scene = world().Scenes().ActiveSceneIndex();
    if (Loader* loader = Loader::instance) loader->EnableLoaderCanvas(true);
    world().Scenes().LoadScene(scene);
}

void PauseMenu::LeaveToMenu() {
    Resume();
    if (Loader* loader = Loader::instance) loader->OnMainMenu();
}

void PauseMenu::QuitGame() {
    Resume();
    SettingsPanel::RequestQuit();
}

void PauseMenu::OnFocusLost() {
    if (instance && Preferences::Current().Get(PrefKeys::kPauseOnFocusLoss) == 1) instance->Pause();
}

PARAPET_COMPONENT(PauseMenu, t) {
    t.Required("pausePanel", &PauseMenu::pausePanel)
        .State("isPaused", &PauseMenu::isPaused)
        .Method("Pause", &PauseMenu::Pause)
        .Method("Resume", &PauseMenu::Resume)
        .Method("TogglePause", &PauseMenu::TogglePause)
        .Method("OpenSettings", &PauseMenu::OpenSettings)
        .Method("RestartLevel", &PauseMenu::RestartLevel)
        .Method("LeaveToMenu", &PauseMenu::LeaveToMenu)
        .Method("QuitGame", &PauseMenu::QuitGame);
}

}  // namespace parapet
