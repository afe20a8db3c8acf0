#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualDisplay.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

// Last: its X11 headers define short macros.
#include <SDL_syswm.h>

namespace parapet {
namespace {

// A menu button held to the bottom-right corner of a 1920 x 1080 canvas.
const char* kCorner = R"({"objects": [{"name": "Canvas", "components": [
    {"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
  {"name": "Play_Btn", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
     "pivot": [1, 1], "anchoredPosition": [-40, -40], "sizeDelta": [360, 140]}, {"type": "Image"},
     {"type": "Button"}]}]}]})";

// A shown window on a display of its own (without a window manager, which is the hard case: SDL
// takes a fullscreen switch as done while nothing resizes the window), drawn by the GL renderer
// with a UI. Every size change, fullscreen and back and a resize, reaches Screen, the render
// target and the layout.
class WindowSizes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("LIBGL_ALWAYS_SOFTWARE")) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string error;
        display_ = VirtualDisplay::StartIfNeeded(&error, 1600, 900);
        if (!HasDisplay()) GTEST_SKIP() << "no display and no Xvfb: " << error;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        WindowOptions options;
        options.width = 800;
        options.height = 600;
        window_ = Window::Create(options, &error);
        ASSERT_NE(window_, nullptr) << error;
        auto renderer = GlRenderer::Create(*window_, &error);
        ASSERT_NE(renderer, nullptr) << error;
        gl_ = renderer.get();
        world_ = std::make_unique<test::TestWorld>();
        world_->world().AddSystem(std::make_unique<UISystem>(world_->world()));
        world_->world().AddSystem(std::make_unique<RenderSystem>(std::move(renderer)));
        ASSERT_TRUE(world_->Load(kCorner));
        ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_->Handle()), &bounds_), 0);
    }
    void TearDown() override {
        world_.reset();
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        display_.reset();
        Screen::width = 1280;
        Screen::height = 720;
    }

    // Frames of the windowed runner (events, then a drawn frame) until the window has this size,
    // for at most three seconds.
    bool RunUntilSize(int width, int height) {
        for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < 3000;) {
            window_->PollEvents({});
            world_->Step(1);
            window_->SwapBuffers();
            if (window_->Width() == width && window_->Height() == height) return true;
            SDL_Delay(10);
        }
        return false;
    }

    // The size of the X window as the X server has it, whatever SDL believes.
    static void XWindowSize(SDL_Window* window, int& width, int& height) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes));
        width = attributes.width;
        height = attributes.height;
    }

    void ExpectEverythingAt(int width, int height) {
        int realWidth = 0, realHeight = 0;
        XWindowSize(window_->Handle(), realWidth, realHeight);
        EXPECT_EQ(realWidth, width) << "the window itself";
        EXPECT_EQ(realHeight, height);
        EXPECT_EQ(Screen::width, width);
        EXPECT_EQ(Screen::height, height);
        EXPECT_EQ(window_->DrawableWidth(), width);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(gl_->ReadPixels(rgba, w, h));
        EXPECT_EQ(w, width) << "the frame is drawn at the window's size";
        EXPECT_EQ(h, height);
        auto* ui = world_->world().GetSystem<UISystem>();
        auto placement = ui->PlacementOf(*world_->Find("Canvas/Play_Btn"));
        ASSERT_TRUE(placement.has_value());
        const float margin = 40 * world_->Get<Canvas>("Canvas")->ScaleFactor();
        const Rect& r = placement->rect;
        EXPECT_NEAR(r.x + r.width, static_cast<float>(width) - margin, 0.5f) << "at its corner";
        EXPECT_NEAR(r.y + r.height, static_cast<float>(height) - margin, 0.5f);
        EXPECT_TRUE(placement->reachable);
    }

    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<Window> window_;
    GlRenderer* gl_ = nullptr;
    std::unique_ptr<test::TestWorld> world_;
    SDL_Rect bounds_{};
};

TEST_F(WindowSizes, FullscreenAndBackAndAResizeReachTheScreenTheFrameAndTheLayout) {
    ASSERT_TRUE(RunUntilSize(800, 600));
    ExpectEverythingAt(800, 600);

    window_->SetFullscreen(true);
    ASSERT_TRUE(RunUntilSize(bounds_.w, bounds_.h)) << "left at " << window_->Width() << "x" << window_->Height();
    ExpectEverythingAt(bounds_.w, bounds_.h);

    window_->ToggleFullscreen();
    EXPECT_FALSE(window_->IsFullscreen());
    ASSERT_TRUE(RunUntilSize(800, 600)) << "left at " << window_->Width() << "x" << window_->Height();
    ExpectEverythingAt(800, 600);

    SDL_SetWindowSize(window_->Handle(), 1024, 576);
    ASSERT_TRUE(RunUntilSize(1024, 576));
    ExpectEverythingAt(1024, 576);
}

}  // namespace
}  // namespace parapet
