#include "engine/render/Window.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/QualityLevels.h"

// Last: the X11 headers that come with it define short macros (None, Bool, Status).
#include <SDL_syswm.h>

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

// After a window event or a fullscreen switch the real size may still change for a while (the
// window manager answers late, or not at all).
constexpr Uint32 kMeasureAfterChangeMs = 3000;

// The size of the X window itself. SDL reports the size it asked the window manager for, which
// the window gets later or, without a window manager that honours fullscreen, never.
bool X11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

constexpr Uint32 kFullscreenWaitMs = 1000;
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
    w->windowed_.w = std::max(options.width, 1);
    w->windowed_.h = std::max(options.height, 1);
    if (options.fullscreen) w->fullscreenAsked_ = std::max<Uint32>(SDL_GetTicks(), 1);
    w->measureUntil_ = SDL_GetTicks() + kMeasureAfterChangeMs;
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
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // X11 does no density scaling of its own: the drawable is the window.
    if (X11WindowSize(window_, w, h)) {
        dw = w;
        dh = h;
    }
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
    drawableWidth_ = std::max(dw, 1);
    drawableHeight_ = std::max(dh, 1);
    Screen::width = width_;
    Screen::height = height_;
}

bool Window::PollEvents(const std::function<void(const SDL_Event&)>& forward) {
    bool keepGoing = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) keepGoing = false;
        if (event.type == SDL_WINDOWEVENT) measureUntil_ = SDL_GetTicks() + kMeasureAfterChangeMs;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
            event.window.windowID == SDL_GetWindowID(window_))
            keepGoing = false;
        if (forward) forward(event);
    }
    // Asking the X server for the size is a round trip: only while a change may be under way.
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), measureUntil_)) UpdateScreen();
    CheckFullscreenFollowed();
    return keepGoing;
}

void Window::CheckFullscreenFollowed() {
    if (!fullscreen_ || borderless_ || fullscreenAsked_ == 0) return;
    SDL_Rect bounds;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || (width_ == bounds.w && height_ == bounds.h)) {
        fullscreenAsked_ = 0;
        return;
    }
    if (SDL_GetTicks() - fullscreenAsked_ < kFullscreenWaitMs) return;
    fullscreenAsked_ = 0;
    Log::Info("window: fullscreen was not granted; covering the display with a borderless window");
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    borderless_ = true;
    UpdateScreen();
}

bool Window::IsFullscreenToggle(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        windowed_.w = width_;
        windowed_.h = height_;
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
            return;
        }
        fullscreenAsked_ = std::max<Uint32>(SDL_GetTicks(), 1);
    } else {
        fullscreenAsked_ = 0;
        if (borderless_) {
            SDL_SetWindowBordered(window_, SDL_TRUE);
        } else if (SDL_SetWindowFullscreen(window_, 0) != 0) {
            Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
            return;
        }
        // Neither the window manager nor SDL's own idea of the size can be trusted to come back
        // to the windowed size by themselves.
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        if (borderless_) SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        borderless_ = false;
    }
    fullscreen_ = on;
    measureUntil_ = SDL_GetTicks() + kMeasureAfterChangeMs;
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

}  // namespace parapet
