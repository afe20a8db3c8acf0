/*
 * Draws small scenes through the real OpenGL renderer and judges the pixels. A window, and a
 * virtual display where needed, lives for a whole suite, while each test gets its own renderer,
 * render system and world. Shoot steps the world, saves the frame as a PNG and decodes it; the
 * tests then look up pixels at places computed from the camera or the UI layout. Quality level and
 * screen size are global, so SetUp sets them and TearDown restores them. A derived fixture repeats
 * some of the checks in an OpenGL ES context.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "RenderTestSupport.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GlShaders.h"
#include "engine/render/VirtualDisplay.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"

#include <epoxy/gl.h>

namespace parapet {
namespace {

/// A hidden window and GL renderer, on a private Xvfb display when there is no display.
/// The set-up is shared by the suite: starting a display and a context costs most of a second.
class GlScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() { OpenWindow(false); }
    // Runs once per suite, outside any test, so it stores what went wrong and leaves SetUp to
    // report it. Having no display skips the tests, while failing to open a window on an existing
    // display fails them.
    static void OpenWindow(bool gles) {
        // The derived ES suite shares these static members, so text left by the suite that ran
        // before must be cleared.
        skipReason.clear();
        setUpError.clear();
        // Must be set before the GL context is created, since Mesa reads it then. A value already
        // in the environment is kept.
        if (!std::getenv("LIBGL_ALWAYS_SOFTWARE")) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string error;
        // Ownership passes to the static raw pointer; TearDownTestSuite deletes it.
        display = VirtualDisplay::StartIfNeeded(&error).release();
        if (!HasDisplay()) {
            skipReason = "no display and no Xvfb: " + error;
            return;
        }
        WindowOptions options;
        options.width = 480;
        options.height = 270;
        options.hidden = true;
        options.gles = gles;
        window = Window::Create(options, &error).release();
        if (!window) setUpError = error;
    }
    // The window goes first because it lives on the display. Both pointers are cleared so that the
    // next suite starts afresh.
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
        delete display;
        display = nullptr;
    }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_NE(window, nullptr) << setUpError;
        // Camera projection uses the Screen size, so it must match the window for ScreenOf to give
        // the right pixels.
        Screen::width = window->Width();
        Screen::height = window->Height();
        std::string error;
        auto renderer = GlRenderer::Create(*window, &error);
        ASSERT_NE(renderer, nullptr) << error;
        // Raw pointers are kept before each move: the render system takes the renderer, and the
        // world then takes the system. Both pointers stay usable until TearDown drops the world.
        gl = renderer.get();
        auto system = std::make_unique<RenderSystem>(std::move(renderer));
        render = system.get();
        w = std::make_unique<test::TestWorld>();
        w->world().AddSystem(std::move(system));
        QualityLevels::Current().SetLevel(3);
    }
    void TearDown() override {
        // Destroying the world also destroys the renderer, which has to happen while the window
        // and its GL context still exist.
        w.reset();
        QualityLevels::Current().Reset();
        Screen::width = 1280;
        Screen::height = 720;
    }

    // A decoded screenshot: four bytes per pixel, rows from the top down, the same direction as
    // screen coordinates.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        Vec3 At(Vec2 p) const {
            // Fractions are cut off and positions outside the picture are clamped to its edge. In
            // a picture 480 wide, the point (5, 5) starts at byte (5 * 480 + 5) * 4 = 9620.
            int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(static_cast<int>(p.y), 0, height - 1);
            const uint8_t* px = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            return {px[0], px[1], px[2]};
        }
        /// Pixels on the row through the middle that are clearly grey.
        int GreyAcrossTheMiddle() const {
            int grey = 0;
            for (int x = 0; x < width; ++x) {
                float v = At({static_cast<float>(x), static_cast<float>(height / 2)}).x;
                // Reading red alone is enough, as the pictures measured this way are white on
                // black.
                if (v > 40 && v < 215) ++grey;
            }
            return grey;
        }
        // Compares each pixel with the first one, ignoring alpha. Tests use it to catch a frame in
        // which nothing was drawn.
        bool SingleColour() const {
            for (size_t i = 4; i < rgba.size(); i += 4)
                if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2]) return false;
            return true;
        }
    };

    /// Draws one frame, saves it as a PNG and reads the file back.
    Picture Shoot(const std::string& name) {
        // One world step makes the render system draw the frame that is saved below. It also
        // advances the scene, so two shots are one step apart.
        w->Step(1);
        std::string path = (std::filesystem::temp_directory_path() / ("parapet_render_" + name + ".png")).string();
        EXPECT_TRUE(gl->SaveScreenshot(path));
        Picture pic;
        int channels = 0;
        // The last argument makes stb_image deliver four channels whatever the file holds, so the
        // size below uses 4 and not the channel count.
        unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 4);
        // An ASSERT cannot be used in a function that returns a value. On failure the test is
        // marked failed and an empty picture with no pixels is returned.
        EXPECT_NE(data, nullptr) << path;
        if (data) {
            pic.rgba.assign(data, data + static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4);
            stbi_image_free(data);
        }
        // Set PARAPET_KEEP_TEST_PICTURES to look at what the tests drew.
        if (!std::getenv("PARAPET_KEEP_TEST_PICTURES")) std::filesystem::remove(path);
        return pic;
    }

    // Gives the pixel of an object's origin as seen by the main camera. For the box and the ball
    // that is the middle of their outline, well away from the edges.
    Vec2 ScreenOf(const std::string& object) {
        Vec3 s = Camera::Main()->WorldToScreenPoint(w->Find(object)->transform.Position());
        return {s.x, s.y};
    }

    static inline VirtualDisplay* display = nullptr;
    static inline Window* window = nullptr;
    static inline std::string skipReason;
    static inline std::string setUpError;
    GlRenderer* gl = nullptr;
    RenderSystem* render = nullptr;
    std::unique_ptr<test::TestWorld> w;
};

// Each object has one strong colour channel, so a pixel can be told apart by its hue even after
// lighting has changed its brightness.
const char* kScene = R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 1.5, -6], "rotation": [8, 0, 0],
     "components": [{"type": "Camera", "backgroundColor": [0.1, 0.1, 0.3, 1]}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "ambientColor": [0.35, 0.35, 0.35, 1]}]},
    {"name": "Ground", "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": [0.2, 0.7, 0.2, 1]}]},
    {"name": "Crate", "position": [-1.5, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0.9, 0.1, 0.1, 1]}]},
    {"name": "Ball", "position": [1.5, 1, 0], "scale": [1.4, 1.4, 1.4],
     "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": [0.1, 0.2, 0.95, 1]}]}
]})";

// These compare channels with each other instead of with fixed values, which leaves room for
// shading. A margin of 60 or 40 out of 255 rules out greys.
bool Reddish(Vec3 c) { return c.x > c.y + 60 && c.x > c.z + 60; }
bool Bluish(Vec3 c) { return c.z > c.x + 60 && c.z > c.y + 40; }
bool Greenish(Vec3 c) { return c.y > c.x + 40 && c.y > c.z + 40; }

TEST_F(GlScene, ABoxAndASphereLandWhereTheCameraPutsThem) {
    ASSERT_TRUE(w->Load(kScene));
    Picture pic = Shoot("scene");
    ASSERT_EQ(pic.width, window->DrawableWidth());
    ASSERT_FALSE(pic.SingleColour());
    EXPECT_TRUE(Reddish(pic.At(ScreenOf("Crate"))));
    EXPECT_TRUE(Bluish(pic.At(ScreenOf("Ball"))));
    // Five pixels above the bottom edge must be ground and the top left corner must be sky, so a
    // picture drawn upside down fails.
    EXPECT_TRUE(Greenish(pic.At({static_cast<float>(pic.width) / 2, static_cast<float>(pic.height) - 5})));
    Vec3 sky = pic.At({5, 5});
    // The background must arrive unlit and unchanged: 0.1 and 0.3 come out as about 26 and 77 out
    // of 255.
    EXPECT_NEAR(sky.x, 0.1 * 255, 3);
    EXPECT_NEAR(sky.z, 0.3 * 255, 3);
    EXPECT_GT(render->stats.meshes, 0);
    EXPECT_FALSE(gl->GpuName().empty());
}

// Every level's picture, scaled or not, fills the window the right way up.
TEST_F(GlScene, EachLevelsPictureFillsTheWindowTheRightWayUp) {
    ASSERT_TRUE(w->Load(kScene));
    // Levels may render at a different internal size, so the checks are on the final picture,
    // which has to match the drawable size at each level.
    for (int level = 0; level < QualityLevels::kCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        QualityLevels::Current().SetLevel(level);
        Picture pic = Shoot("level" + std::to_string(level));
        ASSERT_EQ(pic.width, window->DrawableWidth());
        ASSERT_EQ(pic.height, window->DrawableHeight());
        EXPECT_TRUE(Reddish(pic.At(ScreenOf("Crate"))));
        EXPECT_TRUE(Bluish(pic.At(ScreenOf("Ball"))));
        EXPECT_TRUE(Greenish(pic.At({static_cast<float>(pic.width) / 2, static_cast<float>(pic.height) - 5})));
        EXPECT_NEAR(pic.At({5, 5}).z, 0.3 * 255, 3);
    }
}

TEST_F(GlScene, ShadowsLightingAndHighlightChangeThePicture) {
    ASSERT_TRUE(w->Load(kScene));
    QualityLevels::Current().SetLevel(0);  // no shadows
    Picture plain = Shoot("noshadow");
    QualityLevels::Current().SetLevel(4);
    Picture shadowed = Shoot("shadow");
    // The loop below walks both pictures with one index, so they must be equally large.
    ASSERT_EQ(plain.rgba.size(), shadowed.rgba.size());
    // Somewhere on the ground the box and the ball now cast a shadow: darker green.
    int darker = 0;
    // Index i + 1 is the green channel. The bytes are promoted to int before 25 is added, so the
    // sum cannot wrap round at 255.
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        if (plain.rgba[i + 1] > shadowed.rgba[i + 1] + 25) ++darker;
    EXPECT_GT(darker, 50);

    w->Get<MeshRenderer>("Ball")->SetHighlight(true);
    Picture lit = Shoot("highlight");
    // The highlight has to turn a blue ball red, which a mere change in brightness would not do.
    EXPECT_TRUE(Reddish(lit.At(ScreenOf("Ball"))));
}

// A white unlit square turned 30 degrees on black: without antialiasing every pixel on a row
// through it is black or white.
const char* kTiltedSquare = R"({"objects": [
    {"name": "Main", "position": [0, 0, -5], "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Square", "rotation": [0, 0, 30], "scale": [2, 2, 0.1],
     "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [1, 1, 1, 1], "material": "Unlit"}]}
]})";

TEST_F(GlScene, MultisampledLevelsSoftenEdges) {
    ASSERT_TRUE(w->Load(kTiltedSquare));
    // The suite normally runs on a software rasteriser, where the renderer leaves multisampling
    // off, so the test has to ask for it.
    gl->multisampleOnSoftware = true;
    QualityLevels::Current().SetLevel(4);
    // The middle row crosses the square's outline twice, hence at least two grey pixels.
    EXPECT_GE(Shoot("msaa").GreyAcrossTheMiddle(), 2) << "both edges of the square have grey pixels";
}

// The suite draws with Mesa's software rasteriser, where multisampling is off unless asked for.
TEST_F(GlScene, ASoftwareRasteriserDoesNotMultisampleByDefault) {
    // The expectation below holds only for a software rasteriser, so the test stops here with the
    // GPU's name if it runs on anything else.
    ASSERT_TRUE(gl->SoftwareRasteriser()) << gl->GpuName();
    ASSERT_TRUE(w->Load(kTiltedSquare));
    QualityLevels::Current().SetLevel(4);
    // This is the same level as in the multisampling test, so the flag alone accounts for the
    // difference.
    EXPECT_EQ(Shoot("software").GreyAcrossTheMiddle(), 0);
}

TEST_F(GlScene, APlaneIsSeenFromAboveOnly) {
    ASSERT_TRUE(w->Load(R"({"objects": [
        {"name": "Main", "position": [0, 5, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
        {"name": "Floor", "scale": [20, 1, 20], "components": [{"type": "MeshRenderer", "mesh": "Plane",
            "color": [0.9, 0.9, 0.9, 1], "material": "Unlit"}]}
    ]})"));
    Picture above = Shoot("above");
    // The point (240, 135) is the centre of the 480 by 270 window. The unlit floor colour of 0.9
    // is about 230 there.
    EXPECT_GT(above.At({240, 135}).x, 200);
    w->Find("Main")->transform.SetPosition({0, -5, 0});
    // Under the floor, a pitch of 270 degrees looks straight up. The plane's back is not drawn, so
    // the black background shows through.
    w->Find("Main")->transform.SetEulerAngles({270, 0, 0});
    Picture below = Shoot("below");
    EXPECT_LT(below.At({240, 135}).x, 10);
}

TEST_F(GlScene, ParticlesStripsAndDepthOfFieldDraw) {
    ASSERT_TRUE(w->Load(kScene));
    Picture before = Shoot("before");
    // This load adds to the scene already there: the camera named Main and the crate are still
    // used below.
    ASSERT_TRUE(w->Load(R"({"objects": [
        {"name": "Fire", "position": [0, 1.5, -3], "components": [{"type": "ParticleSystem", "burstCount": 40,
            "emissionRate": 0, "startSpeed": 0.5, "coneAngle": 180, "startSize": 0.4, "additive": true,
            "startColor": [1, 0.8, 0.2, 1], "startLifetime": 5}]},
        {"name": "Arc", "components": [{"type": "LineRenderer", "width": 0.1, "color": [1, 1, 1, 1],
            "positions": [[-2, 0.3, -2], [2, 0.3, -2]]}]}
    ]})"));
    Picture effects = Shoot("effects");
    Vec2 fire = ScreenOf("Fire");
    // The particles are additive, so they are measured as a gain in red over the earlier picture
    // of the same spot.
    EXPECT_GT(effects.At(fire).x, before.At(fire).x + 40);
    // The strip runs from x = -2 to 2, so this is its midpoint, projected by hand because the Arc
    // object itself sits at the origin.
    Vec3 arc = Camera::Main()->WorldToScreenPoint({0, 0.3f, -2});
    EXPECT_GT(effects.At({arc.x, arc.y}).y, 200);

    // A long lens focused far behind the scene blurs the crate's hard edges.
    w->Find("Main")->AddComponent<PostVolume>()->focalLength = 200;
    w->Find("Main")->GetComponent<PostVolume>()->focusDistance = 200;
    Picture blurred = Shoot("dof");
    long changed = 0;
    // Counts pixels whose red channel moved by more than 20 either way, since blur brightens one
    // side of an edge and darkens the other.
    for (size_t i = 0; i < effects.rgba.size(); i += 4)
        if (std::abs(effects.rgba[i] - blurred.rgba[i]) > 20) ++changed;
    EXPECT_GT(changed, 200);
}

TEST_F(GlScene, UiImagesFillsAndTextDrawOnTop) {
    w->world().AddSystem(std::make_unique<UISystem>(w->world()));
    // Without screen scaling, canvas units are pixels, and zero anchors and pivots measure from
    // the top left corner. The bar therefore covers x from 20 to 220 and y from 20 to 60, and half
    // filled it ends at x = 120.
    ASSERT_TRUE(w->Load(R"({"objects": [
        {"name": "Main", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "scaleWithScreenSize": false}], "children": [
            {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                "pivot": [0, 0], "anchoredPosition": [20, 20], "sizeDelta": [200, 40]},
                {"type": "Image", "color": [1, 0, 0, 1], "fillMethod": "Horizontal", "fillAmount": 0.5}]},
            {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                "pivot": [0, 0], "anchoredPosition": [20, 100], "sizeDelta": [300, 60]},
                {"type": "Text", "text": "WAVE 1", "fontSize": 40, "color": [1, 1, 1, 1], "alignment": "UpperLeft"}]},
            {"name": "Volume", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                "pivot": [0, 0], "anchoredPosition": [20, 200], "sizeDelta": [400, 30]},
                {"type": "Image", "color": [0.2, 0.2, 0.2, 1]},
                {"type": "Slider", "fillImage": "#fill", "value": 0.25, "interactable": false}],
             "children": [{"id": "fill", "name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image", "color": [0, 1, 0, 1]}]}]},
            {"name": "Play", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                "pivot": [0, 0], "anchoredPosition": [300, 20], "sizeDelta": [60, 40]},
                {"type": "Image", "color": [1, 0.1, 0.1, 1]}, {"type": "Button"}]},
            {"name": "Locked", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                "pivot": [0, 0], "anchoredPosition": [400, 20], "sizeDelta": [60, 40]},
                {"type": "Image", "color": [1, 0.1, 0.1, 1]}, {"type": "Button", "interactable": false}]}
        ]}
    ]})"));
    Picture pic = Shoot("ui");
    EXPECT_TRUE(Reddish(pic.At({60, 40})));    // inside the filled half
    EXPECT_LT(pic.At({180, 40}).x, 10);        // the unfilled half shows the black scene
    int white = 0;
    // Scans the label's whole rectangle for bright pixels, so the test doesn't depend on the exact
    // shape or place of the letters.
    for (int y = 100; y < 160; ++y)
        for (int x = 20; x < 320; ++x)
            if (pic.At({static_cast<float>(x), static_cast<float>(y)}).y > 200) ++white;
    EXPECT_GT(white, 100);
    // The slider's bar shows its value, a quarter, from the left; the rest is the dark track.
    EXPECT_TRUE(Greenish(pic.At({60, 215})));
    // The track spans x from 20 to 420, so a quarter ends at 120 and x = 300 is bare track. Its
    // grey of 0.2 is about 51, between the limits of 10 and 80, which tells it from both the fill
    // and the black scene.
    EXPECT_LT(pic.At({300, 215}).y, 80);
    EXPECT_GT(pic.At({300, 215}).y, 10);
    // A live button is red; a locked one is greyed; a pressed one sinks by a couple of pixels.
    Vec3 live = pic.At({330, 40}), locked = pic.At({430, 40});
    EXPECT_TRUE(Reddish(live));
    // Greying pulls the channels together, so it is measured as the gap between red and green,
    // which must be under 60 percent of the live button's.
    EXPECT_LT(locked.x - locked.y, (live.x - live.y) * 0.6f);
    // The button starts at y = 20, and 20.5 falls in its topmost row of pixels. That row is red
    // now and must be black once the button has sunk.
    EXPECT_TRUE(Reddish(pic.At({330, 20.5f})));
    // The pointer is not released before the next shot, so the button is drawn while held.
    w->world().GetSystem<UISystem>()->PointerDown({330, 40});
    Picture pressed = Shoot("ui_pressed");
    EXPECT_LT(pressed.At({330, 20.5f}).x, 10);
    EXPECT_TRUE(Reddish(pressed.At({330, 40})));
}

/// The same renderer in an OpenGL ES 3.0 context, as on phones.
class GlesScene : public GlScene {
protected:
    // GoogleTest calls the fixture's own static set-up, so this hides the base version and opens
    // an ES window. The inherited tear-down closes it.
    static void SetUpTestSuite() { OpenWindow(true); }
};

TEST_F(GlesScene, TheEsContextDrawsTheSameScene) {
    EXPECT_TRUE(window->IsGles());
    // Without this check the picture below could pass on a desktop context and prove nothing about
    // ES.
    EXPECT_EQ(gl->Dialect(), GlslDialect::Es300);
    ASSERT_TRUE(w->Load(kScene));
    Picture pic = Shoot("gles");
    EXPECT_TRUE(Reddish(pic.At(ScreenOf("Crate"))));
    EXPECT_TRUE(Bluish(pic.At(ScreenOf("Ball"))));
}

TEST_F(GlesScene, MultisampledLevelsSoftenEdges) {
    ASSERT_TRUE(w->Load(kTiltedSquare));
    gl->multisampleOnSoftware = true;
    QualityLevels::Current().SetLevel(4);
    EXPECT_GE(Shoot("gles-msaa").GreyAcrossTheMiddle(), 2);
}

TEST_F(GlScene, BothShaderDialectsCompile) {
    // Mesa takes ES 3.0 shaders in a desktop context through ARB_ES3_compatibility; without it
    // only the desktop variant can be checked here.
    bool es = gl->Dialect() == GlslDialect::Es300 || epoxy_has_gl_extension("GL_ARB_ES3_compatibility");
    // A context can compile its own dialect, so each pass skips the one it cannot take. An ES
    // context checks ES shaders alone, and a desktop context checks both if the extension is
    // present.
    for (const ShaderProgramSource& s : BuiltinShaders()) {
        for (GlslDialect d : {GlslDialect::Desktop330, GlslDialect::Es300}) {
            if (d == GlslDialect::Es300 && !es) continue;
            if (d == GlslDialect::Desktop330 && gl->Dialect() == GlslDialect::Es300) continue;
            std::string log;
            unsigned id = CompileGlProgram(GlslSource(s.vertex, d), GlslSource(s.fragment, d), &log);
            // An id of 0 means that compiling or linking failed; the shader's name and the
            // driver's log are then printed.
            EXPECT_NE(id, 0u) << s.name << ": " << log;
            if (id) glDeleteProgram(id);
        }
    }
}

}  // namespace
}  // namespace parapet
