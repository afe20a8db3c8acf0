#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/Picture.h"
#include "e2e/PointerScript.h"
#include "e2e/RunGame.h"
#include "engine/store/SettingsStore.h"

namespace parapet::test {
namespace {

/// A data folder whose store holds a player at level 5 with 1250 coins, 7 stars and the first base
/// built (so the map opens on a progress visit, past the tutorial).
void SeedLevelFive(const RunFolder& f) {
    SeedStore(f, {{"Level", 5}, {"coin", 1250}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}});
}

// Layout at 1280x720 (two thirds of the 1920x1080 canvas): top bar above y 86, tab bar below
// y 620 with the armory tab on the left half and the map tab on the right, the screen between
// them: the armory's tile column on the left, its viewer in the middle and its stats on the
// right, or the territory map with the marker's panel at the top and the grass of the map below.
constexpr Region kTopBar{0, 0, 1280, 86}, kBalances{700, 0, 1280, 86};
constexpr Region kArmoryTabArea{0, 620, 640, 720}, kMapTabArea{640, 620, 1280, 720};
constexpr Region kTileColumn{27, 100, 427, 600}, kViewer{440, 180, 840, 560}, kStatColumn{907, 100, 1253, 600};
constexpr Region kScreenArea{47, 164, 1233, 600};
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
    EXPECT_GT(p.CountNear(kArmoryTabArea, 59, 84, 122, 8), 15000) << "the armory tab";
    EXPECT_GT(p.CountNear(kMapTabArea, 59, 84, 122, 8), 15000) << "the map tab";
    EXPECT_GT(p.CountNear(kArmoryTabArea, 255, 255, 255, 40), 200) << "the armory tab's label";
    EXPECT_GT(p.CountNear(kMapTabArea, 255, 255, 255, 40), 150) << "the map tab's label";
    EXPECT_GT(p.CountNear(kMapTabArea, 255, 143, 26, 12), 3000) << "the map tab is highlighted";
    EXPECT_LT(p.CountNear(kArmoryTabArea, 255, 143, 26, 12), 50) << "the armory tab is not";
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
    EXPECT_GT(p.CountNear(kArmoryTabArea, 255, 143, 26, 12), 3000) << "the armory tab is highlighted";
    EXPECT_LT(p.CountNear(kMapTabArea, 255, 143, 26, 12), 50) << "the map tab is not";
    EXPECT_GT(p.CountNear(kTileColumn, 36, 43, 64, 6), 40000) << "the tile column's panel";
    EXPECT_GT(p.CountNear(kStatColumn, 36, 43, 64, 6), 40000) << "the stat column's panel";
    EXPECT_GT(p.CountNear(kStatColumn, 242, 158, 38, 16), 400) << "the stat bars";
    EXPECT_GT(p.CountNear(kStatColumn, 51, 158, 77, 12), 6000) << "the green upgrade control";
    EXPECT_GT(p.CountNear(kViewer, 43, 51, 69, 6), 60000) << "the viewer's backdrop";
    EXPECT_LT(p.CountNear(kScreenArea, 104, 148, 90, 8), 100) << "the map is hidden";
    std::vector<std::string> armoury;
    for (auto& a : run.OfKind("analytics"))
        if (a["name"] == "Armoury") armoury.push_back(a["service"].get<std::string>());
    EXPECT_EQ(armoury, (std::vector<std::string>{"progression", "event"}));
    std::vector<int> vibrations;
    for (auto& v : run.OfKind("vibrate")) vibrations.push_back(v["ms"].get<int>());
    // The tap, and the armory's selection of its first gun as it opens; the map's star step
    // vibrates too, for 30 ms.
    EXPECT_EQ(std::count(vibrations.begin(), vibrations.end(), 50), 2);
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

/// Where a control of the 1920x1080 layout lands in a window of another shape, as a fraction of
/// the window: the canvas scales by the geometric mean of the two ratios, and a control keeps its
/// distance (in scaled units) from the edges it hangs from.
nlohmann::json PointerAt(double at, const char* phase, Point p, bool fromRight, bool fromBottom, int w, int h) {
    const double scale = std::sqrt((w / 1920.0) * (h / 1080.0));
    const double x = fromRight ? w - (1920.0 - p.x) * scale : p.x * scale;
    const double y = fromBottom ? h - (1080.0 - p.y) * scale : p.y * scale;
    return {{"at", at}, {"pointer", phase}, {"x", x / w}, {"y", y / h}};
}

struct Tap {
    double at;
    Point p;
    bool fromRight, fromBottom;
};

/// Pixels of `region` that differ by more than `tolerance` on some channel between two pictures.
long Differing(const Picture& a, const Picture& b, Region r, int tolerance) {
    long n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * a.width + x) * 3 + c;
                if (std::abs(a.rgb[i] - b.rgb[i]) > tolerance) {
                    ++n;
                    break;
                }
            }
    return n;
}

// The armory with a gun, with a booster, in the middle of an upgrade and in the tutorial, and the
// daily reward panel, at 16:9 and at 4:3, kept beside the test binary (screenshots/armory-*.png,
// daily-*.png). The taps hang from the edges their controls hang from, so they land at either
// size. The viewer shows each gun and booster as its own model.
TEST(MenuScreenshotE2E, TheArmoryAndTheDailyRewardAtSixteenByNineAndFourByThree) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> store;
        std::vector<Tap> taps;
        int frames;
    };
    const Tap armory{2.5, kArmoryTab, false, true};
    const std::vector<Case> cases = {
        {"armory-m4", {{"Level", 7}}, {armory}, 200},
        {"armory-gun", {{"Level", 7}, {"Gun1Claimed", 1}}, {armory, {3.0, GunTileAt(1), false, false}}, 220},
        {"armory-booster", {{"Level", 8}, {"Granade", 1}, {"GrenadeCount", 3}},
         {armory, {3.0, kBoostersTab, false, false}}, 220},
        {"armory-rocket", {{"Level", 20}, {"Territory_2", 1}, {"Territory_3", 1}, {"Territory_4", 1},
                           {"Territory_5", 1}},
         {armory, {3.0, kBoostersTab, false, false}, {3.3, BoosterTileAt(2), false, false}}, 240},
        {"armory-upgrade", {{"Level", 7}}, {armory, {3.0, kUpgrade, true, true}}, 255},
        {"daily", {{"Level", 6}}, {}, 200},
        {"armory-tutorial", {{"Level", 5}, {"MapTut", 1}}, {armory}, 200},
    };
    for (const char* window : {"1280x720", "1024x768"}) {
        const int w = std::string(window) == "1280x720" ? 1280 : 1024, h = w == 1280 ? 720 : 768;
        std::vector<Picture> shots;
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + "-" + window;
            SCOPED_TRACE(name);
            RunFolder f(name);
            std::vector<std::pair<std::string, int>> store{{"coin", 1250}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}};
            store.insert(store.end(), c.store.begin(), c.store.end());  // later entries win
            SeedStore(f, store);
            if (std::string(c.name) != "daily") {
                SettingsStore seeded(f.data() / "data" / "settings.db");
                seeded.SetString("LastClaimDate", "2099-01-01 00:00:00");
            }
            std::ofstream script(f.path() / "taps.jsonl");
            for (const Tap& t : c.taps)
                script << PointerAt(t.at, "down", t.p, t.fromRight, t.fromBottom, w, h).dump() << "\n"
                       << PointerAt(t.at + 0.05, "up", t.p, t.fromRight, t.fromBottom, w, h).dump() << "\n";
            script.close();
            Picture p;
            GameRun run = Shoot(f, name, c.frames, p,
                                {"--window", window, "--script", (f.path() / "taps.jsonl").string(), "--trace",
                                 (f.path() / "trace.jsonl").string()});
            ASSERT_EQ(run.exitCode, 0) << run.stderrText;
            ASSERT_EQ(p.width, w);
            ASSERT_EQ(p.height, h);
            EXPECT_GT(p.LumaStdDev(), 10.0);
            shots.push_back(p);
        }
        SCOPED_TRACE(window);
        // The middle of the window, between the two columns at either shape: the viewer.
        const Region viewer{w / 2 - 110, h / 2 - 110, w / 2 + 110, h / 2 + 110};
        const Region right{w - w * 30 / 100, h * 14 / 100, w - 20, h * 86 / 100};
        const Picture &m4 = shots[0], &honey = shots[1], &grenade = shots[2], &rocket = shots[3], &upgrade = shots[4],
                      &daily = shots[5], &tutorial = shots[6];
        EXPECT_GT(Differing(m4, honey, viewer, 24), 1500) << "the honey badger is not the M4";
        EXPECT_GT(Differing(honey, grenade, viewer, 24), 1500) << "a grenade is not a gun";
        EXPECT_GT(Differing(grenade, rocket, viewer, 24), 1500) << "the rocket is not the grenade";
        EXPECT_GT(honey.CountNear(right, 59, 107, 173, 12), 3000) << "the honey badger's EQUIP control";
        EXPECT_LT(m4.CountNear(right, 59, 107, 173, 12), 300) << "no EQUIP for the equipped M4";
        EXPECT_GT(grenade.CountNear(right, 51, 158, 77, 12), 6000) << "the grenade's GET +2";
        EXPECT_GT(rocket.CountNear(right, 255, 143, 26, 12), 6000) << "the rocket's CLAIM";
        EXPECT_GT(Differing(m4, upgrade, right, 24), 1000) << "the bars and the greyed control mid-upgrade";
        EXPECT_GT(daily.CountNear(daily.All(), 36, 43, 64, 8), 20000) << "the reward card";
        EXPECT_GT(daily.CountNear(daily.All(), 242, 140, 26, 16), 3000) << "the CLAIM control";
        EXPECT_GT(tutorial.CountNear(right, 255, 219, 51, 16), 800) << "the hand over the free upgrade";
        EXPECT_LT(tutorial.CountNear(right, 242, 158, 38, 16), 100) << "the rest of the column dimmed";
    }
}

}  // namespace
}  // namespace parapet::test
