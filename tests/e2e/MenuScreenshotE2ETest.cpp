#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/Picture.h"
#include "e2e/RunGame.h"

namespace parapet::test {
namespace {

/// A data folder whose store holds a player at level 5 with 1250 coins, 7 stars and the first base
/// built (so the map opens on a progress visit, past the tutorial).
void SeedLevelFive(const RunFolder& f) {
    SeedStore(f, {{"Level", 5}, {"coin", 1250}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}});
}

// Layout at 1280x720 (two thirds of the 1920x1080 canvas): top bar above y 86, tab bar below
// y 620 with the armory tab on the left half and the map tab on the right, the screen between
// them: the armory with its title bar at y 100 to 164, or the territory map seen through it with
// the marker's panel at the top and the grass of the map below.
constexpr Region kTopBar{0, 0, 1280, 86}, kBalances{700, 0, 1280, 86};
constexpr Region kArmoryTab{0, 620, 640, 720}, kMapTab{640, 620, 1280, 720};
constexpr Region kTitleBar{27, 100, 1253, 164}, kScreenArea{47, 164, 1233, 600};
constexpr Region kMarkerPanel{387, 93, 893, 193}, kMapGround{47, 200, 1233, 500};

// A stored level 5 opens the menu; a second later the loading screen is gone and the menu shows
// its top bar with both balances, the territory map with its marker panel, and the two tabs with the map's
// highlighted. The picture is kept beside the test binary (screenshots/menu.png).
TEST(MenuScreenshotE2E, StoredLevelFiveShowsTheMenuOnTheMapScreen) {
    RunFolder f("menu-shot");
    SeedLevelFive(f);
    Picture p;
    GameRun run = Shoot(f, "menu", 60, p);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_GT(p.LumaStdDev(), 10.0) << "a flat, single-colour frame";

    // The loading screen's dark green ground and cream title are gone.
    EXPECT_LT(p.CountNear(p.All(), 23, 28, 23, 6), 2000);
    EXPECT_LT(p.CountNear(p.All(), 242, 230, 199, 12), 300);

    EXPECT_GT(p.CountNear(kTopBar, 18, 28, 48, 6), 40000) << "the top bar";
    EXPECT_GT(p.CountNear(kBalances, 250, 184, 38, 12), 600) << "the gold coin icon";
    EXPECT_GT(p.CountNear(kBalances, 140, 92, 217, 12), 600) << "the purple star icon";
    EXPECT_GT(p.CountNear(kBalances, 255, 255, 255, 40), 150) << "the balance digits";
    EXPECT_GT(p.CountNear(kArmoryTab, 59, 84, 122, 8), 15000) << "the armory tab";
    EXPECT_GT(p.CountNear(kMapTab, 59, 84, 122, 8), 15000) << "the map tab";
    EXPECT_GT(p.CountNear(kArmoryTab, 255, 255, 255, 40), 200) << "the armory tab's label";
    EXPECT_GT(p.CountNear(kMapTab, 255, 255, 255, 40), 150) << "the map tab's label";
    EXPECT_GT(p.CountNear(kMapTab, 255, 143, 26, 12), 3000) << "the map tab is highlighted";
    EXPECT_LT(p.CountNear(kArmoryTab, 255, 143, 26, 12), 50) << "the armory tab is not";
    EXPECT_GT(p.CountNear(kMarkerPanel, 32, 42, 54, 8), 20000) << "the marker's panel";
    EXPECT_GT(p.CountNear(kMarkerPanel, 255, 237, 140, 24), 800) << "the target base's name";
    EXPECT_GT(p.CountNear(kMapGround, 104, 148, 90, 8), 150000) << "the map's grass";
}

// A tap on the armory tab, through the pointer like a player's finger, brings up the armory
// screen and moves the highlight; the tap vibrates and is reported to both analytics services.
TEST(MenuScreenshotE2E, TappingTheArmoryTabShowsTheArmoryScreen) {
    RunFolder f("menu-armory-shot");
    SeedLevelFive(f);
    std::ofstream(f.path() / "tap.jsonl") << R"({"at": 1.5, "pointer": "down", "x": 0.25, "y": 0.93})" "\n"
                                          << R"({"at": 1.55, "pointer": "up", "x": 0.25, "y": 0.93})" "\n";
    Picture p;
    GameRun run = Shoot(f, "menu-armory", 110, p,
                        {"--script", (f.path() / "tap.jsonl").string(), "--trace", (f.path() / "trace.jsonl").string()});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GT(p.CountNear(kArmoryTab, 255, 143, 26, 12), 3000) << "the armory tab is highlighted";
    EXPECT_LT(p.CountNear(kMapTab, 255, 143, 26, 12), 50) << "the map tab is not";
    EXPECT_GT(p.CountNear(kTitleBar, 33, 36, 46, 6), 30000) << "the armory's title bar";
    EXPECT_GT(p.CountNear(kTitleBar, 255, 237, 140, 24), 500) << "the ARMORY title";
    EXPECT_GT(p.CountNear(kScreenArea, 66, 71, 87, 6), 150000) << "the area of the guns";
    EXPECT_LT(p.CountNear(kScreenArea, 104, 148, 90, 8), 100) << "the map is hidden";

    std::vector<std::string> armoury;
    for (auto& a : run.OfKind("analytics"))
        if (a["name"] == "Armoury") armoury.push_back(a["service"].get<std::string>());
    EXPECT_EQ(armoury, (std::vector<std::string>{"progression", "event"}));
    std::vector<int> vibrations;
    for (auto& v : run.OfKind("vibrate")) vibrations.push_back(v["ms"].get<int>());
    EXPECT_EQ(std::count(vibrations.begin(), vibrations.end(), 50), 1) << "the tap; the map's star step vibrates too";
}

// The device readout (GPU name, memory, quality level) belongs to the loading screen: the menu
// shows without it, at 16:9 and at 21:9 alike, unless the run has --dev. Its corner, left of the
// armory tab, is otherwise the tab bar's plain colour. The pictures are kept as
// screenshots/menu-<size>[-dev].png.
TEST(MenuScreenshotE2E, TheDeviceReadoutShowsOverTheMenuOnlyWithDev) {
    struct Case {
        const char* window;
        int width, height;
        bool dev;
    };
    const Case cases[] = {
        {"1280x720", 1280, 720, false},
        {"1280x720", 1280, 720, true},
        {"2560x1080", 2560, 1080, false},
        {"2560x1080", 2560, 1080, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("menu-") + c.window + (c.dev ? "-dev" : "");
        SCOPED_TRACE(name);
        RunFolder f(name);
        SeedLevelFive(f);
        std::vector<std::string> extra{"--window", c.window};
        if (c.dev) extra.push_back("--dev");
        Picture p;
        GameRun run = Shoot(f, name, 60, p, extra);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        const Region corner{0, c.height * 93 / 100, c.width * 9 / 100, c.height};
        const long text = p.CountNear(corner, 135, 138, 143, 30);
        if (c.dev)
            EXPECT_GT(text, 100) << "the readout's grey text";
        else
            EXPECT_EQ(text, 0) << "no readout";
        EXPECT_GT(p.CountNear(corner, 15, 20, 31, 6), (corner.x1 - corner.x0) * (corner.y1 - corner.y0) * 8 / 10)
            << "the tab bar around it";
        // The tabs keep their anchors at either width: a quarter and three quarters along the bar.
        const Region armory{c.width / 4 - 20, c.height * 90 / 100, c.width / 4 + 20, c.height * 96 / 100};
        const Region map{c.width * 3 / 4 - 20, c.height * 90 / 100, c.width * 3 / 4 + 20, c.height * 96 / 100};
        EXPECT_GT(p.CountNear(armory, 59, 84, 122, 8), 200) << "the armory tab";
        EXPECT_GT(p.CountNear(map, 59, 84, 122, 8), 200) << "the map tab";
    }
}

}  // namespace
}  // namespace parapet::test
