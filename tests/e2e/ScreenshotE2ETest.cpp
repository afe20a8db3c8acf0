#include <gtest/gtest.h>

#include <fstream>

#include "e2e/BattleScript.h"
#include "e2e/Picture.h"
#include "e2e/PointerScript.h"

namespace parapet::test {
namespace {

// The screenshots are kept beside the test binary (screenshots/), as artefacts of the run.
TEST(ScreenshotE2E, TheLoadingScreenIsDrawnWithItsTitleAndBar) {
    RunFolder f("shot");
    Picture p;
    GameRun run = Shoot(f, "start", 3, p);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    EXPECT_GT(p.LumaStdDev(), 5.0) << "a flat, single-colour frame";
    // The cream title letters and the dark background of the loading screen.
    EXPECT_GT(p.CountNear(242, 230, 199, 24), 5000);
    EXPECT_GT(p.CountNear(23, 28, 23, 10), 500000);
}

// The first battle: a lit scene (not one flat colour), the HUD's labels at the top, and the
// olive soldiers standing in the middle of the view.
TEST(ScreenshotE2E, TheFirstBattleShowsTheHudAndTheSoldiers) {
    RunFolder f("battle-shot");
    Picture p;
    GameRun run = Shoot(f, "battle", 200, p);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GT(p.LumaStdDev(), 10.0);
    long hudText = 0, soldiers = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            int r = c[0], g = c[1], b = c[2];
            if (y < 120 && r > 230 && g > 230 && b > 230) ++hudText;
            if (y > 300 && y < 460 && r >= 60 && r <= 175 && g * 100 > r * 82 && b * 100 < g * 75) ++soldiers;
        }
    EXPECT_GT(hudText, 300) << "the level, timer and coin labels";
    EXPECT_GT(soldiers, 800) << "the soldiers of the first wave";
}

// Held on the battlefield, the player steps out into the fire view and drags onto the middle
// soldier: the crosshair in the middle of the screen turns red while the gun fires at him.
TEST(ScreenshotE2E, TheFireViewShowsARedCrosshairOnTheSoldierUnderIt) {
    RunFolder f("fire-shot");
    std::vector<json> script;
    Hold hold(script, 2.0);
    hold.Rest(0.3);
    hold.DragOnto("Soldier_1/Head", 1.0);
    WriteScript(f.path() / "fire.jsonl", script);
    Picture p;
    GameRun run = Shoot(f, "fire-view", 165, p, {"--script", (f.path() / "fire.jsonl").string(), "--level", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The bars left and right of the middle, clear of the soldier's own red highlight.
    const int cx = p.width / 2, cy = p.height / 2;
    EXPECT_GT(p.CountNear({cx - 31, cy - 3, cx - 11, cy + 3}, 255, 38, 26, 40), 40) << "the left bar, red";
    EXPECT_GT(p.CountNear({cx + 11, cy - 3, cx + 31, cy + 3}, 255, 38, 26, 40), 40) << "the right bar, red";
    const Region ammo{p.width - 180, p.height - 200, p.width - 20, p.height - 130};
    EXPECT_GT(p.CountNear(ammo, 255, 255, 255, 30), 100) << "the ammo counter's digits";
}

// Level 1 won by hand: the win card with its gold stars, its statistics and the orange NEXT control.
TEST(ScreenshotE2E, TheWinScreenShowsItsStarsAndItsNextControl) {
    RunFolder f("win-shot");
    std::vector<json> script;
    const double end = WinLevelOne(script, 2.0);
    WriteScript(f.path() / "script.jsonl", script);
    Picture p;
    // The kill camera's slow motion stretches the last shot; the card is whole some 10 s later.
    GameRun run = Shoot(f, "win", static_cast<int>((end + 10) * 60), p,
                        {"--script", (f.path() / "script.jsonl").string(), "--level", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Gold (255, 204, 51): the banner and the three stars in the upper half of the card.
    EXPECT_GT(p.CountNear({400, 160, 880, 280}, 255, 204, 51, 30), 3200) << "the three stars";
    EXPECT_GT(p.CountNear({460, 80, 820, 160}, 255, 204, 51, 30), 3000) << "the banner";
    EXPECT_GT(p.CountNear({500, 550, 780, 620}, 237, 133, 33, 30), 10000) << "the NEXT control";
}

// Level 1 left until its time runs out: the defeat screen says why, offers the revive and, five
// seconds later, the retry.
TEST(ScreenshotE2E, TheDefeatScreenSaysWhyAndOffersReviveAndRetry) {
    RunFolder f("defeat-shot");
    Picture p;
    GameRun run = Shoot(f, "defeat", 130 * 30, p, {"--fps", "30", "--level", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The green REVIVE control in the middle, the orange RETRY control at the bottom.
    EXPECT_GT(p.CountNear({500, 420, 780, 480}, 56, 168, 77, 30), 8000) << "the revive control";
    EXPECT_GT(p.CountNear({500, 625, 780, 690}, 237, 133, 33, 30), 8000) << "the retry control";
    EXPECT_GT(p.CountNear({460, 130, 820, 175}, 255, 255, 255, 20), 1500) << "the reason, in white";
}

}  // namespace
}  // namespace parapet::test
