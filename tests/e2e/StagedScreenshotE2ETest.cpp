#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/Picture.h"

// Screenshots of the staged battle (kept with the run's output): the first sub-wave running in to
// its cover points and the runner rush packed in front of the player, each at two window sizes.
namespace parapet::test {
namespace {

/// The soldiers' olive uniforms, across the band of the field where they stand.
long Uniforms(const Picture& p) { return p.CountNear({0, p.height * 2 / 5, p.width, p.height * 2 / 3}, 120, 110, 70, 35); }

struct StagedShot {
    const char* name;
    const char* window;
    bool rush;
    int frames;
    long minUniforms;
};

class StagedScreenshotE2E : public ::testing::TestWithParam<StagedShot> {};

TEST_P(StagedScreenshotE2E, TheFieldFillsWithSoldiers) {
    const StagedShot c = GetParam();
    RunFolder f(std::string("staged-shot-") + c.name);
    // Space releases the sub-waves; a short burst of F wakes them into their run for cover. U (with
    // the development keys) starts the runner rush.
    std::vector<json> script;
    if (c.rush) {
        script.push_back({{"at", 0.5}, {"key", "U"}, {"action", "tap"}});
    } else {
        script.push_back({{"at", 0.5}, {"key", "Space"}, {"action", "tap"}});
        script.push_back({{"at", 1.0}, {"key", "F"}, {"action", "press"}});
        script.push_back({{"at", 1.2}, {"key", "F"}, {"action", "release"}});
    }
    WriteScript(f.path() / "script.jsonl", script);
    Picture p;
    const GameRun run = Shoot(f, c.name, c.frames, p,
                              {"--staged", "--dev", "--window", c.window, "--script", (f.path() / "script.jsonl").string()});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GT(p.LumaStdDev(), 10);
    EXPECT_GT(Uniforms(p), c.minUniforms) << Uniforms(p);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, StagedScreenshotE2E,
    ::testing::Values(StagedShot{"staged-sub-wave-1280x720", "1280x720", false, 540, 900},
                      StagedShot{"staged-sub-wave-1024x768", "1024x768", false, 540, 900},
                      StagedShot{"staged-runner-rush-1280x720", "1280x720", true, 720, 15000},
                      StagedShot{"staged-runner-rush-1024x768", "1024x768", true, 720, 12000}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

}  // namespace
}  // namespace parapet::test
