/*
 * Tests the choice of the pictures folder, the naming of screenshots and the naming of crash logs.
 * The first two work on real files inside a Scratch folder, and the folder lookup gets its
 * environment from a map, so the machine's own settings play no part. The crash log test compares
 * names with those the C library's time functions produce.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CrashHandler.h"
#include "app/ScreenshotKey.h"

namespace parapet {
namespace {

namespace fs = std::filesystem;

// A temporary folder that lives as long as the object. The process id in its name keeps test
// processes running side by side apart, and the constructor clears whatever an earlier process
// with the same id left. Two of them alive at once in one process would share the folder.
class Scratch {
public:
    Scratch() : path_(fs::temp_directory_path() / ("parapet-desktop-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ec;
        // The overload with an error code does not throw, which matters because an exception
        // leaving a destructor ends the program.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct PicturesCase {
    const char* name;
    std::optional<std::string> userDirs;  // the user-dirs file's text, none when absent
    bool configHomeSet;                   // the file is under $XDG_CONFIG_HOME, else ~/.config
    std::string expected;                 // "{H}" stands for the home folder
};

TEST(PicturesFolderTest, ReadsTheUserDirsFileElseTakesPicturesInTheHome) {
    const std::vector<PicturesCase> cases = {
        {"home-relative value", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, "{H}/Bilder"},
        {"under ~/.config without XDG_CONFIG_HOME", "XDG_PICTURES_DIR=\"$HOME/Images\"\n", false, "{H}/Images"},
        {"absolute value, comments and other keys around it",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/shots\"\n",
         true, "/srv/shots"},
        {"the last line of the key wins", "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", true,
         "{H}/New"},
        {"no file", std::nullopt, true, "{H}/Pictures"},
        {"no such key", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", true, "{H}/Pictures"},
        {"relative value is ignored", "XDG_PICTURES_DIR=\"Pictures/mine\"\n", true, "{H}/Pictures"},
        {"switched off (the home itself)", "XDG_PICTURES_DIR=\"$HOME/\"\n", true, "{H}/Pictures"},
        {"a look-alike key is not it", "XDG_PICTURES_DIR_OLD=\"$HOME/Other\"\n", true, "{H}/Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a user-dirs file written by one case is gone before the
        // next, which the "no file" case relies on.
        Scratch scratch;
        const fs::path home = scratch.path() / "home";
        const fs::path config = c.configHomeSet ? scratch.path() / "config" : home / ".config";
        fs::create_directories(config);
        if (c.userDirs) std::ofstream(config / "user-dirs.dirs") << *c.userDirs;
        std::map<std::string, std::string> env{{"HOME", home.string()}};
        if (c.configHomeSet) env["XDG_CONFIG_HOME"] = config.string();
        // A name missing from the map gives nullopt, which stands for an unset variable.
        auto lookup = [&env](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        std::string expected = c.expected;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. "{H}/Bilder" loses its three-character mark and gets the home path in front;
        // "/srv/shots" stays as it is.
        if (expected.rfind("{H}", 0) == 0) expected = home.string() + expected.substr(3);
        EXPECT_EQ(PicturesFolder(lookup), fs::path(expected));
    }
}

TEST(ScreenshotPathTest, NamesTheTimeAndNeverAnExistingFile) {
    Scratch scratch;
    // In std::tm years count from 1900 and months from 0, so 11 is December.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 25;
    when.tm_hour = 4;
    when.tm_min = 28;
    when.tm_sec = 14;
    // A negative value lets mktime decide about daylight saving. It reads the fields as local
    // time, so the names expected below hold in whatever time zone the test runs.
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        fs::path path = NewScreenshotPath(scratch.path(), t);
        EXPECT_EQ(path.parent_path(), scratch.path());
        names.push_back(path.filename().string());
        // The file has to exist before the next call, since the time is the same on each pass and
        // only a name already taken leads to the "-2" and "-3" endings.
        std::ofstream(path) << "taken";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"parapet-20261225-042814.png", "parapet-20261225-042814-2.png",
                                               "parapet-20261225-042814-3.png"}));
}

// The crash log's name is made inside the signal handler without gmtime; it must agree with it.
TEST(CrashLogNameTest, SpellsTheUtcTimeOfTheCrash) {
    // Chosen where calendar arithmetic easily slips: the epoch itself, the first second of a leap
    // day in a year divisible by 400, the last second of another leap day, the start of a century
    // year that is no leap year, and 86399, the last second of the epoch's first day.
    const std::vector<std::time_t> times = {0,           951782400 /* 2000-02-29 */, 1709251199 /* 2024-02-29 23:59:59 */,
                                            1798172894,  4102444800 /* 2100-01-01 */, 86399};
    for (std::time_t t : times) {
        SCOPED_TRACE(t);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char expected[64];
        // The process number is plain text in this format, while CrashLogName below gets it as a
        // number and has to spell out the same digits.
        std::strftime(expected, sizeof(expected), "crash-%Y%m%d-%H%M%S-4321.log", &utc);
        char name[kCrashLogNameSize];
        CrashLogName(t, 4321, name);
        EXPECT_STREQ(name, expected);
    }
}

}  // namespace
}  // namespace parapet
