/*
 * Launches the game headless against a throwaway data folder and checks what a start leaves
 * behind: default settings, copied guns, the scene it opens, and the message for bad input.
 * Evidence comes from two places: the trace, which tells what a run did, and the store on disk,
 * opened directly to see what survived the process. The game keeps its store in a "data" folder
 * inside its data directory, hence paths such as f.data() / "data". Tests that prepare a store do
 * so before the launch, and close it first.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "e2e/RunGame.h"
#include "engine/store/SettingsStore.h"

namespace parapet::test {
namespace {

// The trace goes beside the data folder, not into it, so a test can delete the data between runs
// and keep its script and trace. RunGame must be given the same trace path to read it back.
std::vector<std::string> Headless(const RunFolder& f, int frames, const std::string& trace = "trace.jsonl") {
    return {"--headless", "--frames", std::to_string(frames), "--data-dir", f.data().string(), "--trace",
            (f.path() / trace).string()};
}

TEST(StartupE2E, FirstLaunchStoresDefaultsCopiesGunsAndOpensLevelOne) {
    RunFolder f("first");
    GameRun one = RunGame(Headless(f, 1), f.path() / "trace.jsonl");
    ASSERT_EQ(one.exitCode, 0) << one.stderrText;
    EXPECT_EQ(one.LastSetting("version"), PARAPET_VERSION);
    EXPECT_EQ(one.LastSetting("Level"), 1);
    EXPECT_EQ(one.LastSetting("coin"), 500);
    EXPECT_EQ(one.LastSetting("star"), 0);
    EXPECT_EQ(one.Scenes(), (std::vector<int>{0, 2}));
    auto gun = [&](int n) { return std::filesystem::exists(f.data() / "data" / ("Gun_" + std::to_string(n) + ".json")); };
    // A run that ends before the tenth frame still finishes the copies it asked for, but
    // never marks them done.
    for (int n = 0; n < 10; ++n) EXPECT_TRUE(gun(n)) << n;
    // Null means that the run wrote no "setting" record for the key.
    EXPECT_TRUE(one.LastSetting("LoadGun").is_null());
}

TEST(StartupE2E, TenFramesCopyEveryGunThenStoredLevelFiveOpensTheMenu) {
    RunFolder f("menu");
    GameRun first = RunGame(Headless(f, 10), f.path() / "trace.jsonl");
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    for (int n = 0; n < 10; ++n) EXPECT_TRUE(std::filesystem::exists(f.data() / "data" / ("Gun_" + std::to_string(n) + ".json")));
    EXPECT_EQ(first.LastSetting("LoadGun"), 1);
    // Stays -1 when no record of the key exists, so a missing write fails the comparison below
    // instead of passing unnoticed.
    int loadGunFrame = -1;
    for (auto& r : first.OfKind("setting"))
        if (r["key"] == "LoadGun") loadGunFrame = r["frame"];
    EXPECT_EQ(loadGunFrame, 10);
    {
        // The inner block destroys this store before the second launch. The version stored by the
        // first run is left alone, so level 5 is not wiped at start.
        SettingsStore store(f.data() / "data" / "settings.db");
        store.SetInt("Level", 5);
    }
    GameRun second = RunGame(Headless(f, 3), f.path() / "trace.jsonl");
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(second.Scenes(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(second.LastSetting("LoadGun").is_null());  // copied already
}

TEST(StartupE2E, ADifferentStoredVersionWipesKeysAndTheDownloadCache) {
    RunFolder f("wipe");
    {
        SettingsStore store(f.data() / "data" / "settings.db");
        store.SetString("version", "0.0.0-old");
        store.SetInt("Level", 12);
        store.SetInt("coin", 9000);
        // Not one of the defaults checked here: after the wipe this key must be gone, whereas
        // "Level" and "coin" come back with their starting values.
        store.SetInt("Territory_4", 1);
    }
    std::filesystem::create_directories(f.data() / "cache" / "downloads");
    std::ofstream(f.data() / "cache" / "downloads" / "Level_12.json") << "{}";
    GameRun run = RunGame(Headless(f, 2), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_FALSE(run.OfKind("setting").empty());
    // The clearing has to be the first settings record, because defaults written before it would
    // be erased again.
    EXPECT_EQ(run.OfKind("setting")[0].value("cleared", false), true);
    EXPECT_EQ(run.LastSetting("coin"), 500);
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(std::filesystem::exists(f.data() / "cache" / "downloads" / "Level_12.json"));
    SettingsStore store(f.data() / "data" / "settings.db");
    EXPECT_FALSE(store.HasKey("Territory_4"));
    EXPECT_EQ(store.GetInt("Level"), 1);
}

TEST(StartupE2E, TheStoreSurvivesAKilledProcess) {
    RunFolder f("kill");
    std::filesystem::path trace = f.path() / "trace.jsonl";
    // Forked by hand because RunGame waits for the game to end. If execl fails, the child leaves
    // through _exit, which skips destructors, so its copy of the RunFolder does not delete the
    // folder under the parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        std::string exe = PARAPET_EXE, data = f.data().string(), t = trace.string();
        ::execl(exe.c_str(), exe.c_str(), "--headless", "--frames", "100000000", "--data-dir", data.c_str(), "--trace",
                t.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the run has stored "LoadGun" (frame 10), then kill it without warning.
    bool seen = false;
    // Polls for at most 600 * 50 ms = 30 s of sleep. The trace is reopened and read whole each
    // time; while it does not exist yet, the text is empty and the loop goes on.
    for (int i = 0; i < 600 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(trace);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seen = text.find("\"LoadGun\"") != std::string::npos;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Asserted only after the kill and the wait, since a failed ASSERT returns at once and would
    // leave the child running.
    ASSERT_TRUE(seen);
    ASSERT_TRUE(WIFSIGNALED(status));
    SettingsStore store(f.data() / "data" / "settings.db");
    EXPECT_EQ(store.GetInt("LoadGun"), 1);
    EXPECT_EQ(store.GetInt("Level"), 1);
    EXPECT_EQ(store.GetInt("coin"), 500);
    EXPECT_EQ(store.GetString("version"), PARAPET_VERSION);
}

TEST(StartupE2E, TheSameSeedAndScriptGiveTheSameTraceTwice) {
    RunFolder f("determinism");
    std::ofstream(f.path() / "script.jsonl") << R"({"at": 0.1, "focus": "lost"})" "\n"
                                             << R"({"frame": 20, "dump": "Loader"})" "\n"
                                             << R"({"at": 0.5, "key": "D", "action": "tap"})" "\n";
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i) {
        // Both runs must begin as a first launch; settings left by the first would change the
        // second one's trace.
        std::filesystem::remove_all(f.data());
        auto args = Headless(f, 40);
        args.insert(args.end(), {"--seed", "7", "--script", (f.path() / "script.jsonl").string()});
        GameRun run = RunGame(args, f.path() / "trace.jsonl");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        texts.push_back(run.traceText);
        EXPECT_FALSE(run.OfKind("dump").empty());
        bool focus = false;
        for (auto& a : run.OfKind("analytics")) focus |= a["name"] == "app_focus_outLevel1";
        EXPECT_TRUE(focus);
    }
    // Two empty traces would also be equal, so the text must have some length before the
    // comparison means anything.
    EXPECT_GT(texts[0].size(), 100u);
    EXPECT_EQ(texts[0], texts[1]);
}

TEST(StartupE2E, BadArgumentsGiveOneClearLineAndAFailingExit) {
    RunFolder f("args");
    std::ofstream(f.path() / "bad.jsonl") << "{\"at\": 1, \"key\": \"D\", \"action\": \"tap\"}\nnot json\n";
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"--frames", "ten", "--headless"}, "--frames"},
        {{"--headless", "--frames", "0"}, "--frames"},
        {{"--no-such-flag"}, "no-such-flag"},
        {{"--headless", "--script", (f.path() / "missing.jsonl").string()}, "missing.jsonl"},
        {{"--headless", "--script", (f.path() / "bad.jsonl").string(), "--data-dir", f.data().string()}, "bad.jsonl:2"},
        {{"--headless", "--content", (f.path()).string(), "--data-dir", f.data().string()}, "content"},
        {{"--window", "big"}, "--window"},
        {{"--headless", "--trace", (f.path() / "no" / "such" / "dir" / "t.jsonl").string(), "--data-dir", f.data().string()}, "trace"},
    };
    for (auto& c : cases) {
        GameRun run = RunGame(c.args);
        EXPECT_NE(run.exitCode, 0) << c.args[0];
        // By the usual convention a death by signal is reported as 128 plus its number, such as
        // 139 for SIGSEGV (11); a refusal must be an ordinary exit below that.
        EXPECT_LT(run.exitCode, 128) << "crashed: " << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.mention), std::string::npos) << run.stderrText;
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
    }
}

}  // namespace
}  // namespace parapet::test
