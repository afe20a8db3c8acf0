#include <gtest/gtest.h>

#include <string>

#include "e2e/Picture.h"

// Screenshots of one level of each environment theme a few seconds into the bot's fight, at 16:9
// and at 4:3 (kept with the run's output: screenshots/theme-*.png).
namespace parapet::test {
namespace {

struct Theme {
    const char* name;
    int slot;
    int sky[3];  ///< the theme's sky, which the camera clears to
};

constexpr Theme kThemes[] = {
    {"desert", 1, {158, 189, 219}},
    {"town", 3, {143, 158, 179}},
    {"snow", 5, {199, 209, 224}},
    {"harbour", 7, {219, 158, 117}},
};

struct Size {
    const char* window;
    int width, height;
};

constexpr Size kSizes[] = {{"1280x720", 1280, 720}, {"1024x768", 1024, 768}};

// Each theme shows its own sky over the battlefield, and the view is a scene, not a flat frame.
TEST(LevelThemesScreenshotE2E, EachThemeShowsItsOwnSkyAndGround) {
    for (const Size& size : kSizes)
        for (const Theme& theme : kThemes) {
            SCOPED_TRACE(std::string(theme.name) + " at " + size.window);
            RunFolder f(std::string("theme-") + theme.name);
            Picture p;
            GameRun run = Shoot(f, std::string("theme-") + theme.name + "-" + size.window, 300, p,
                                {"--window", size.window, "--level", std::to_string(theme.slot), "--autoplay"});
            ASSERT_EQ(run.exitCode, 0) << run.stderrText;
            ASSERT_EQ(p.width, size.width);
            // The upper half, over the backdrops and set pieces.
            const Region sky{0, 0, p.width, p.height / 2};
            const long area = static_cast<long>(sky.x1 - sky.x0) * (sky.y1 - sky.y0);
            EXPECT_GT(p.CountNear(sky, theme.sky[0], theme.sky[1], theme.sky[2], 8), area / 10) << "the theme's sky";
            for (const Theme& other : kThemes) {
                if (&other != &theme) {
                    EXPECT_LT(p.CountNear(sky, other.sky[0], other.sky[1], other.sky[2], 4), area / 100) << other.name << "'s sky";
                }
            }
            EXPECT_GT(p.LumaStdDev(), 12.0);
        }
}

}  // namespace
}  // namespace parapet::test
