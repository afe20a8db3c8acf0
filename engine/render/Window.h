#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace parapet {

/// How to open the game window.
struct WindowOptions {
    std::string title = "Parapet";
    int width = 1280;   ///< window size in screen pixels (ignored when fullscreen)
    int height = 720;
    bool fullscreen = false;  ///< borderless, at the desktop's size
    bool resizable = true;
    bool hidden = false;      ///< never shown: screenshots and tests
    /// Ask for OpenGL ES 3.0 only, as on phones (tests of the ES path); otherwise desktop 3.3
    /// core first and ES 3.0 as the fallback.
    bool gles = false;
};

/// The SDL2 window with its OpenGL context: 3.3 core where available, else OpenGL ES 3.0.
/// Keeps engine/core Screen at the window's real size, measured every PollEvents, so the UI
/// layout, the render targets and the pointer mapping follow every size change (a resize,
/// fullscreen and back). It reads no input itself: PollEvents hands every SDL event to the app,
/// which forwards them to the input facility (and calls ToggleFullscreen on F11 or Alt+Enter,
/// see IsFullscreenToggle). Main thread only.
class Window {
public:
    /// Opens a window and makes its context current; nullptr with the reason in `error`.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Takes every pending SDL event, passes each to `forward` (which may be empty), then
    /// measures the window and keeps Screen at its size. Returns false once the user asked to
    /// quit (the window's close button or SDL_QUIT).
    bool PollEvents(const std::function<void(const SDL_Event&)>& forward);
    /// Whether an event is a fullscreen toggle key: F11, or Enter with Alt held.
    static bool IsFullscreenToggle(const SDL_Event& event);
    /// Between a window of the last windowed size and place and borderless fullscreen.
    void ToggleFullscreen();
    /// Asks the window manager for fullscreen at the desktop's size. Where it does not follow
    /// within a second (no window manager, or one that ignores the request), the window covers
    /// the display as a borderless window instead. Leaving puts back the windowed size and place.
    void SetFullscreen(bool on);
    bool IsFullscreen() const { return fullscreen_; }

    /// Shows the frame drawn since the last call. Applies the quality settings' vertical-sync
    /// count when it changed.
    void SwapBuffers();

    /// Window size in screen pixels (what input and Screen use), as last measured. SDL takes a
    /// fullscreen switch as done at once and reports the desktop's size; on X11 this is the size
    /// the window really has.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Drawable size in framebuffer pixels (larger than the window on high-density screens), as
    /// last measured.
    int DrawableWidth() const { return drawableWidth_; }
    int DrawableHeight() const { return drawableHeight_; }
    /// True for an OpenGL ES context.
    bool IsGles() const { return gles_; }

    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    /// Measures the window and sets Screen to its size.
    void UpdateScreen();
    /// Covers the display with a borderless window when the fullscreen request was not followed.
    void CheckFullscreenFollowed();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 1, height_ = 1;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    bool fullscreen_ = false;
    bool borderless_ = false;    ///< fullscreen as a borderless window covering the display
    Uint32 fullscreenAsked_ = 0; ///< SDL ticks of a fullscreen request not yet seen followed
    Uint32 measureUntil_ = 0;    ///< SDL ticks until which each frame measures the window (a change may be under way)
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720};
    bool gles_ = false;
    int appliedSwapInterval_ = -100;
};

}  // namespace parapet
