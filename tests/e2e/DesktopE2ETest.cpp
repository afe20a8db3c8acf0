/*
 * Two end-to-end tests run the game with scripted key presses and judge it by its exit code,
 * stderr, trace records and the files it leaves on disk. The screenshot test redirects the home
 * and config folders through the environment, so the guard that sets those variables has to
 * outlive the run. The crash test makes four runs on one run folder, and their order matters: each
 * later run depends on what the earlier ones left in the state folder. Both tests list output
 * files by prefix and extension and look up the same notice label in the dumps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/Picture.h"

namespace parapet::test {
namespace {

namespace fs = std::filesystem;

// Environment variables for the game's runs, put back as they were at the end of the test.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // The value is copied into a string at once, because the pointer from getenv may stop
            // being valid when setenv replaces the variable.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

private:
    // An empty optional marks a variable that was not set before; the destructor unsets it again,
    // which differs from setting it to an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

// A missing folder gives an empty list, since the error code overload yields an end iterator
// instead of throwing. Sorting by path makes the result independent of the directory's own order.
std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& prefix, const std::string& extension) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so "parapet-1.png"
        // passes and "old-parapet-1.png" does not.
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == extension) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* kNoticeLabel = "ScreenNotice/Panel/Label";

// F12 twice, as a player presses it, in a window whose pictures folder the user-dirs file moves:
// two PNGs of the frame under <pictures>/Parapet, neither over the other, and the notice near the
// top of the window names the last one.
TEST(DesktopE2E, F12SavesAScreenshotInThePicturesFolderAndSaysSo) {
    RunFolder f("f12");
    const fs::path home = f.path() / "home";
    fs::create_directories(home / "config");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the game starts.
    std::ofstream(home / "config" / "user-dirs.dirs") << "# user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    ScopedEnvironment env({{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / "config").string()}});
    std::vector<json> script;
    script.push_back({{"at", 0.3}, {"key", "F12"}, {"action", "tap"}});
    script.push_back({{"at", 0.4}, {"key", "F12"}, {"action", "tap"}});
    script.push_back({{"at", 0.5}, {"dump", kNoticeLabel}});
    WriteScript(f.path() / "script.jsonl", script);

    Picture last;
    // At 60 frames a second, 34 frames last about 0.57 s, just past the dump at 0.5 s.
    GameRun run = Shoot(f, "screenshot-notice", 34, last,
                        {"--script", (f.path() / "script.jsonl").string(), "--trace", (f.path() / "trace.jsonl").string()});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const fs::path folder = home / "Bilder" / "Parapet";
    std::vector<fs::path> shots = FilesIn(folder, "parapet-", ".png");
    ASSERT_EQ(shots.size(), 2u) << "in " << folder;
    for (const fs::path& shot : shots) {
        SCOPED_TRACE(shot.string());
        Picture p;
        ASSERT_TRUE(p.Load(shot)) << "the PNG does not decode";
        EXPECT_EQ(p.width, 1280);
        EXPECT_EQ(p.height, 720);
        EXPECT_GT(p.LumaStdDev(), 5.0) << "a flat, single-colour frame";
    }
    // Chosen by write time, not by the sorted name; equal times fall to the later name.
    const fs::path newest =
        fs::last_write_time(shots[0]) > fs::last_write_time(shots[1]) ? shots[0] : shots[1];

    auto dumps = run.OfKind("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(Field(dumps[0]["state"], "Text", "text"), "Screenshot saved: " + newest.string());
    const json& rect = dumps[0]["rect"];
    ASSERT_TRUE(rect.is_object());
    EXPECT_GE(rect["x"].get<double>(), 0.0);
    EXPECT_LE(rect["x"].get<double>() + rect["width"].get<double>(), 1.0) << "the notice leaves the window";
    EXPECT_GE(rect["y"].get<double>(), 0.0);
    // The position is a fraction of the window, so the notice's bottom edge must stay in the upper
    // half.
    EXPECT_LT(rect["y"].get<double>() + rect["height"].get<double>(), 0.5)
        << "the notice belongs near the top, clear of the controls at the bottom";
}

// A crash through the development key writes a log with a backtrace to the state folder and says
// where; the next start tells the player (stderr and the notice on screen), once. Without --dev
// the key does nothing.
TEST(DesktopE2E, ACrashLeavesABacktraceAndTheNextStartSaysWhere) {
    RunFolder f("crash");
    const fs::path state = f.data() / "state";
    WriteScript(f.path() / "script.jsonl", {{{"at", 0.1}, {"key", "F9"}, {"action", "tap"}}});
    // This run comes before the crash, while the state folder holds no log that could be mistaken
    // for its own.
    GameRun player = RunGame(Args(f, 20), f.path() / "trace.jsonl");
    ASSERT_EQ(player.exitCode, 0) << player.stderrText;
    EXPECT_TRUE(FilesIn(state, "crash-", ".log").empty()) << "F9 crashed a player's run";

    GameRun crashed = RunGame(DevArgs(f, 20));
    EXPECT_NE(crashed.exitCode, 0);
    std::vector<fs::path> logs = FilesIn(state, "crash-", ".log");
    ASSERT_EQ(logs.size(), 1u) << crashed.stderrText;
    const std::string log = ReadText(logs[0]);
    EXPECT_NE(log.find("crashed with SIGSEGV"), std::string::npos) << log;
    const size_t backtrace = log.find("backtrace:\n");
    ASSERT_NE(backtrace, std::string::npos) << log;
    EXPECT_NE(log.find("CrashOnPurpose", backtrace), std::string::npos) << "the backtrace names no function:\n" << log;
    // The count includes the heading's own line break, so at least four more lines must follow it.
    EXPECT_GE(std::count(log.begin() + static_cast<long>(backtrace), log.end(), '\n'), 5) << log;
    EXPECT_NE(crashed.stderrText.find("the log with its backtrace is " + logs[0].string()), std::string::npos)
        << crashed.stderrText;

    // Replaces the script with F9 in it; the two remaining runs only dump the label, at 0.05 s,
    // about frame 3 of 5.
    WriteScript(f.path() / "script.jsonl", {{{"at", 0.05}, {"dump", kNoticeLabel}}});
    GameRun next = RunGame(Args(f, 5), f.path() / "trace.jsonl");
    ASSERT_EQ(next.exitCode, 0) << next.stderrText;
    EXPECT_NE(next.stderrText.find("the last run crashed; its log is " + logs[0].string()), std::string::npos)
        << next.stderrText;
    auto notices = Dumps(next, kNoticeLabel);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(Field(notices[0], "Text", "text"), "The last run crashed; its log with the backtrace is\n" + logs[0].string());

    GameRun after = RunGame(Args(f, 5), f.path() / "trace.jsonl");
    ASSERT_EQ(after.exitCode, 0) << after.stderrText;
    EXPECT_EQ(after.stderrText.find("crashed"), std::string::npos) << "told twice: " << after.stderrText;
    auto none = Dumps(after, kNoticeLabel);
    ASSERT_EQ(none.size(), 1u);
    // The same script still asks for the label, so there is one dump record, but with a null
    // state.
    EXPECT_TRUE(none[0].is_null()) << "the notice again: " << none[0];
}

}  // namespace
}  // namespace parapet::test
