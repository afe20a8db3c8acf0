/*
 * Runs the game in an SDL window and returns the process exit code. SDL comes up first, then the
 * window, the GL renderer that draws into it, and the Runtime that takes the renderer over;
 * callbacks then tie preferences, gamepad and window events to the game. Each pass of the loop
 * polls events, picks a time step, updates the gamepad, runs one frame and swaps. A screenshot
 * path in the options turns the same loop into a silent, hidden, fixed-step run that ends by
 * writing an image.
 */
#include "app/WindowedRunner.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>

#include "app/Runtime.h"
#include "app/ScreenshotKey.h"
#include "app/SdlInput.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualDisplay.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"
#include "game/battle/CameraController.h"
#include "game/battle/PauseMenu.h"
#include "game/services/Preferences.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

namespace {

// With 60 frames asked for, the counter runs from 0 to 59 and drawing is on from 57, so exactly
// the last three frames are drawn.
constexpr long kScreenshotDrawnFrames = 3;

}  // namespace

int RunWindowed(const Options& given) {
    // A copy, because the GPU name may be filled in below before the runtime reads the options.
    Options options = given;
    const bool screenshot = !options.screenshot.empty();
    std::string error;
    // Declared outside the inner scope so that a private display outlasts the window and the
    // SDL_Quit at the end.
    std::unique_ptr<VirtualDisplay> display;
    if (screenshot && !HasDisplay()) {
        display = VirtualDisplay::StartIfNeeded(&error, options.windowWidth, options.windowHeight);
        if (!display) {
            std::fprintf(stderr, "parapet: error: no display for the screenshot: %s\n", error.c_str());
            return 1;
        }
    }
    // SDL_Init fails if a requested subsystem fails, so leaving audio out lets a screenshot run
    // work without a sound device.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | (screenshot ? 0 : SDL_INIT_AUDIO)) != 0) {
        std::fprintf(stderr, "parapet: error: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        WindowOptions wo;
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
        wo.fullscreen = options.fullscreen;
        wo.hidden = screenshot;
        auto window = Window::Create(wo, &error);
        if (!window) {
            std::fprintf(stderr, "parapet: error: cannot open a window: %s\n", error.c_str());
            SDL_Quit();
            return 1;
        }
        auto renderer = GlRenderer::Create(*window, &error);
        if (!renderer) {
            std::fprintf(stderr, "parapet: error: cannot draw: %s\n", error.c_str());
            SDL_Quit();
            return 1;
        }
        // The renderer is moved into the runtime below, but both kinds of screenshot still have to
        // reach it.
        GlRenderer* gl = renderer.get();
        // Has to happen before the Runtime is built from these options; a name given by the caller
        // wins.
        if (options.gpuName.empty()) options.gpuName = gl->GpuName();

        Runtime runtime(options);
        runtime.SetRenderBackend(std::move(renderer));
        if (!runtime.Start()) {
            SDL_Quit();
            return 1;
        }
        runtime.world().AddSystem(std::make_unique<ScreenshotKey>(
            [gl](const std::string& path) { return gl->SaveScreenshot(path); }, PicturesFolder() / "Parapet"));
        Preferences& prefs = runtime.preferences();
        // The saved preference only adds fullscreen to a normal run; it never undoes a fullscreen
        // request in the options.
        if (!screenshot && !options.fullscreen && prefs.Get(PrefKeys::kFullscreen) == 1) window->SetFullscreen(true);
        // Comparing first makes this a no-op when the window is already in the wanted state, as it
        // is after the toggle in the event handler below.
        prefs.fullscreenHandler = [&window](bool on) {
            if (window->IsFullscreen() != on) window->SetFullscreen(on);
        };
        prefs.displayRate = [&window] {
            SDL_DisplayMode mode;
            int display = SDL_GetWindowDisplayIndex(window->Handle());
            return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 60;
        };
        prefs.Apply(runtime.world());

        GamepadInput gamepad;
        gamepad.OpenAll();
        UISystem* ui = runtime.world().GetSystem<UISystem>();
        gamepad.pressControl = [ui](const std::string& name) {
            if (ui) ui->ClickButton(name);
        };
        // The preference is read at each buzz, so switching vibration off takes effect without
        // setting the backend again.
        runtime.platform().Outside().vibration.SetBackend([&gamepad, &prefs](int ms, float amplitude) {
            if (prefs.Get(PrefKeys::kVibration) == 1) gamepad.Rumble(ms, amplitude);
        });

        Input* input = runtime.world().GetSystem<Input>();
        // Sorts each event: the fullscreen toggle and window events are used up here and return
        // early, so only the rest reach the game's input.
        auto forward = [&](const SDL_Event& event) {
            if (Window::IsFullscreenToggle(event)) {
                window->ToggleFullscreen();
                // Stores the state the window ended up in instead of flipping the old preference,
                // so the two agree even if the switch did not happen.
                prefs.Set(PrefKeys::kFullscreen, window->IsFullscreen() ? 1 : 0);
                return;
            }
            if (event.type == SDL_WINDOWEVENT) {
                Loader* loader = Loader::instance;
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A key or button let go while another window has the focus may not be
                        // reported here, and would otherwise stay held.
                        if (input) input->ReleaseAll();
                        if (loader) loader->OnApplicationFocus(false);
                        PauseMenu::OnFocusLost();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (loader) loader->OnApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (loader) loader->OnApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (loader) loader->OnApplicationPause(false);
                        break;
                    default: break;
                }
                return;
            }
            if (!input) return;
            // SDL gives fingers in 0..1 of the size it takes the window to have, which can differ
            // from the real size while a fullscreen switch is under way.
            int sdlWidth = 0, sdlHeight = 0;
            SDL_GetWindowSize(window->Handle(), &sdlWidth, &sdlHeight);
            // The gamepad gets the event first; the general handler sees only what it turns down.
            if (!gamepad.Feed(*input, event, sdlWidth, sdlHeight)) FeedSdlEvent(*input, event, sdlWidth, sdlHeight);
        };

        // A screenshot run uses this step however long a frame really takes: 120 frames at 60 fps
        // are 2 s of game time.
        const double step = 1.0 / options.fps;
        long frame = 0;
        // Taken right before the loop so that the time spent loading does not end up in the first
        // frame's step.
        auto last = std::chrono::steady_clock::now();
        for (;;) {
            if (!window->PollEvents(forward)) break;
            double dt = step;
            if (!screenshot) {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<double>(now - last).count();
                last = now;
            }
            // A screenshot run draws only its last frames: the ones before change nothing it keeps.
            if (screenshot)
                if (auto* render = runtime.world().GetSystem<RenderSystem>())
                    render->drawFrames = frame + kScreenshotDrawnFrames >= options.frames;
            if (input) {
                int sdlWidth = 0, sdlHeight = 0;
                SDL_GetWindowSize(window->Handle(), &sdlWidth, &sdlHeight);
                const CameraController* cam = CameraController::instance;
                const bool onTarget = cam && cam->enemyTrans && prefs.Get(PrefKeys::kAimAssist) == 1;
                // Runs before the frame, so the game sees this pass's stick positions and not the
                // last one's.
                gamepad.Update(*input, dt, sdlWidth, sdlHeight, onTarget);
            }
            runtime.Frame(dt);
            ++frame;
            // The counter already includes the frame just run, so a count of 0 still gives one
            // frame. Saving comes before the swap, after which OpenGL leaves the back buffer
            // undefined.
            if (screenshot && frame >= options.frames) {
                if (!gl->SaveScreenshot(options.screenshot)) {
                    std::fprintf(stderr, "parapet: error: cannot write the screenshot %s\n", options.screenshot.c_str());
                    code = 1;
                }
                break;
            }
            window->SwapBuffers();
            if (options.frames > 0 && frame >= options.frames) break;
            if (runtime.QuitRequested()) break;
        }
        // The callbacks are cleared after Quit, while everything they capture is still alive.
        // Locals die in reverse order, so the gamepad goes before the runtime that holds its
        // vibration callback.
        runtime.Quit();
        runtime.platform().Outside().vibration.SetBackend(nullptr);
        prefs.fullscreenHandler = nullptr;
        prefs.displayRate = nullptr;
    }
    SDL_Quit();
    return code;
}

}  // namespace parapet
