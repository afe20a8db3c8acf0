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
/// Keeps engine/core Screen at the window's size. It reads no input itself: PollEvents hands
/// every SDL event to the app, which forwards them to the input facility (and calls
/// ToggleFullscreen on F11 or Alt+Enter, see IsFullscreenToggle). Main thread only.
class Window {
public:
    /// Opens a window and makes its context current; nullptr with the reason in `error`.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Takes every pending SDL event, keeps Screen up to date on resizes and passes the event to
    /// `forward` (which may be empty). Returns false once the user asked to quit (the window's
    /// close button or SDL_QUIT).
    bool PollEvents(const std::function<void(const SDL_Event&)>& forward);
    /// Whether an event is a fullscreen toggle key: F11, or Enter with Alt held.
    static bool IsFullscreenToggle(const SDL_Event& event);
    /// Between a window of the last windowed size and borderless fullscreen.
    void ToggleFullscreen();
    void SetFullscreen(bool on);
    bool IsFullscreen() const { return fullscreen_; }

    /// Shows the frame drawn since the last call. Applies the quality settings' vertical-sync
    /// count when it changed.
    void SwapBuffers();

    /// Window size in screen pixels (what input and Screen use).
    int Width() const;
    int Height() const;
    /// Drawable size in framebuffer pixels (larger than the window on high-density screens).
    int DrawableWidth() const;
    int DrawableHeight() const;
    /// True for an OpenGL ES context.
    bool IsGles() const { return gles_; }

    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    void UpdateScreen();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool gles_ = false;
    int appliedSwapInterval_ = -100;
};

}  // namespace parapet
