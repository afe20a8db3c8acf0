#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "engine/math/MathUtil.h"

// The staged battle (--staged), driven from the keyboard as its operator would.
namespace parapet::test {
namespace {

std::vector<std::string> StagedArgs(const RunFolder& f, int frames, bool dev = false) {
    std::vector<std::string> args = Args(f, frames);
    args.push_back("--staged");
    if (dev) args.push_back("--dev");
    return args;
}

int ActiveChildren(const json& state) {
    int n = 0;
    for (const json& child : state["children"]) n += child["active"].get<bool>() ? 1 : 0;
    return n;
}

Vec3 V(const json& j) { return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); }

// Space at frame 30: the first sub-wave's five soldiers come one a frame; the second sub-wave
// follows ten seconds later; the flame throwers come 3 s and then 4 s more after the press.
TEST(StagedE2E, SpaceReleasesTheSubWavesOneSoldierAFrameAndTheFlameThrowersOnTheirTimetable) {
    constexpr int kPress = 30;
    RunFolder f("staged-waves");
    std::vector<json> script{{{"at", kPress / 60.0}, {"key", "Space"}, {"action", "tap"}}};
    for (int frame = kPress; frame <= kPress + 8; ++frame) script.push_back({{"at", frame / 60.0}, {"dump", "SubWave1"}});
    const double press = kPress / 60.0;
    for (double t : {press + 2.9, press + 3.1, press + 6.9, press + 7.1}) {
        script.push_back({{"at", t}, {"dump", "FlameThrower_0"}});
        script.push_back({{"at", t}, {"dump", "FlameThrower_1"}});
    }
    for (double t : {press + 9.9, press + 10.2}) script.push_back({{"at", t}, {"dump", "SubWave2"}});
    script.push_back({{"at", press + 10.3}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);
    const GameRun run = RunGame(StagedArgs(f, 700), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    EXPECT_EQ(CountIf(run, [](const json& r) {
                  return r["kind"] == "log" && r["text"].get<std::string>().find("content error") != std::string::npos;
              }),
              0) << "the staged scene's document builds cleanly";
    const std::vector<json> first = Dumps(run, "SubWave1");
    ASSERT_EQ(first.size(), 9u);
    std::vector<int> counts;
    for (const json& d : first) counts.push_back(ActiveChildren(d));
    EXPECT_EQ(counts.front(), 0);
    EXPECT_EQ(counts.back(), 5);
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i] - counts[i - 1], 1) << "one soldier a frame, at frame " << i;
    // Sub-wave 1 takes set 1 from its end: the first soldier runs to its last point.
    EXPECT_EQ(Field(first.back()["children"][0], "EnemyControll", "coverPos"), "#CoverSet1/Point4");
    EXPECT_EQ(Field(first.back()["children"][4], "EnemyControll", "coverPos"), "#CoverSet1");

    const std::vector<json> t0 = Dumps(run, "FlameThrower_0");
    const std::vector<json> t1 = Dumps(run, "FlameThrower_1");
    ASSERT_EQ(t0.size(), 4u);
    EXPECT_FALSE(Active(t0[0]));
    EXPECT_TRUE(Active(t0[1])) << "3 s after the press";
    EXPECT_FALSE(Active(t1[2]));
    EXPECT_TRUE(Active(t1[3])) << "4 s after the first";

    const std::vector<json> second = Dumps(run, "SubWave2");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(ActiveChildren(second[0]), 0);
    EXPECT_EQ(ActiveChildren(second[1]), 6) << "the wave delay is ten seconds";
}

// Holding F for a second: the fire control is pressed every frame, the shot goes to the point
// 30 units ahead of the camera, and the gun fires at its own rate.
TEST(StagedE2E, HoldingFFiresEveryFrameThirtyUnitsAhead) {
    RunFolder f("staged-fire");
    const std::vector<std::string> chain{"CoverParent", "CoverParent/EyeHeight", "CoverParent/EyeHeight/CoverDemmy",
                                         "CoverParent/EyeHeight/CoverDemmy/Camera"};
    std::vector<json> script{{{"at", 1.0}, {"key", "F"}, {"action", "press"}},
                             {{"at", 2.0}, {"key", "F"}, {"action", "release"}},
                             {{"at", 2.3}, {"quit", true}}};
    for (const std::string& o : chain) script.push_back({{"at", 1.6}, {"dump", o}});
    WriteScript(f.path() / "script.jsonl", script);
    const GameRun run = RunGame(StagedArgs(f, 160), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    std::vector<int> frames;
    for (const json& r : run.OfKind("analytics"))
        if (r["name"] == "Fire" && r["service"] == "event") frames.push_back(r["frame"].get<int>());
    ASSERT_EQ(frames.size(), 60u) << "one press of the fire control per frame held";
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + 1);
    EXPECT_GE(CountSounds(run, "Gunshot"), 4) << "the rifle fires at its rate under the held key";

    // The camera's place and view from its chain of parents.
    Vec3 at(0.0f);
    Quat rot(1, 0, 0, 0);
    for (const std::string& o : chain) {
        const std::vector<json> d = Dumps(run, o);
        ASSERT_EQ(d.size(), 1u) << o;
        ASSERT_FALSE(d[0].is_null()) << o;
        at = at + rot * V(d[0]["position"]);
        rot = rot * FromEuler(V(d[0]["rotation"]));
    }
    const Vec3 hit = V(Field(Dumps(run, chain.back())[0], "CameraController", "hitPos"));
    EXPECT_NEAR(glm::length(hit - at), 30.0f, 0.05f);
    EXPECT_GT(glm::dot(glm::normalize(hit - at), Forward(rot)), 0.999f) << "straight ahead";
}

// The runner rush (U with the development keys): the pool of 100 runs over the navigation mesh,
// round the walls, to the destinations in front of the player, five to a spot, none on another.
TEST(StagedE2E, TheRunnerRushBringsAHundredRunnersToTheirTargetsWithoutTwoInOneSpot) {
    RunFolder f("staged-rush");
    WriteScript(f.path() / "script.jsonl", {{{"at", 0.5}, {"key", "U"}, {"action", "tap"}},
                                            {{"at", 16.0}, {"dump", "Runners"}},
                                            {{"at", 16.1}, {"quit", true}}});
    const GameRun run = RunGame(StagedArgs(f, 1000, true), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<json> dumps = Dumps(run, "Runners");
    ASSERT_EQ(dumps.size(), 1u);

    std::vector<Vec3> targets;
    for (const json& child : dumps[0]["children"])
        if (child["name"].get<std::string>().rfind("RunTarget", 0) == 0) targets.push_back(V(child["position"]));
    ASSERT_EQ(targets.size(), 21u);
    std::vector<Vec3> runners;
    int waiting = 0;
    for (const json& spawn : dumps[0]["children"]) {
        if (spawn["name"].get<std::string>().rfind("Spawn", 0) != 0) continue;
        for (const json& r : spawn["children"]) {
            if (!r["active"].get<bool>()) {
                ++waiting;
                continue;
            }
            const Vec3 at = V(spawn["position"]) + V(r["position"]);
            const int target = Field(r, "EnemyMovement", "targetIndex").get<int>();
            ASSERT_LT(target, 20) << "the last destination is never drawn";
            EXPECT_LT(glm::length(at - targets[static_cast<size_t>(target)]), 3.0f) << "runner " << runners.size();
            runners.push_back(at);
        }
    }
    EXPECT_EQ(runners.size(), 100u);
    EXPECT_EQ(waiting, 100) << "the refilled pool waits for its turn";
    float closest = 1e9f;
    for (size_t a = 0; a < runners.size(); ++a)
        for (size_t b = a + 1; b < runners.size(); ++b) closest = std::min(closest, glm::length(runners[a] - runners[b]));
    EXPECT_GT(closest, 0.6f) << "the crowd keeps its runners apart";
}

}  // namespace
}  // namespace parapet::test
