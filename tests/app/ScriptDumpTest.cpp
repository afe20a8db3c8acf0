/*
 * Checks the JSON that DumpRecord gives for a name looked up in a small loaded scene. The fixture
 * sets the global screen size, adds the UI system, loads the scene and steps once, after which
 * each test only queries and compares. The tests cover UI rectangles, reachability, and the lookup
 * by object name, path or component type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "app/ScriptDump.h"
#include "engine/core/Screen.h"
#include "engine/ui/UISystem.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

using nlohmann::json;

// A 1280 x 720 canvas at 1:1 with two buttons, one of them under a banner, and two lights of
// which only the second is active.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "Play_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "pivot": [0, 0], "anchoredPosition": [320, 360], "sizeDelta": [160, 72]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Shop_Btn", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "pivot": [0, 0], "anchoredPosition": [640, 0], "sizeDelta": [160, 72]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Banner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
       "pivot": [0.5, 0], "sizeDelta": [0, 144]}, {"type": "Image"}]}]},
  {"name": "Moon", "active": false, "components": [{"type": "Light"}]},
  {"name": "Sun", "components": [{"type": "Light"}]}]})";

class ScriptDump : public ::testing::Test {
protected:
    ScriptDump() {
        Screen::width = 1280;
        Screen::height = 720;
        w.world().AddSystem(std::make_unique<UISystem>(w.world()));
        EXPECT_TRUE(w.Load(kScene));
        w.Step(1);
    }
    ~ScriptDump() override {
        Screen::width = savedWidth;
        Screen::height = savedHeight;
    }
    // Member initializers run before the constructor's body, so these hold the size from before it
    // is set to 1280 x 720; the destructor puts it back for later tests.
    int savedWidth = Screen::width, savedHeight = Screen::height;
    test::TestWorld w;
};

TEST_F(ScriptDump, AUiObjectGivesItsRectangleInWindowFractionsAndItsReachability) {
    json play = DumpRecord(w.world(), "Play_Btn");
    EXPECT_EQ(play["object"], "Play_Btn");
    EXPECT_EQ(play["state"]["name"], "Play_Btn");
    // 320 / 1280 = 0.25, 360 / 720 = 0.5, 160 / 1280 = 0.125 and 72 / 720 = 0.1. The y runs from
    // the edge the anchors use; counted from the opposite edge it would be 0.4.
    EXPECT_EQ(play["rect"], (json{{"x", 0.25}, {"y", 0.5}, {"width", 0.125}, {"height", 0.1}}));
    EXPECT_EQ(play["reachable"], true);

    // The banner spans the full width from y 0 to 144, which covers this button's 0 to 72 but not
    // Play_Btn at 360.
    json shop = DumpRecord(w.world(), "Canvas/Shop_Btn");
    EXPECT_EQ(shop["rect"]["y"], 0);
    EXPECT_EQ(shop["reachable"], false) << "the banner lies over it";

    // The rectangle is laid out at the window's size of the moment.
    Screen::width = 2560;
    Screen::height = 1440;
    // No step runs after the resize, so the dump can't lean on the last frame's layout.
    json larger = DumpRecord(w.world(), "Play_Btn");
    EXPECT_EQ(larger["rect"], play["rect"]);
    Screen::width = 960;
    json narrower = DumpRecord(w.world(), "Play_Btn");
    // Scaling by width alone would give 320 * 0.75 / 960 = 0.25 again, so a larger value shows
    // that the height counts in the canvas scale.
    EXPECT_GT(narrower["rect"]["x"].get<double>(), 0.25) << "a narrower window at the same height";
}

TEST_F(ScriptDump, ANameThatIsNoObjectIsTakenAsAComponentType) {
    json light = DumpRecord(w.world(), "Light");
    EXPECT_EQ(light["object"], "Light");
    // Moon comes first in the scene but is inactive, so the type lookup passes over it.
    EXPECT_EQ(light["state"]["name"], "Sun") << "the first active object holding one";
    EXPECT_FALSE(light.contains("rect")) << "not a UI object";
    EXPECT_FALSE(light.contains("reachable"));

    EXPECT_EQ(DumpRecord(w.world(), "Moon")["state"]["active"], false) << "an object by name, active or not";

    json none = DumpRecord(w.world(), "Nowhere");
    EXPECT_EQ(none, (json{{"object", "Nowhere"}, {"state", nullptr}}));
}

}  // namespace
}  // namespace parapet
