/*
 * Builds three shipped scenes and compares the pixel frame of each Selectable with the window at
 * four sizes. A scene is built once, then Screen::width and Screen::height are overwritten and
 * each frame is asked for again, so it is measured at the size in force.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/io/Document.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// Every control of the shipped screens (the start scene's, the menu's, a battle's; shown or
// waiting to be shown) lies wholly on the window at every aspect from 4:3 to 21:9.
TEST(ScreenLayout, EveryShippedControlStaysOnTheWindowFromFourByThreeToTwentyOneByNine) {
    test::TestPlatform platform;
    // Screen's size is static and outlives this test's worlds, so the old values are kept to be
    // put back at the end.
    const int savedWidth = Screen::width, savedHeight = Screen::height;
    for (const char* scene : {"scenes/Start", "scenes/Menu", "scenes/Level_1"}) {
        test::TestWorld w;
        const Json* doc = w.library().Load(scene);
        ASSERT_NE(doc, nullptr) << scene;
        ASSERT_TRUE(BuildScene(w.world(), w.library(), *doc)) << scene;
        std::vector<Selectable*> controls = w.world().FindObjectsOfType<Selectable>(true);
        // With no controls found, the loops below would pass without checking anything.
        EXPECT_FALSE(controls.empty()) << scene;
        for (auto [width, height] : {std::pair{1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}}) {
            Screen::width = width;
            Screen::height = height;
            for (Selectable* control : controls) {
                const SceneObject& o = control->gameObject();
                Rect r = FrameOf(o).Pixels();
                // Half a pixel of slack absorbs rounding: at 1024 wide, a right edge at 1024.4
                // passes and one at 1025 fails.
                const bool inside = r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= static_cast<float>(width) + 0.5f &&
                                    r.y + r.height <= static_cast<float>(height) + 0.5f;
                EXPECT_TRUE(inside) << scene << " " << o.Path() << " at " << width << "x" << height << ": " << r.x
                                    << ", " << r.y << ", " << r.width << " x " << r.height;
            }
        }
    }
    Screen::width = savedWidth;
    Screen::height = savedHeight;
}

}  // namespace
}  // namespace parapet
