/*
 * Tests a key-value store kept in an SQLite file, with a pending log beside it that holds writes
 * until they reach the database. Most tests write through one SettingsStore, close it, kill its
 * process or get in its way, and then look at the result through a second store, a copy of the
 * file or a direct SQLite connection. Save() starts a save and WaitForSave() tells how it ended,
 * so a check on the database file needs both. Expected errors and warnings are counted by
 * listening to the log.
 */
#include "engine/store/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/store/PendingWrites.h"
#include "StoreTestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <vector>

namespace parapet {
namespace {

using parapet::testing::Entries;
using parapet::testing::ReadBytes;
using parapet::testing::ScratchDir;
using parapet::testing::WriteBytes;
namespace fs = std::filesystem;

/// Collects the lines of one level logged while it lives.
class LogCapture {
public:
    // Matches the one level exactly, so a capture of warnings does not count errors. The listener
    // holds a pointer to this object, which therefore has to stay where it is until the destructor
    // removes the listener.
    explicit LogCapture(LogLevel level = LogLevel::Error) {
        id_ = Log::AddListener([this, level](LogLevel l, const std::string& line) {
            if (l == level) lines.push_back(line);
        });
    }
    ~LogCapture() { Log::RemoveListener(id_); }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};
using ErrorCapture = LogCapture;

/// What the four readers return for one key.
struct Reading {
    int asInt;
    // A second read with another default tells a missing int from a stored zero: a missing key
    // gives 0 and 7, a stored zero gives 0 and 0.
    int asIntWithDefault7;
    std::string asString;
    bool exists;
    bool operator==(const Reading&) const = default;
};

// GoogleTest finds this function by its name and argument type, and uses it to print a failed
// comparison in readable form instead of raw bytes.
void PrintTo(const Reading& r, std::ostream* os) {
    *os << "{int " << r.asInt << ", int/7 " << r.asIntWithDefault7 << ", string \"" << r.asString << "\", "
        << (r.exists ? "exists" : "absent") << "}";
}

Reading Read(const SettingsStore& store, const std::string& key) {
    return {store.GetInt(key), store.GetInt(key, 7), store.GetString(key), store.HasKey(key)};
}

struct OperationCase {
    const char* name;
    // The key that is read back, which need not be the one written. That is how a case checks that
    // other rows are untouched or that "Level" and "level" differ.
    std::string key;
    std::function<void(SettingsStore&)> writes;
    Reading expected;
};

// Each case runs on a fresh file and is read twice, once by the store that wrote it and once by a
// new store after the first has closed. The second read shows that the value, its type and any
// deletion reached the disk.
TEST(SettingsStoreTest, OperationsRoundTripThroughReopen) {
    const std::string sqlKey = "coin'); DELETE FROM settings; --";
    // The explicit length keeps the byte after the NUL; a store that treated the text as a C
    // string would return only "a".
    const std::string nulText("a\0b", 3);
    const std::string longText(200000, 'x');
    // A key has one type at a time. Reading it as the other type gives that reader's default
    // although the key exists, so the string "42" reads as 0, 7, "42" and present. A later write
    // of the other type replaces the old value completely.
    const std::vector<OperationCase> cases = {
        {"absent key", "coin", [](SettingsStore&) {}, {0, 7, "", false}},
        {"int", "coin", [](SettingsStore& s) { s.SetInt("coin", 500); }, {500, 500, "", true}},
        {"stored zero is not absent", "Level", [](SettingsStore& s) { s.SetInt("Level", 0); }, {0, 0, "", true}},
        {"negative int", "star", [](SettingsStore& s) { s.SetInt("star", -3); }, {-3, -3, "", true}},
        {"int limits", "max", [](SettingsStore& s) { s.SetInt("min", INT_MIN); s.SetInt("max", INT_MAX); },
         {INT_MAX, INT_MAX, "", true}},
        {"int overwritten", "coin", [](SettingsStore& s) { s.SetInt("coin", 1); s.SetInt("coin", 2); },
         {2, 2, "", true}},
        {"string", "version", [](SettingsStore& s) { s.SetString("version", "0.1.0"); }, {0, 7, "0.1.0", true}},
        {"empty string exists", "LastClaimDate", [](SettingsStore& s) { s.SetString("LastClaimDate", ""); },
         {0, 7, "", true}},
        {"string with a NUL byte", "blob", [&](SettingsStore& s) { s.SetString("blob", nulText); },
         {0, 7, nulText, true}},
        {"string longer than any listed block", "long", [&](SettingsStore& s) { s.SetString("long", longText); },
         {0, 7, longText, true}},
        {"string of digits stays a string", "n", [](SettingsStore& s) { s.SetString("n", "42"); },
         {0, 7, "42", true}},
        {"int replaced by string", "GunType", [](SettingsStore& s) { s.SetInt("GunType", 3); s.SetString("GunType", "x"); },
         {0, 7, "x", true}},
        {"string replaced by int", "GunType", [](SettingsStore& s) { s.SetString("GunType", "x"); s.SetInt("GunType", 3); },
         {3, 3, "", true}},
        {"keys are case-sensitive", "level", [](SettingsStore& s) { s.SetInt("Level", 4); }, {0, 7, "", false}},
        {"deleted key", "coin", [](SettingsStore& s) { s.SetInt("coin", 5); s.DeleteKey("coin"); }, {0, 7, "", false}},
        {"deleting one key keeps the others", "star",
         [](SettingsStore& s) { s.SetInt("star", 2); s.SetInt("coin", 5); s.DeleteKey("coin"); }, {2, 2, "", true}},
        {"deleting an absent key", "coin", [](SettingsStore& s) { s.DeleteKey("coin"); }, {0, 7, "", false}},
        {"delete all", "version",
         [](SettingsStore& s) { s.SetInt("coin", 5); s.SetString("version", "v"); s.DeleteAll(); }, {0, 7, "", false}},
        {"write after delete all", "coin", [](SettingsStore& s) { s.DeleteAll(); s.SetInt("coin", 9); },
         {9, 9, "", true}},
        {"key with SQL in it is only a key", sqlKey, [&](SettingsStore& s) { s.SetString(sqlKey, "v"); },
         {0, 7, "v", true}},
        {"key with SQL in it leaves the other rows", "coin",
         [&](SettingsStore& s) { s.SetInt("coin", 5); s.SetString(sqlKey, "v"); s.DeleteKey(sqlKey); },
         {5, 5, "", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path file = dir / "settings.db";
        {
            SettingsStore store(file);
            // If the store had fallen back to memory, the first read would still pass and the
            // reopening would test nothing.
            ASSERT_FALSE(store.IsInMemory());
            c.writes(store);
            EXPECT_EQ(Read(store, c.key), c.expected) << "while open";
        }
        SettingsStore reopened(file);
        EXPECT_EQ(Read(reopened, c.key), c.expected) << "after reopening";
    }
}

// Save() succeeds although there is no file to write. Two in-memory stores do not share their
// contents, so the second must not see "coin".
TEST(SettingsStoreTest, InMemoryStoreWorksAndKeepsNoFile) {
    SettingsStore store = SettingsStore::OpenInMemory();
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_TRUE(store.File().empty());
    store.SetInt("coin", 3);
    store.SetString("version", "v");
    EXPECT_EQ(Read(store, "coin"), (Reading{3, 3, "", true}));
    EXPECT_EQ(store.GetString("version"), "v");
    EXPECT_TRUE(store.Save());
    SettingsStore other = SettingsStore::OpenInMemory();
    EXPECT_FALSE(other.HasKey("coin"));
}

// The child overwrites one value, adds two and deletes one, then kills itself. The parent must
// find all four changes, so a write that has returned may not depend on later clean-up.
TEST(SettingsStoreTest, WritesSurviveAKilledProcess) {
    ScratchDir dir;
    const fs::path file = dir / "settings.db";
    {
        SettingsStore store(file);
        store.SetInt("GrenadeCount", 4);
        store.SetInt("star", 1);
    }
    // The first store is closed before the fork, since an SQLite connection must not be carried
    // into a child process.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No destructor, no Save(): the process dies right after its last write returns.
        SettingsStore store(file);
        bool ok = store.SetInt("coin", 750) && store.SetString("LastClaimDate", "2024-05-01 00:00:00") &&
                  store.SetInt("GrenadeCount", 3) && store.DeleteKey("star");
        if (!ok) _exit(2);
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to finish the
        // writes.
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure that the child really got as far as the kill; status 2 would mean that one of its
    // writes was refused.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    ErrorCapture errors;
    SettingsStore store(file);
    EXPECT_FALSE(store.IsInMemory());
    EXPECT_EQ(store.GetInt("coin"), 750);
    EXPECT_EQ(store.GetString("LastClaimDate"), "2024-05-01 00:00:00");
    EXPECT_EQ(store.GetInt("GrenadeCount"), 3);
    EXPECT_FALSE(store.HasKey("star"));
    EXPECT_TRUE(errors.lines.empty());
}

// A process killed before its writes reached the database leaves them in the pending log: the
// next open takes them in, in their order, and drops the record the kill cut short.
TEST(SettingsStoreTest, WritesLeftInThePendingLogAreTakenInAtTheNextOpen) {
    // Closes a store to leave a database with an empty log, adds records to the log by hand and
    // damages the last one. The next store must end with the third record as the latest good one,
    // so "coin" is 750 and not 900.
    ScratchDir dir;
    const fs::path file = dir / "settings.db";
    {
        SettingsStore store(file);
        store.SetInt("coin", 1);
        store.SetInt("star", 2);
    }
    const fs::path logFile = file.string() + "-pending";
    uint64_t cut = 0;
    {
        PendingWrites log;
        std::string error;
        ASSERT_TRUE(log.Open(logFile, error)) << error;
        ASSERT_TRUE(log.Empty()) << "a store that closed took everything in";
        using Kind = PendingRecord::Kind;
        ASSERT_TRUE(log.Add(Kind::Delete, "star", 0, {}));
        ASSERT_TRUE(log.Add(Kind::Int, "coin", 750, {}));
        ASSERT_TRUE(log.Add(Kind::String, "LastClaimDate", 0, "2024-05-01 00:00:00"));
        ASSERT_TRUE(log.Add(Kind::Int, "coin", 900, {}));
        // Read after the last Add, this is the number of the record to damage. Taken modulo the
        // number of slots, it gives the record's place in the file, because the log is a ring.
        cut = log.Written();
    }
    // The last record loses a byte of its key, as a copy stopped by a kill would.
    std::string bytes = ReadBytes(logFile);
    const size_t slot = PendingWrites::kHeaderSize + (cut % PendingWrites::kSlots) * PendingWrites::kSlotSize;
    // Flips one bit in the first letter of the key, which turns "coin" into "Coin". The record
    // still looks plausible, so the store has to notice that its content has changed; the check
    // for "Coin" below would catch it being accepted.
    bytes[slot + 24] ^= 0x20;
    WriteBytes(logFile, bytes);

    ErrorCapture errors;
    {
        SettingsStore store(file);
        EXPECT_EQ(store.GetInt("coin"), 750);
        EXPECT_FALSE(store.HasKey("star"));
        EXPECT_EQ(store.GetString("LastClaimDate"), "2024-05-01 00:00:00");
        EXPECT_FALSE(store.HasKey("Coin")) << "the cut record is not taken in";
    }
    EXPECT_TRUE(errors.lines.empty());
    // Reads the table with plain SQLite after the store has closed. This shows that the records
    // went into the database and were not merely answered from the log.
    SQLite::Database reader(file.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(reader.execAndGet("SELECT int_value FROM settings WHERE key = 'coin'").getInt(), 750);
    EXPECT_EQ(reader.execAndGet("SELECT count(*) FROM settings WHERE key = 'star'").getInt(), 0);
}

// A round marks as taken only the records it looked at: one the game adds meanwhile stays pending.
TEST(SettingsStoreTest, APendingRecordAddedDuringARoundWaitsForTheNext) {
    // Uses the log on its own, without a store, so that a record can be placed exactly between
    // reading a round and marking it as applied.
    ScratchDir dir;
    PendingWrites log;
    std::string error;
    ASSERT_TRUE(log.Open(dir / "settings.db-pending", error)) << error;
    using Kind = PendingRecord::Kind;
    std::vector<PendingRecord> round;
    ASSERT_TRUE(log.Add(Kind::Int, "coin", 1, {}));
    ASSERT_TRUE(log.Add(Kind::Int, "star", 2, {}));
    // The returned position covers the two records just read. Marking up to it, and not up to the
    // newest record, is what keeps the third one pending.
    const uint64_t upTo = log.Unapplied(round);
    ASSERT_EQ(round.size(), 2u);
    ASSERT_TRUE(log.Add(Kind::Int, "coin", 3, {}));  // while the round writes
    log.MarkApplied(upTo);
    EXPECT_FALSE(log.Empty());
    // Unapplied() replaces the contents of the vector, so the two earlier records are gone and one
    // remains.
    log.Unapplied(round);
    ASSERT_EQ(round.size(), 1u);
    EXPECT_EQ(round[0].key, "coin");
    EXPECT_EQ(round[0].intValue, 3);
}

// Most writes wait in the pending log for the background thread; one too long for it goes to the
// database directly, after everything before it, so no older value lands on top of it later.
TEST(SettingsStoreTest, WritesKeepTheirOrderWhateverPathTheyTake) {
    // Mixes short writes, a long one, a deletion and enough further writes to wrap the log. The
    // values are checked while the store is open and again after reopening, since a wrong order
    // might show up only once the log has been taken in.
    ScratchDir dir;
    const std::string longText(4000, 'x');
    {
        SettingsStore store(dir / "settings.db");
        ASSERT_TRUE(store.SetString("note", "short"));
        ASSERT_TRUE(store.SetInt("coin", 5));
        // Overwrites a short value of the same key that may still be waiting in the log. If that
        // one were applied afterwards, "short" would replace the long text.
        ASSERT_TRUE(store.SetString("note", longText));
        ASSERT_TRUE(store.DeleteKey("coin"));
        // More writes than the pending log holds at once, so it goes round.
        for (int i = 0; i < 1500; ++i) ASSERT_TRUE(store.SetInt("k" + std::to_string(i % 700), i));
        EXPECT_EQ(store.GetString("note"), longText);
        EXPECT_FALSE(store.HasKey("coin"));
        // The key k10 is written at i = 10, 710 and 1410, so 1410 is its last value. The key k699
        // is written at 699 and 1399, as the next turn, 2099, lies beyond the loop.
        EXPECT_EQ(store.GetInt("k10"), 1410);
    }
    SettingsStore reopened(dir / "settings.db");
    EXPECT_EQ(reopened.GetString("note"), longText);
    EXPECT_FALSE(reopened.HasKey("coin"));
    EXPECT_EQ(reopened.GetInt("k10"), 1410);
    EXPECT_EQ(reopened.GetInt("k699"), 1399);
}

// A pending log that cannot be made (the file-size limit stands in for a full disk here) leaves
// the store writing to the database directly, and nothing is lost.
TEST(SettingsStoreTest, WithoutItsPendingLogTheStoreWritesToTheDatabase) {
    // Does the limited part in a child process, because a lowered hard limit cannot normally be
    // raised again and would affect the tests that follow.
    ScratchDir dir;
    const fs::path file = dir / "settings.db";
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Without this the first write past the limit would kill the child instead of failing with
        // an error the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 64 * 1024;  // room for the database, not for the log
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        LogCapture warnings(LogLevel::Warning);
        SettingsStore store(file);
        // Exactly one warning is expected, and it has to say that the store now writes directly.
        // Status 4 tells this failure apart from a refused write (2) and a limit that could not be
        // set (3).
        if (warnings.lines.size() != 1 || warnings.lines[0].find("directly") == std::string::npos) _exit(4);
        bool ok = !store.IsInMemory() && store.SetInt("coin", 7) && store.SetString("version", "0.1.0") &&
                  store.GetInt("coin") == 7;
        // _exit runs no destructor, so the store has no chance to flush on closing. What the
        // parent reads below had reached the disk by the time each write returned.
        _exit(ok ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ErrorCapture errors;
    SettingsStore store(file);
    EXPECT_EQ(store.GetInt("coin"), 7);
    EXPECT_EQ(store.GetString("version"), "0.1.0");
    EXPECT_TRUE(store.SetInt("coin", 8)) << "the log is made now that there is room";
    // The log has its full size from the start, header plus all slots, whatever number of records
    // it holds. This is also why it does not fit under the limit while the small database does.
    EXPECT_EQ(fs::file_size(file.string() + "-pending"),
              PendingWrites::kHeaderSize + PendingWrites::kSlots * PendingWrites::kSlotSize);
    EXPECT_TRUE(errors.lines.empty());
}

TEST(SettingsStoreTest, SaveCopiesEverythingIntoTheMainFile) {
    ScratchDir dir;
    SettingsStore store(dir / "settings.db");
    store.SetInt("coin", 120);
    store.SetString("version", "0.1.0");
    // True here means only that the save was started. The result comes from WaitForSave(), and the
    // copy below must not be made before that.
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.WaitForSave());
    // The main file alone, without its write-ahead log, must now hold the values.
    fs::copy_file(dir / "settings.db", dir / "copy.db");
    // Opens a copy that has neither a write-ahead log nor a pending log next to it, so values
    // still waiting in either would be missing.
    SettingsStore copy(dir / "copy.db");
    EXPECT_EQ(copy.GetInt("coin"), 120);
    EXPECT_EQ(copy.GetString("version"), "0.1.0");
}

// The first write into a new log writes its header and syncs it. The store does that itself, at
// open and after a save's checkpoint, so that the game's writes only ever append.
TEST(SettingsStoreTest, TheStoreStartsEachNewLogItself) {
    ScratchDir dir;
    SettingsStore store(dir / "settings.db");
    const fs::path log = dir / "settings.db-wal";
    // Sizes from SQLite's file format: a 32-byte log header, then frames made of a 24-byte header
    // and one page, here 4096 bytes. A log that has been started holds at least one frame, so 32 +
    // 4120 = 4152 bytes.
    constexpr size_t kHeader = 32, kFrame = 24 + 4096;
    ASSERT_TRUE(fs::exists(log));
    EXPECT_GE(fs::file_size(log), kHeader + kFrame) << "started at open";
    ASSERT_TRUE(store.SetInt("coin", 1));
    // The two salt values fill bytes 16 to 23 of the log header. SQLite changes them when it
    // starts the log over, so a difference after the save proves a new generation even if the file
    // size stays the same.
    const std::string salts = ReadBytes(log).substr(16, 8);  // they name the log's generation
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.WaitForSave());
    EXPECT_NE(ReadBytes(log).substr(16, 8), salts) << "the save's checkpoint started the next log";
    EXPECT_EQ(store.GetInt("coin"), 1);
}

/// How many keys the main file alone holds, ignoring its write-ahead log; -1 if it cannot be read.
int CheckpointedCount(const fs::path& file, const fs::path& copy) {
    try {
        // The copy is overwritten because the caller polls with the same target path.
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        // Opened for writing although it is only read, since SQLite may need to create the side
        // files of a database in write-ahead mode.
        SQLite::Database db(copy, SQLite::OPEN_READWRITE);
        if (!db.tableExists("settings")) return -1;
        SQLite::Statement query(db, "SELECT count(*) FROM settings");
        query.executeStep();
        return query.getColumn(0).getInt();
    } catch (const std::exception&) {
        return -1;  // caught mid-checkpoint; look again
    }
}

// Calls no Save() and keeps the store open, because closing it could move the log into the main
// file as well. The 300 keys can then get there only through the store's own background work.
TEST(SettingsStoreTest, BackgroundThreadCheckpointsAGrowingLog) {
    ScratchDir dir;
    SettingsStore store(dir / "settings.db");
    for (int i = 0; i < 300; ++i) store.SetInt("k" + std::to_string(i), i);
    // Generous deadline: this only waits for the thread, it measures nothing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int count = -1;
    // An unreadable copy counts as -1, which is below 300 and simply leads to another try. The
    // loop ends when every key has arrived or the deadline passes, and the check after it tells
    // which.
    while ((count = CheckpointedCount(dir / "settings.db", dir / "copy.db")) < 300 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(count, 300);
}

// Each damage function creates the bad file itself, so the store under test is the first to meet
// it in that state.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
};

// Covers a file that is not a database, one with a good header but ruined pages, and a sound
// database with the wrong columns. In each case the store must start empty on a new file, log one
// error and keep the old file under another name.
TEST(SettingsStoreTest, UnusableFileIsMovedAsideAndReplaced) {
    const std::vector<DamageCase> cases = {
        {"garbage bytes",
         [](const fs::path& file) {
             WriteBytes(file, std::string(4096, '\x5a') + "definitely not a database");
             WriteBytes(file.string() + "-wal", "stale log");
         }},
        {"damaged pages",
         [](const fs::path& file) {
             {
                 // This block closes the store before the file is read and rewritten, so the
                 // damage is not made behind an open connection.
                 SettingsStore store(file);
                 for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
                 store.Save();
             }
             std::string bytes = ReadBytes(file);
             // Makes sure there are table pages to ruin beyond the first one. Inside the lambda a
             // failed ASSERT only leaves the lambda, not the whole test.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Keep the header page, scribble over the pages of the table.
             for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
             WriteBytes(file, bytes);
         }},
        {"a database without our table's columns",
         [](const fs::path& file) {
             SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE settings (name TEXT, amount REAL)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path file = dir / "settings.db";
        c.damage(file);
        // Read before the store opens the file, as the reference for the copy that is moved aside.
        const std::string damaged = ReadBytes(file);
        const bool hadLog = fs::exists(file.string() + "-wal");
        const std::string log = hadLog ? ReadBytes(file.string() + "-wal") : "";

        ErrorCapture errors;
        {
            SettingsStore store(file);
            EXPECT_FALSE(store.IsInMemory());
            // The damaged case had stored "key1", so finding it would mean that the old table was
            // still in use.
            EXPECT_FALSE(store.HasKey("key1"));
            EXPECT_TRUE(store.SetInt("coin", 500));
            ASSERT_EQ(errors.lines.size(), 1u);
            EXPECT_NE(errors.lines[0].find(file.string()), std::string::npos) << errors.lines[0];
        }

        std::string aside;
        for (const auto& name : Entries(dir.Path())) {
            // Looks for names that start with the prefix. The side files are moved along with the
            // database under the same new name, so they are skipped here to leave just the main
            // file.
            if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos && name.find("-pending") == std::string::npos) {
                EXPECT_TRUE(aside.empty()) << "two copies: " << aside << ", " << name;
                aside = name;
            }
        }
        ASSERT_FALSE(aside.empty());
        // Compares inside EXPECT_TRUE so that a mismatch does not print thousands of raw bytes.
        EXPECT_TRUE(ReadBytes(dir / aside) == damaged) << "the damaged file is kept as it was";
        if (hadLog) {
            EXPECT_EQ(ReadBytes(dir / (aside + "-wal")), log);
        }

        SettingsStore reopened(file);
        EXPECT_EQ(reopened.GetInt("coin"), 500);
        // The capture has been listening since before the first open, so a count that is still 1
        // means the reopening logged nothing.
        EXPECT_EQ(errors.lines.size(), 1u) << "the new store opens cleanly";
    }
}

// The parent of the database path is a regular file, so no database can be created there and
// nothing can be moved aside. The store keeps working from memory, logs one error and leaves that
// file alone.
TEST(SettingsStoreTest, UnopenableFileFallsBackToMemory) {
    ScratchDir dir;
    WriteBytes(dir / "not-a-folder", "x");
    ErrorCapture errors;
    SettingsStore store(dir / "not-a-folder" / "settings.db");
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_EQ(errors.lines.size(), 1u);
    EXPECT_TRUE(store.SetInt("coin", 9));
    EXPECT_EQ(store.GetInt("coin"), 9);
    EXPECT_EQ(ReadBytes(dir / "not-a-folder"), "x");
}

// Reads must stay silent, so the GetInt and HasKey calls leave no entry in the list. DeleteAll
// reports a single change with an empty key, which is why "clear" stands alone.
TEST(SettingsStoreTest, ListenerHearsEveryWrite) {
    SettingsStore store = SettingsStore::OpenInMemory();
    std::vector<std::string> heard;
    store.SetListener([&](const SettingsChange& change) {
        switch (change.kind) {
            case SettingsChange::Kind::Int: heard.push_back(change.key + "=" + std::to_string(change.intValue)); break;
            case SettingsChange::Kind::String: heard.push_back(change.key + "=\"" + change.stringValue + "\""); break;
            case SettingsChange::Kind::Deleted: heard.push_back("-" + change.key); break;
            case SettingsChange::Kind::Cleared: heard.push_back("clear" + change.key); break;
        }
        // The change is already stored when the listener hears it.
        if (change.kind == SettingsChange::Kind::Int) {
            // Reads from inside the callback, so the store must not hold anything during the call
            // that a read would wait for.
            EXPECT_EQ(store.GetInt(change.key), change.intValue);
        }
    });
    store.SetInt("coin", 500);
    store.SetString("version", "0.1.0");
    store.GetInt("coin");
    store.HasKey("coin");
    store.DeleteKey("coin");
    store.DeleteAll();
    store.SetInt("Level", 1);
    // An empty function detaches the listener, and the write of 2 after it is missing from the
    // expected list.
    store.SetListener({});
    store.SetInt("Level", 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"coin=500", "version=\"0.1.0\"", "-coin", "clear", "Level=1"}));
}


// A row that another program, an old version or a damaged page left with a value the game never
// writes reads as the reader's default, with one warning naming the key; the row itself is kept.
TEST(SettingsStoreTest, StoredValuesOfTheWrongTypeOrRangeReadAsTheDefault) {
    // Each row is read once as an int and once as a string, and a read that cannot use the value
    // adds a warning. A good int therefore gives 1, from the string read, while 9000000000 gives 2
    // because it does not fit an int either. The two int limits must still be accepted.
    struct Case {
        const char* row;  ///< (type, int_value, text_value) of the key "k"
        int asIntWithDefault7;
        std::string asString;
        int warnings;  ///< of the two reads
    } cases[] = {
        {"'int', 9000000000, NULL", 7, "", 2},
        {"'int', -2147483649, NULL", 7, "", 2},
        {"'int', 2147483647, NULL", 2147483647, "", 1},
        {"'int', -2147483648, NULL", INT_MIN, "", 1},
        {"'int', 'lots', NULL", 7, "", 2},
        {"'int', 2.5, NULL", 7, "", 2},
        {"'int', NULL, NULL", 7, "", 2},
        {"'int', x'00ff', NULL", 7, "", 2},
        {"'string', NULL, 'hello'", 7, "hello", 1},
        {"'string', NULL, x'01'", 7, "", 2},
        {"'string', 3, NULL", 7, "", 2},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        {
            SQLite::Database raw((dir / "settings.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // The table has the columns the store expects, so it is opened and not moved aside.
            // SQLite's INTEGER is only a preference, and the CHECK covers just the type column, so
            // values such as 'lots' or 2.5 can be stored.
            raw.exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
                     "('int', 'string')), int_value INTEGER, text_value TEXT) WITHOUT ROWID");
            raw.exec(std::string("INSERT INTO settings VALUES ('k', ") + c.row + ")");
        }
        SettingsStore store(dir / "settings.db");
        ASSERT_FALSE(store.IsInMemory()) << c.row;
        LogCapture warnings(LogLevel::Warning);
        EXPECT_EQ(store.GetInt("k", 7), c.asIntWithDefault7) << c.row;
        EXPECT_EQ(store.GetString("k"), c.asString) << c.row;
        EXPECT_EQ(static_cast<int>(warnings.lines.size()), c.warnings) << c.row;
        // The key has to appear in quotes, so that someone reading the log can find the row.
        for (const std::string& line : warnings.lines) EXPECT_NE(line.find("\"k\""), std::string::npos) << line;
        EXPECT_TRUE(store.HasKey("k")) << "nothing is deleted: " << c.row;
    }
}

// The last two arguments are the lowest and highest accepted values. The stored -4 lies outside 1
// to 1000 and gives the default of 1 with a warning. A missing key returns its default even when
// that lies outside the range, as 3 does for 5 to 6, and gives no warning.
TEST(SettingsStoreTest, ReadsOutsideTheirRangeGiveTheDefault) {
    SettingsStore store = SettingsStore::OpenInMemory();
    store.SetInt("Level", -4);
    LogCapture warnings(LogLevel::Warning);
    EXPECT_EQ(store.GetInt("Level", 1, 1, 1000), 1);
    EXPECT_EQ(store.GetInt("Level", 1), -4) << "without a range the value is taken as stored";
    EXPECT_EQ(store.GetInt("absent", 3, 5, 6), 3) << "absent is not out of range";
    EXPECT_EQ(warnings.lines.size(), 1u);
}

// Calls the decoding step directly, without a database, and compares the whole message. 1LL << 40
// is 1099511627776, which fits the 64-bit column but not an int. Usable values leave the problem
// text empty.
TEST(SettingsStoreTest, DecodingNamesWhatIsWrong) {
    using T = StoredColumn::Type;
    struct Case {
        std::string type;
        StoredColumn intColumn, textColumn;
        StoredValue::Kind kind;
        std::string problem;
    } cases[] = {
        {"int", {T::Integer, 12}, {}, StoredValue::Kind::Int, ""},
        {"int", {T::Integer, 1LL << 40}, {}, StoredValue::Kind::Invalid, "1099511627776 is out of the int range"},
        {"int", {T::Real, 0, 1.5}, {}, StoredValue::Kind::Invalid, "an int key holding a real number"},
        {"string", {}, {T::Text, 0, 0, "v"}, StoredValue::Kind::String, ""},
        {"string", {}, {T::Blob}, StoredValue::Kind::Invalid, "a string key holding binary data"},
        {"float", {T::Real}, {}, StoredValue::Kind::Invalid, "the unknown type \"float\""},
    };
    for (const Case& c : cases) {
        StoredValue v = DecodeStoredValue(c.type, c.intColumn, c.textColumn);
        EXPECT_EQ(v.kind, c.kind) << c.problem;
        EXPECT_EQ(v.problem, c.problem);
    }
}

// A store that cannot keep progress says so, once, through Problem() and the problem listener.
TEST(SettingsStoreTest, AStoreThatCannotSaveSaysWhy) {
    // First looks at a store that can only use memory, then at a healthy one whose database is
    // locked for a while. The healthy store completes a save before the lock is taken, so the
    // failure that follows comes from the lock.
    ScratchDir dir;
    WriteBytes(dir / "not-a-folder", "x");
    SettingsStore fallback(dir / "not-a-folder" / "settings.db");
    EXPECT_NE(fallback.Problem().find("kept in memory only"), std::string::npos) << fallback.Problem();

    SettingsStore store(dir / "settings.db");
    EXPECT_EQ(store.Problem(), "");
    std::vector<std::string> heard;
    store.SetProblemListener([&](const std::string& problem) { heard.push_back(problem); });
    ASSERT_TRUE(store.SetInt("coin", 1));
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.WaitForSave());
    ErrorCapture errors;
    {
        // A second connection holds the write lock past the busy timeout, so the writes cannot
        // reach the database. They are kept (a write returns once it would survive a kill), the
        // save fails, and the failure is reported once.
        SQLite::Database other((dir / "settings.db").string(), SQLite::OPEN_READWRITE, 2000);
        // An exclusive transaction keeps other connections from writing until the ROLLBACK.
        other.exec("BEGIN EXCLUSIVE");
        EXPECT_TRUE(store.SetInt("coin", 2));
        // Starting the save still succeeds; the failure appears only in WaitForSave(), after the
        // store has tried the database.
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.WaitForSave());
        EXPECT_TRUE(store.SetInt("coin", 3));
        // The database still holds the old value at this point, so the 3 has to come from the
        // writes the store has kept.
        EXPECT_EQ(store.GetInt("coin"), 3);
        other.exec("ROLLBACK");
    }
    ASSERT_EQ(heard.size(), 1u) << "the first failure is reported, not every one";
    EXPECT_NE(heard[0].find("\"coin\""), std::string::npos) << heard[0];
    // Problem() keeps the text that the listener was given, so a caller that asks later learns the
    // same reason.
    EXPECT_EQ(store.Problem(), heard[0]);
    // Once the lock is gone the kept writes reach the database.
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.WaitForSave());
    // A separate connection reads the row, which proves that the last kept value, 3, has replaced
    // both 1 and 2 in the database.
    SQLite::Database reader((dir / "settings.db").string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(reader.execAndGet("SELECT int_value FROM settings WHERE key = 'coin'").getInt(), 3);
}

}  // namespace
}  // namespace parapet
