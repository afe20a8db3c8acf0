/*
 * Checks reading, atomic replacement and clean-up of files on a real file system. Failures are
 * real ones: a file-size limit set in a child process, a folder in the place of the target, or a
 * file in the place of a folder. After a failed write the old content must be whole and no
 * temporary file may remain.
 */
#include "engine/store/Files.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <vector>

namespace parapet {
namespace {

using parapet::testing::Entries;
using parapet::testing::ReadBytes;
using parapet::testing::ScratchDir;
using parapet::testing::WriteBytes;
namespace fs = std::filesystem;

TEST(FilesTest, ReadTextFile) {
    ScratchDir dir;
    // The length is given because the text holds a NUL byte; without it the string would end after
    // "line\n". Reading must return all 14 bytes with the line endings unchanged.
    const std::string bytes("line\n\0binary\r\n", 14);
    WriteBytes(dir / "gun.json", bytes);
    EXPECT_EQ(ReadTextFile(dir / "gun.json"), bytes);
    EXPECT_TRUE(FileExists(dir / "gun.json"));
    EXPECT_EQ(ReadTextFile(dir / "missing.json"), std::nullopt);
    EXPECT_FALSE(FileExists(dir / "missing.json"));
    // A folder counts neither as readable text nor as an existing file.
    EXPECT_EQ(ReadTextFile(dir.Path()), std::nullopt);
    EXPECT_FALSE(FileExists(dir.Path()));
}

// Goes from short to long to empty, so leftovers of a longer earlier version would show up. An
// empty text is a valid write and leaves an empty file.
TEST(FilesTest, WriteFileAtomicCreatesAndReplaces) {
    ScratchDir dir;
    const fs::path file = dir / "Gun_0.json";
    ASSERT_TRUE(WriteFileAtomic(file, "first"));
    EXPECT_EQ(ReadBytes(file), "first");
    ASSERT_TRUE(WriteFileAtomic(file, std::string(100000, 'x')));
    EXPECT_EQ(ReadBytes(file), std::string(100000, 'x'));
    ASSERT_TRUE(WriteFileAtomic(file, ""));
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"Gun_0.json"}) << "no temporary file is left";
}

/// Runs WriteFileAtomic in a child process whose file-size limit is `limitBytes`, so the write
/// fails part-way as on a full disk; returns what the child's call returned.
bool WriteWithSizeLimit(const fs::path& file, const std::string& text, rlim_t limitBytes) {
    pid_t child = fork();
    if (child == 0) {
        // Going over the limit sends SIGXFSZ, which by default ends the process. With the signal
        // ignored the write call returns an error, and that is the path to test.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitBytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        // The exit status carries the result: 1 for a write that succeeded, 0 for one that failed,
        // 3 when the limit could not be set. _exit skips the exit handlers and stream buffers the
        // child inherited from the test process.
        _exit(WriteFileAtomic(file, text) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "child status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

struct FailureCase {
    const char* name;
    std::function<fs::path(const ScratchDir&)> prepare;  // returns the target
    std::function<bool(const fs::path& target)> write;
};

// Each case sets up its old content in prepare, then tries a write that must fail. In the first,
// 4096 bytes meet a limit of 100, so the write cannot complete.
TEST(FilesTest, FailedWriteLeavesThePreviousFileWhole) {
    const std::vector<FailureCase> cases = {
        {"write fails part-way",
         [](const ScratchDir& dir) {
             WriteBytes(dir / "Gun_1.json", "old gun table");
             return dir / "Gun_1.json";
         },
         [](const fs::path& target) { return WriteWithSizeLimit(target, std::string(4096, 'n'), 100); }},
        {"target is a folder",
         [](const ScratchDir& dir) {
             fs::create_directory(dir / "Gun_1.json");
             WriteBytes(dir / "Gun_1.json" / "inside", "old gun table");
             return dir / "Gun_1.json";
         },
         [](const fs::path& target) { return WriteFileAtomic(target, "new"); }},
        {"folder is a plain file",
         [](const ScratchDir& dir) {
             WriteBytes(dir / "guns", "old gun table");
             return dir / "guns" / "Gun_1.json";
         },
         [](const fs::path& target) { return WriteFileAtomic(target, "new"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path target = c.prepare(dir);
        // Taken after prepare and before the write, so any extra name afterwards was left by the
        // failed write.
        const auto before = Entries(dir.Path());
        EXPECT_FALSE(c.write(target));
        EXPECT_EQ(Entries(dir.Path()), before) << "no temporary file is left";
        for (const auto& name : before) {
            fs::path entry = dir / name;
            // In the case where the target is a folder, the old content sits in a file inside it.
            if (fs::is_directory(entry)) entry /= "inside";
            EXPECT_EQ(ReadBytes(entry), "old gun table") << entry;
        }
    }
}

TEST(FilesTest, FailedWriteSaysWhy) {
    ScratchDir dir;
    fs::create_directory(dir / "Gun_2.json");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir / "Gun_2.json", "new", &error));
    EXPECT_NE(error.find("Gun_2.json"), std::string::npos) << error;
}


// A write killed between creating its temporary file and renaming it leaves ".NAME.tmp-PID-K";
// the next start removes those of writers that are gone and keeps everything else.
TEST(FilesTest, StaleTemporaryFilesOfGoneWritersAreRemoved) {
    ScratchDir dir;
    // The child exits at once and is waited for, so its process id no longer belongs to a running
    // process. Without the wait it would remain as a zombie and its id would still count as
    // present.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string own = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());  // still running
    // The rows that stay each miss one part of the pattern: the writer is still running, the
    // leading dot is absent, or the process id is empty or not a number, as in "12x".
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {".Gun_3.json.tmp-" + std::to_string(gone) + "-0", true},
        {".settings.db.tmp-" + std::to_string(gone) + "-17", true},
        {".Gun_1.json.tmp-" + own + "-2", true},  // our own id, from an earlier process that had it
        {".Gun_2.json.tmp-" + parent + "-1", false},
        {"Gun_3.json", false},
        {".Gun_3.json.tmp-12x-1", false},
        {".Gun_3.json.tmp--1", false},
        {"notes.tmp-1-1", false},
        {".hidden", false},
    };
    for (const Case& c : cases) WriteBytes(dir / c.name, "x");
    // The name fits the pattern and its writer is gone, so only being a folder protects it.
    std::filesystem::create_directory(dir / (".dir.tmp-" + std::to_string(gone) + "-0"));
    int expected = 0;
    // Adds up the true flags, which gives 3, the number RemoveStaleTempFiles must report.
    for (const Case& c : cases) expected += c.removed;
    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), expected);
    for (const Case& c : cases) EXPECT_EQ(FileExists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / (".dir.tmp-" + std::to_string(gone) + "-0"))) << "only files go";
    EXPECT_EQ(RemoveStaleTempFiles(dir / "missing"), 0);
}

}  // namespace
}  // namespace parapet
