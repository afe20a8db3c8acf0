#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/Picture.h"

// Screenshots of level 3's flame thrower burning and level 5's helicopter (kept with the run's output).
namespace parapet::test {
namespace {

/// The sky above the soldiers, where the helicopter hovers.
constexpr Region kSky{440, 180, 840, 380};

/// The arguments of a run of `level` that plays `script`, then steps out of cover at `from` with
/// the aim on `first` and holds the screen until `to` with the aim on `target`; no shot is fired
/// unless the aim meets an enemy.
std::vector<std::string> HoldScript(const RunFolder& f, int level, std::vector<json> script, double from, double to,
                                    const std::string& first, const std::string& target) {
    HoldFire(script, from, to);
    script.push_back({{"at", from + 0.1}, {"aim", first}});
    KeepAiming(script, target, from + 0.21, to);
    WriteScript(f.path() / "script.jsonl", script);
    return {"--level", std::to_string(level), "--script", (f.path() / "script.jsonl").string(), "--trace", (f.path() / "trace.jsonl").string()};
}

long Flames(const Picture& p) { return p.CountNear(255, 150, 60, 60); }

// The thrower walks to its spot, and 1 s after it arrives its flame reaches out toward the player
// and the bottom of his view burns.
TEST(FlamesAndFlyersScreenshotE2E, AFlameThrowerBurning) {
    long flames[2] = {0, 0};
    // Before the flame (the thrower arrives at about 6.7 s and winds up for 1 s) and while it burns.
    const int frames[2] = {440, 560};
    for (int i = 0; i < 2; ++i) {
        RunFolder f("burning" + std::to_string(i));
        // The screen is held past the picture: a release would start the way back into cover.
        const std::vector<std::string> args =
            HoldScript(f, 3, {}, 5.5, frames[i] / 60.0 + 1, "FlameThrower_0/Head", "Crate1_2");
        Picture p;
        GameRun run = Shoot(f, i == 0 ? "flame-thrower-walking" : "flame-thrower-burning", frames[i], p, args);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        flames[i] = Flames(p);
    }
    EXPECT_GT(flames[1], flames[0] + 4000) << flames[0] << " " << flames[1];
}

// After the second kill the helicopter hovers over the soldiers, olive with its dark rotor.
TEST(FlamesAndFlyersScreenshotE2E, AHelicopter) {
    RunFolder f("helicopter");
    std::vector<json> script;
    const double t = Fight(script, 1.1, Soldiers(0, 2));
    const std::string rotor = "Helicopter_0/Model/Hull/Rotor";
    const std::vector<std::string> args = HoldScript(f, 5, script, t, t + 5.5, rotor, rotor);
    Picture p;
    GameRun run = Shoot(f, "helicopter", static_cast<int>((t + 4.5) * 60), p, args);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GT(p.CountNear(kSky, 70, 80, 50, 30), 300) << p.CountNear(kSky, 70, 80, 50, 30);
    EXPECT_GT(p.CountNear(kSky, 25, 25, 25, 20), 500) << p.CountNear(kSky, 25, 25, 25, 20);
}

// Level 7's jet on its run in toward the point where its missiles leave, the view held on that
// point, at the game's two window shapes.
TEST(FlamesAndFlyersScreenshotE2E, AJetsRun) {
    for (const char* window : {"1280x720", "1024x768"}) {
        SCOPED_TRACE(window);
        RunFolder f(std::string("jet-") + window);
        std::vector<json> script;
        const double second = CallInLevelSevensJet(script);
        const std::string fifth = "Jet_0Path4";
        std::vector<std::string> args = HoldScript(f, 7, script, second + 6.0, second + 9.5, fifth, fifth);
        args.insert(args.end(), {"--dev", "--window", window});
        Picture p;
        GameRun run = Shoot(f, std::string("jet-run-") + window, static_cast<int>((second + 8.8) * 60), p, args);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        // Coming in from the left above the horizon: its grey body and its white contrail in the sky.
        const Region sky{0, p.height * 2 / 5, p.width / 2, p.height * 3 / 5};
        EXPECT_GT(p.CountNear(sky, 80, 80, 80, 40), 300) << p.CountNear(sky, 80, 80, 80, 40);
        EXPECT_GT(p.CountNear(sky, 235, 235, 235, 20), 60) << p.CountNear(sky, 235, 235, 235, 20);
    }
}

}  // namespace
}  // namespace parapet::test
