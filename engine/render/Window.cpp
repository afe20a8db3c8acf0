#include "engine/render/Window.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/QualityLevels.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL's video start opens the desktop bus and leaves one allocation inside libdbus that nothing
// can free; the leak checker is told about it once for every program that links the engine.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace parapet {

namespace {
void SetContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into its own framebuffers; the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

// GL drivers are loaded by SDL and unloaded again at exit, which leaves their allocations
// untraceable for leak checkers; keeping every library loaded so far resident avoids that and
// costs nothing (RTLD_NOLOAD loads nothing new).
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string reason;
    for (bool gles : {false, true}) {
        if (options.gles && !gles) continue;
        SetContextAttributes(gles);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(options.width, 1), std::max(options.height, 1), flags);
        if (!w->window_) {
            reason = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = gles;
            break;
        }
        reason = SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        if (error) *error = "cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: " + reason;
        w.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    PinLoadedLibraries();
    w->fullscreen_ = options.fullscreen;
    w->UpdateScreen();
    Log::Info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last SDL user shuts SDL down whole.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

void Window::UpdateScreen() {
    Screen::width = std::max(Width(), 1);
    Screen::height = std::max(Height(), 1);
}

bool Window::PollEvents(const std::function<void(const SDL_Event&)>& forward) {
    bool keepGoing = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) keepGoing = false;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateScreen();
            if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == SDL_GetWindowID(window_))
                keepGoing = false;
        }
        if (forward) forward(event);
    }
    return keepGoing;
}

bool Window::IsFullscreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    UpdateScreen();
}

void Window::ToggleFullscreen() { SetFullscreen(!fullscreen_); }

void Window::SwapBuffers() {
    int interval = QualityLevels::Current().vSyncCount;
    if (interval != appliedSwapInterval_) {
        appliedSwapInterval_ = interval;
        if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 1) SDL_GL_SetSwapInterval(1);
    }
    SDL_GL_SwapWindow(window_);
}

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace parapet
