/*
 * Checks how the UI painter draws buttons by reading back the vertices it puts into a batch. The
 * fixture sets the screen to 1280 x 720, loads two buttons and steps the world once. Each test
 * then repaints through Paint, which keeps the vertices a filter accepts and reduces them to a
 * corner, a colour and a count. Black vertices count as drop shadow and the others as face.
 * Pointer events sent to the UI system between two paints change what the second one shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/render/TextAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiPainter.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// Two reddish 100 x 100 buttons on a 1280 x 720 canvas at 1:1: one usable, one not.
const char* kButtons = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
     {"name": "Fire_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [0, 100]}, {"type": "Image", "color": [1, 0.2, 0.2, 1]}, {"type": "Button"}]},
     {"name": "Locked_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [200, 100]}, {"type": "Image", "color": [1, 0.2, 0.2, 1]}, {"type": "Button", "interactable": false}]}
  ]}]})";

// When no vertex matches, top and left keep their huge start value, so check `vertices` before
// relying on the corner.
struct Painted {
    float top = 1e9f, left = 1e9f;
    Color color{0};
    int vertices = 0;
};

class UiPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        auto system = std::make_unique<UISystem>(w.world());
        // The world takes ownership in the next line, so the raw pointer has to be taken before
        // the move.
        ui = system.get();
        w.world().AddSystem(std::move(system));
        ASSERT_TRUE(w.Load(kButtons));
        w.Step(1);
    }
    void TearDown() override {
        Screen::width = savedWidth;
        Screen::height = savedHeight;
    }
    // The painted vertices whose colour passes `which`, their top-left corner and colour.
    Painted Paint(const std::function<bool(const UiVertex&)>& which) {
        batch.Clear();
        UiPainter::PaintElements(*ui, atlas, false, batch);
        Painted p;
        for (const UiVertex& v : batch.Vertices()) {
            if (!which(v)) continue;
            p.top = std::min(p.top, v.y);
            p.left = std::min(p.left, v.x);
            // The last matching vertex decides the colour, so a filter should select vertices of a
            // single colour.
            p.color = {v.r, v.g, v.b, v.a};
            ++p.vertices;
        }
        return p;
    }
    static bool Shadow(const UiVertex& v) { return v.r == 0 && v.g == 0 && v.b == 0; }
    static bool Face(const UiVertex& v) { return !Shadow(v); }

    // Read while the fixture is being constructed, before SetUp overwrites the shared screen size.
    int savedWidth = Screen::width, savedHeight = Screen::height;
    test::TestWorld w;
    UISystem* ui = nullptr;
    TextAtlas atlas{64};  // no fonts: the buttons carry no text
    UiBatch batch;
};

TEST_F(UiPainterTest, APressedButtonSinksOntoItsShadow) {
    // The usable button spans x 0 to 100 and the locked one 200 to 300, so 150 separates them.
    auto leftButton = [](auto part) { return [part](const UiVertex& v) { return v.x < 150 && part(v); }; };
    Painted shadow = Paint(leftButton(Shadow)), face = Paint(leftButton(Face));
    ASSERT_GT(shadow.vertices, 0) << "a raised button has a drop shadow";
    EXPECT_FLOAT_EQ(face.top, 100);
    EXPECT_FLOAT_EQ(shadow.top, 105) << "five pixels below: a twentieth of its height";
    EXPECT_NEAR(shadow.color.w, 0.3f, 1e-4f);

    ui->PointerDown({50, 150});
    ASSERT_TRUE(w.Get<Button>("Canvas/Fire_Btn")->IsPressed());
    EXPECT_EQ(Paint(leftButton(Shadow)).vertices, 0) << "the face covers where its shadow was";
    // shadow.top was measured before the press, so the face must have moved down from 100 to 105.
    EXPECT_FLOAT_EQ(Paint(leftButton(Face)).top, shadow.top);
    ui->PointerUp({50, 150});
    EXPECT_FLOAT_EQ(Paint(leftButton(Face)).top, 100);
}

TEST_F(UiPainterTest, AControlThatCannotBeUsedIsGreyedAndNotRaised) {
    // The gap between the strongest and weakest channel: (1, 0.2, 0.2) gives 0.8, while a pure
    // grey gives 0.
    auto spread = [](Color c) { return std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z}); };
    Painted usable = Paint([](const UiVertex& v) { return v.x < 150 && Face(v); });
    // Black vertices are let in here and would have a spread of 0, so the last check makes sure
    // there are none.
    Painted locked = Paint([](const UiVertex& v) { return v.x >= 150; });
    ASSERT_GT(locked.vertices, 0);
    EXPECT_GT(spread(usable.color), 0.7f);
    EXPECT_LT(spread(locked.color), 0.5f * spread(usable.color)) << "the red washes out towards grey";
    EXPECT_EQ(Paint([](const UiVertex& v) { return v.x >= 150 && Shadow(v); }).vertices, 0) << "no drop shadow";
}

}  // namespace
}  // namespace parapet
