/*
 * Starts a Runtime, connects a scripted gamepad to its script and vibration hooks, then steps the
 * frames in a plain loop. The hooks are set only after Start succeeds, because Start creates the
 * preferences and the platform they use. A failed Start gives exit code 1.
 */
#include "app/HeadlessRunner.h"

#include "app/Runtime.h"
#include "app/SdlInput.h"
#include "engine/core/Log.h"
#include "game/services/Preferences.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

int RunHeadless(const Options& options) {
    Runtime runtime(options);
    if (!runtime.Start()) return 1;
    Preferences& prefs = runtime.preferences();
    // A script's gamepad is made when its first "pad" line comes; every vibration rumbles it.
    std::unique_ptr<VirtualGamepad> pad;
    runtime.padHandler = [&](const nlohmann::json& entry) {
        if (!pad) pad = std::make_unique<VirtualGamepad>();
        std::string error;
        if (!pad->Handle(runtime.world(), entry, error)) Log::Error("Script: " + error);
    };
    runtime.platform().Outside().vibration.SetBackend([&](int ms, float amplitude) {
        if (!pad || prefs.Get(PrefKeys::kVibration) != 1) return;
        if (pad->Rumble(ms, amplitude)) runtime.trace().Record("rumble", {{"ms", ms}});
    });
    long frames = options.frames > 0 ? options.frames : 600;
    double step = 1.0 / options.fps;
    for (long i = 0; i < frames && !runtime.QuitRequested(); ++i) {
        // A pad made by a script line inside Frame gets its first BeforeFrame on the next pass.
        if (pad) pad->BeforeFrame(runtime.world(), step, prefs.Get(PrefKeys::kAimAssist) == 1);
        runtime.Frame(step);
    }
    runtime.Quit();
    // The backend refers to the local pad, which is destroyed before runtime, so it must be
    // detached first.
    runtime.platform().Outside().vibration.SetBackend(nullptr);
    return 0;
}

}  // namespace parapet
