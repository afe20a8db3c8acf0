#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"

namespace parapet::test {
namespace {

/// A headless run of 90 frames that opens the menu (stored level 5) at a window size, with `script`.
GameRun MenuRun(const std::string& name, const std::string& window, std::vector<json> script, bool dev = false) {
    RunFolder f(name);
    // Base 1 built and the first-visit tutorial done, so both tabs take presses.
    SeedStore(f, {{"Level", 5}, {"coin", 1250}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}});
    WriteScript(f.path() / "script.jsonl", std::move(script));
    std::vector<std::string> args = dev ? DevArgs(f, 120) : Args(f, 120);
    args.insert(args.end(), {"--window", window});
    return RunGame(args, f.path() / "trace.jsonl");
}

// The armory tab in a dump: where it lies on the window and whether a press at its centre reaches
// it. Under the loading screen it cannot be pressed; once the menu shows it can, and a press at
// the dumped centre, through the pointer, opens the armory.
TEST(UiDumpE2E, ADumpedTabGivesItsRectangleAndAPressAtItsCentreReachesIt) {
    std::vector<json> script{
        {{"at", 0.03}, {"dump", "Armory_Btn"}},
        {{"at", 0.7}, {"dump", "Armory_Btn"}},
    };
    GameRun first = MenuRun("tab-dump", "1280x720", script);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    auto dumps = first.OfKind("dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["reachable"], false) << "the loading screen lies over the menu";
    EXPECT_EQ(dumps[1]["reachable"], true);
    const json rect = dumps[1]["rect"];
    // 600 x 108 of the 1920 x 1080 canvas, centred a quarter along the tab bar at the bottom.
    EXPECT_NEAR(rect["width"].get<double>(), 600.0 / 1920, 1e-3);
    EXPECT_NEAR(rect["height"].get<double>(), 108.0 / 1080, 1e-3);
    EXPECT_NEAR(rect["x"].get<double>() + rect["width"].get<double>() / 2, 0.25, 1e-3);
    EXPECT_GT(rect["y"].get<double>(), 0.8);
    EXPECT_EQ(dumps[0]["rect"], rect) << "laid out the same under the loading screen";

    const double x = rect["x"].get<double>() + rect["width"].get<double>() / 2;
    const double y = rect["y"].get<double>() + rect["height"].get<double>() / 2;
    GameRun pressed = MenuRun("tab-press", "1280x720", {
        // After the map's progress visit, which holds the tabs while the marker moves.
        {{"at", 1.5}, {"pointer", "down"}, {"x", x}, {"y", y}},
        {{"at", 1.55}, {"pointer", "up"}, {"x", x}, {"y", y}},
        {{"at", 1.7}, {"dump", "ArmoryScreen"}},
        {{"at", 1.7}, {"dump", "MapScreen"}},
    });
    ASSERT_EQ(pressed.exitCode, 0) << pressed.stderrText;
    EXPECT_TRUE(Active(Dumps(pressed, "ArmoryScreen").at(0)));
    EXPECT_FALSE(Active(Dumps(pressed, "MapScreen").at(0)));
}

// From 4:3 to 21:9 the tabs stay on the window at their anchors (a quarter and three quarters
// along the bottom bar) and can be pressed, with --dev (the device readout on every screen)
// as without. A dump by component type finds the object that holds one.
TEST(UiDumpE2E, TheTabsStayOnTheWindowAtTheirAnchorsFromFourByThreeToTwentyOneByNine) {
    struct Case {
        const char* window;
        bool dev;
    };
    for (Case c : {Case{"1024x768", false}, Case{"1280x720", true}, Case{"1920x1080", false}, Case{"2560x1080", true}}) {
        SCOPED_TRACE(std::string(c.window) + (c.dev ? " --dev" : ""));
        GameRun run = MenuRun("aspect", c.window,
                              {{{"at", 1.0}, {"dump", "Armory_Btn"}},
                               {{"at", 1.0}, {"dump", "Map_Btn"}},
                               {{"at", 1.0}, {"dump", "Camera"}}},
                              c.dev);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        auto dumps = run.OfKind("dump");
        ASSERT_EQ(dumps.size(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            const json& d = dumps[i];
            SCOPED_TRACE(d["object"].get<std::string>());
            const json& r = d["rect"];
            const double x = r["x"].get<double>(), y = r["y"].get<double>();
            const double w = r["width"].get<double>(), h = r["height"].get<double>();
            EXPECT_GE(x, 0.0);
            EXPECT_GE(y, 0.0);
            EXPECT_LE(x + w, 1.0);
            EXPECT_LE(y + h, 1.0);
            EXPECT_NEAR(x + w / 2, i == 0 ? 0.25 : 0.75, 1e-3);
            EXPECT_EQ(d["reachable"], true);
        }
        EXPECT_EQ(dumps[2]["object"], "Camera");
        EXPECT_TRUE(Component(dumps[2]["state"], "Camera").is_object()) << "an object that holds a camera";
        EXPECT_FALSE(dumps[2].contains("rect")) << "not a UI object";
    }
}

}  // namespace
}  // namespace parapet::test
