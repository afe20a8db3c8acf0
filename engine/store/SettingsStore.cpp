#include "engine/store/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/store/PendingWrites.h"
#include "engine/store/SqliteMemory.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace parapet {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'string')),"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID";
constexpr const char* kSelect = "SELECT type, int_value, text_value FROM settings WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, type, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET"
    " type = excluded.type, int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";
constexpr const char* kReadVersion = "PRAGMA user_version";

constexpr int kBusyTimeoutMs = 2000;
/// The background thread checkpoints this often while there are writes it has not copied yet.
constexpr auto kCheckpointInterval = std::chrono::seconds(3);
/// ...or sooner, once this many writes have grown the log (about a page each).
constexpr int kWritesBeforeCheckpoint = 256;
/// A checkpoint waits until the game has not written for this long, at most for a second, and
/// not once the log has grown this long (16 MiB) without a pause.
constexpr auto kQuietBeforeCheckpoint = std::chrono::milliseconds(10);
constexpr auto kLongestWaitForQuiet = std::chrono::seconds(1);
constexpr int kWritesBeforeQuietCheckpoint = 4096;

/// A round that could not take the pending writes into the database is tried again after this.
constexpr auto kRetryApply = std::chrono::milliseconds(200);
/// How often the background thread looks for writes in the pending log.
constexpr auto kLookForWrites = std::chrono::milliseconds(20);
/// How long a write waits for the background thread to make room in the pending log.
constexpr auto kLongestWaitForRoom = std::chrono::seconds(5);

enum class OpenResult { Ok, Unusable, Unavailable };

}  // namespace

/// The statements that take pending writes into the database through one connection.
struct ApplyStatements {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    // Kept too, so that a round parses nothing (and asks SQLite's heap for nothing new).
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ApplyStatements() = default;
    ApplyStatements(const ApplyStatements&) = delete;
    ApplyStatements& operator=(const ApplyStatements&) = delete;
    ~ApplyStatements() { Finalize(); }

    /// Empty when prepared, else why not.
    std::string Prepare(sqlite3* connection);
    void Finalize() {
        for (sqlite3_stmt** s : {&upsert, &remove, &removeAll, &begin, &commit, &rollback}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        db = nullptr;
    }
    /// Writes `records` in one transaction; empty when done, else why it failed (nothing
    /// written then).
    std::string Apply(const std::vector<PendingRecord>& records);
};

namespace {

/// Resets a kept statement when a call is done with it, whether it succeeded or threw, and
/// clears its parameters: they are bound without a copy (no allocation), so none may outlive
/// the call whose strings they point at.
class StatementUse {
public:
    explicit StatementUse(SQLite::Statement& statement) : statement_(statement) { statement_.tryReset(); }
    ~StatementUse() {
        statement_.tryReset();
        try {
            statement_.clearBindings();
        } catch (...) {  // clearing cannot fail in SQLite; nothing to do if the wrapper says so
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    SQLite::Statement* operator->() { return &statement_; }

private:
    SQLite::Statement& statement_;
};

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

/// True for a missing or empty file (SQLite starts a new database) and for a file that starts
/// with the SQLite header.
bool HasDatabaseHeader(const fs::path& file) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its NUL, 16 bytes
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    char bytes[sizeof kHeader] = {};
    in.read(bytes, sizeof bytes);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof bytes && std::memcmp(bytes, kHeader, sizeof bytes) == 0;
}

/// Renames the store file and its log files to `<file>.corrupt-<time>[-wal|-shm]`. A log that
/// cannot be moved is deleted instead, since SQLite would replay it onto the new empty store.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    std::string stamp = fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::time(nullptr)));
    fs::path aside = file.string() + ".corrupt-" + stamp;
    for (int n = 1; PathExists(aside) || PathExists(aside.string() + "-wal"); ++n) {
        aside = fmt::format("{}.corrupt-{}-{}", file.string(), stamp, n);
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = fmt::format("cannot rename it to {}: {}", aside.string(), ec.message());
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm", "-pending"}) {
        fs::path from = file.string() + suffix;
        if (!PathExists(from)) continue;
        fs::rename(from, aside.string() + suffix, ec);
        if (ec) fs::remove(from, ec);
        if (ec) {
            error = fmt::format("cannot move or delete {}: {}", from.string(), ec.message());
            return std::nullopt;
        }
    }
    return aside;
}

StoredColumn ReadColumn(const SQLite::Column& column) {
    StoredColumn c;
    switch (column.getType()) {
        case SQLITE_INTEGER:
            c.type = StoredColumn::Type::Integer;
            c.integer = column.getInt64();
            break;
        case SQLITE_FLOAT:
            c.type = StoredColumn::Type::Real;
            c.real = column.getDouble();
            break;
        case SQLITE_TEXT:
            c.type = StoredColumn::Type::Text;
            c.text = column.getString();
            break;
        case SQLITE_BLOB: c.type = StoredColumn::Type::Blob; break;
        default: c.type = StoredColumn::Type::Null; break;
    }
    return c;
}

const char* ColumnTypeName(StoredColumn::Type type) {
    switch (type) {
        case StoredColumn::Type::Integer: return "an integer";
        case StoredColumn::Type::Real: return "a real number";
        case StoredColumn::Type::Text: return "a text";
        case StoredColumn::Type::Blob: return "binary data";
        default: return "nothing";
    }
}

std::string Describe(const StoredValue& v) {
    if (v.kind == StoredValue::Kind::Int) return "the int " + std::to_string(v.intValue);
    if (v.kind == StoredValue::Kind::String) return "the string \"" + v.text.substr(0, 40) + "\"";
    return v.problem;
}

}  // namespace

std::string ApplyStatements::Prepare(sqlite3* connection) {
    Finalize();
    db = connection;
    for (auto [statement, sql] : {std::pair{&upsert, kUpsert}, std::pair{&remove, kDelete}, std::pair{&removeAll, kDeleteAll},
                                  std::pair{&begin, "BEGIN IMMEDIATE"}, std::pair{&commit, "COMMIT"},
                                  std::pair{&rollback, "ROLLBACK"}}) {
        if (sqlite3_prepare_v2(db, sql, -1, statement, nullptr) != SQLITE_OK) {
            std::string error = sqlite3_errmsg(db);
            Finalize();
            return error;
        }
    }
    return {};
}

std::string ApplyStatements::Apply(const std::vector<PendingRecord>& records) {
    if (!db) return "no connection";
    if (records.empty()) return {};
    auto run = [](sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE;
    };
    auto failed = [&]() {
        std::string error = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) run(rollback);
        return error;
    };
    if (!run(begin)) return sqlite3_errmsg(db);
    for (const PendingRecord& r : records) {
        sqlite3_stmt* statement = nullptr;
        switch (r.kind) {
            case PendingRecord::Kind::Int:
            case PendingRecord::Kind::String: {
                statement = upsert;
                const bool isInt = r.kind == PendingRecord::Kind::Int;
                sqlite3_bind_text(statement, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
                sqlite3_bind_text(statement, 2, isInt ? "int" : "string", -1, SQLITE_STATIC);
                if (isInt) {
                    sqlite3_bind_int(statement, 3, r.intValue);
                    sqlite3_bind_null(statement, 4);
                } else {
                    sqlite3_bind_null(statement, 3);
                    sqlite3_bind_text(statement, 4, r.text.data(), static_cast<int>(r.text.size()), SQLITE_STATIC);
                }
                break;
            }
            case PendingRecord::Kind::Delete:
                statement = remove;
                sqlite3_bind_text(statement, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
                break;
            case PendingRecord::Kind::Clear: statement = removeAll; break;
        }
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE) return failed();
    }
    if (!run(commit)) return failed();
    return {};
}

namespace {

}  // namespace

StoredValue DecodeStoredValue(const std::string& type, const StoredColumn& intColumn, const StoredColumn& textColumn) {
    StoredValue v;
    if (type == "int") {
        if (intColumn.type != StoredColumn::Type::Integer) {
            v.problem = fmt::format("an int key holding {}", ColumnTypeName(intColumn.type));
        } else if (intColumn.integer < INT_MIN || intColumn.integer > INT_MAX) {
            v.problem = fmt::format("{} is out of the int range", intColumn.integer);
        } else {
            v.kind = StoredValue::Kind::Int;
            v.intValue = static_cast<int>(intColumn.integer);
        }
    } else if (type == "string") {
        if (textColumn.type != StoredColumn::Type::Text) {
            v.problem = fmt::format("a string key holding {}", ColumnTypeName(textColumn.type));
        } else {
            v.kind = StoredValue::Kind::String;
            v.text = textColumn.text;
        }
    } else {
        v.problem = fmt::format("the unknown type \"{}\"", type.substr(0, 40));
    }
    return v;
}

struct SettingsStore::Impl {
    fs::path file;
    Listener listener;

    // Statements are declared after their connection so they are finalized first.
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<SQLite::Statement> select;
    std::unique_ptr<SQLite::Statement> upsert;
    std::unique_ptr<SQLite::Statement> remove;
    std::unique_ptr<SQLite::Statement> removeAll;
    std::unique_ptr<SQLite::Statement> readVersion;

    std::unique_ptr<SQLite::Database> checkpointDb;
    std::thread checkpointThread;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool stopping = false;
    /// Save() calls so far (the background thread looks at them without being woken while it
    /// looks for pending writes), those it has answered and why the last one failed (reported on
    /// the main thread), the last two under wakeMutex; `saveFailed` says there is a failure
    /// without taking the mutex.
    std::atomic<int> savesAsked{0};
    int savesDone = 0;
    std::string saveFailure;
    std::atomic<bool> saveFailed{false};
    std::condition_variable saved;
    std::atomic<int> pendingWrites{0};
    std::atomic<std::chrono::steady_clock::time_point> lastWrite{};
    /// Held by whoever is checkpointing, so `Save()` never meets the background checkpoint.
    std::mutex checkpointMutex;
    /// Held around every write through `db`, so that the background thread's start of a new log
    /// never falls inside one of the main thread's writes.
    std::mutex writeMutex;

    /// Writes acknowledged and not yet in the database; used while the background thread runs,
    /// which takes them in through `applyStatements` on its own connection.
    PendingWrites pending;
    bool usePending = false;
    ApplyStatements applyStatements;
    std::vector<PendingRecord> applyScratch;
    /// Signalled (under wakeMutex) whenever pending writes were taken into the database.
    std::condition_variable applied;
    /// Why the last round of pending writes failed (reported on the main thread), under wakeMutex;
    /// `applyFailed` says there is one without taking the mutex.
    std::string applyFailure;
    std::atomic<bool> applyFailed{false};

    ~Impl() {
        StopCheckpointer();
        Close();
    }

    void Close() {
        readVersion.reset();
        removeAll.reset();
        remove.reset();
        upsert.reset();
        select.reset();
        db.reset();
    }

    void Prepare() {
        db->exec(kSchema);
        select = std::make_unique<SQLite::Statement>(*db, kSelect);
        upsert = std::make_unique<SQLite::Statement>(*db, kUpsert);
        remove = std::make_unique<SQLite::Statement>(*db, kDelete);
        removeAll = std::make_unique<SQLite::Statement>(*db, kDeleteAll);
        readVersion = std::make_unique<SQLite::Statement>(*db, kReadVersion);
    }

    OpenResult OpenFile(std::string& error) {
        // Caught before SQLite sees the file: it would otherwise take over a log file lying next
        // to it, and that log is part of what is kept.
        if (!HasDatabaseHeader(file)) {
            error = "not a database";
            return OpenResult::Unusable;
        }
        // A new file has nothing to keep as it was: it goes to the write-ahead log before its
        // table is made, so that the table is made by a write to the log rather than by a
        // journalled transaction of its own, with its syncs.
        std::error_code ec;
        const bool fresh = (!PathExists(file) || fs::file_size(file, ec) == 0) && !PathExists(file.string() + "-wal");
        bool schemaStage = false;
        try {
            // Serialized: the background thread starts each new log through this connection.
            db = std::make_unique<SQLite::Database>(
                file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX, kBusyTimeoutMs);
            if (sqlite3_db_readonly(db->getHandle(), "main") == 1) {
                error = "the file is read-only";
                return OpenResult::Unavailable;
            }
            std::string check = db->execAndGet("PRAGMA quick_check").getString();
            if (check != "ok") {
                error = "integrity check failed: " + check;
                return OpenResult::Unusable;
            }
            // An existing file's table is checked before the switch to the write-ahead log, so
            // that a file we cannot use is kept exactly as it was found.
            std::string mode;
            if (fresh) {
                mode = db->execAndGet("PRAGMA journal_mode=WAL").getString();
                db->exec("PRAGMA synchronous=NORMAL");
            }
            schemaStage = true;
            Prepare();
            schemaStage = false;
            if (!fresh) mode = db->execAndGet("PRAGMA journal_mode=WAL").getString();
            if (mode != "wal") {
                error = "cannot use a write-ahead log (journal mode " + mode + ")";
                return OpenResult::Unavailable;
            }
            db->exec("PRAGMA synchronous=NORMAL");
            db->exec("PRAGMA wal_autocheckpoint=0");
            try {
                StartLog();
            } catch (const SQLite::Exception&) {
                // Another process holds the write lock; the first write starts the log instead.
            }
            return OpenResult::Ok;
        } catch (const SQLite::Exception& e) {
            error = e.what();
            int code = e.getErrorCode();
            // A database whose settings table does not fit fails to prepare with a plain error.
            bool unusable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || (schemaStage && code == SQLITE_ERROR);
            return unusable ? OpenResult::Unusable : OpenResult::Unavailable;
        } catch (const std::exception& e) {
            error = e.what();
            return OpenResult::Unavailable;
        }
    }

    void OpenMemory() {
        file.clear();
        try {
            db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            Prepare();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("settings store: cannot create an in-memory store: {}", e.what()));
            Close();
        }
    }

    /// The first write into an empty (or fully checkpointed) log writes the log's header and
    /// syncs it (about a millisecond, more when the log file is new). This does that write at
    /// open and, after a checkpoint, on the background thread, rewriting the schema's version
    /// number unchanged, so that the game's own writes only ever append to the log. It goes
    /// through the main connection, whose cached pages a write of another connection would
    /// throw away (the next read or write then pays for reading them again). The version is read
    /// through a kept statement and the SQL written on the stack, so that the background thread's
    /// rounds make no allocation outside SQLite's free lists.
    void StartLog() {
        SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
        int version = 0;
        {
            StatementUse use(*readVersion);
            if (use->executeStep()) version = use->getColumn(0).getInt();
        }
        char sql[48];
        std::snprintf(sql, sizeof sql, "PRAGMA user_version=%d", version);
        db->exec(sql);
        transaction.commit();
    }

    void StartCheckpointer() {
        try {
            checkpointDb = std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE, kBusyTimeoutMs);
            // A connection only finds the log on its first read; until then checkpoints do nothing.
            checkpointDb->execAndGet("SELECT count(*) FROM sqlite_schema");
            if (pending.IsOpen()) {
                if (std::string error = applyStatements.Prepare(checkpointDb->getHandle()); error.empty()) {
                    usePending = true;
                    applyScratch.reserve(PendingWrites::kSlots);  // a round never grows it
                } else {
                    Log::Warning(fmt::format("settings store: writes go to the database directly: {}", error));
                }
            }
            checkpointThread = std::thread([this] { CheckpointLoop(); });
        } catch (const std::exception& e) {
            // Save() and closing the store still checkpoint; only the background copy is lost.
            Log::Warning(fmt::format("settings store: no background checkpoints: {}", e.what()));
            checkpointDb.reset();
        }
    }

    void StopCheckpointer() {
        if (checkpointThread.joinable()) {
            {
                std::lock_guard lock(wakeMutex);
                stopping = true;
            }
            wake.notify_one();
            checkpointThread.join();
        }
        usePending = false;
        applyStatements.Finalize();
        checkpointDb.reset();
    }

    bool HasPending() const { return usePending && !pending.Empty(); }

    /// Takes the pending writes into the database (background thread, wakeMutex not held).
    /// True when there were none or all went in.
    bool ApplyPending() {
        // Only what was looked at is marked: a write the game adds meanwhile waits for the next round.
        const uint64_t upTo = pending.Unapplied(applyScratch);
        std::string failure = applyStatements.Apply(applyScratch);  // none readable: nothing to do
        std::lock_guard lock(wakeMutex);
        if (failure.empty()) {
            pending.MarkApplied(upTo);
        } else if (applyFailure.empty()) {
            std::string key = applyScratch.front().kind == PendingRecord::Kind::Clear ? std::string("every key")
                                                                                       : std::string(applyScratch.front().key);
            applyFailure = fmt::format("settings store: writing \"{}\" failed: {}", key, failure);
            applyFailed.store(true);
        }
        applied.notify_all();
        return failure.empty();
    }

    void CheckpointLoop() {
        std::unique_lock lock(wakeMutex);
        auto round = std::chrono::steady_clock::now();
        auto due = [this] {
            return stopping || savesAsked > savesDone || pendingWrites.load() >= kWritesBeforeCheckpoint;
        };
        for (;;) {
            if (!HasPending() && !due()) {
                // The game's writes are not announced (a wake-up costs its thread a system call):
                // the thread looks for them this often.
                wake.wait_for(lock, usePending ? kLookForWrites : kCheckpointInterval,
                              [&] { return due() || HasPending(); });
                if (!HasPending() && !due() && std::chrono::steady_clock::now() < round + kCheckpointInterval) continue;
            }
            // The game's writes go into the database first, whatever else this round does.
            if (HasPending()) {
                lock.unlock();
                bool ok = ApplyPending();
                lock.lock();
                if (!ok) {
                    if (stopping) break;  // left in the pending log; the next open takes them in
                    if (savesAsked > savesDone) {  // a save cannot be made without them
                        savesDone = savesAsked;
                        saveFailure = "the latest writes could not be written";
                        saveFailed.store(true);
                        saved.notify_all();
                    }
                    wake.wait_for(lock, kRetryApply, [this] { return stopping; });
                    continue;
                }
                if (!due() && std::chrono::steady_clock::now() < round + kCheckpointInterval) continue;
            }
            round = std::chrono::steady_clock::now();
            // A checkpoint running beside the game's own writes to the database slows them: a
            // burst of writes is let finish first, for a while (a save waits too, unless the store
            // is closing). Writes that go through the pending log never meet a checkpoint.
            const auto waitFrom = std::chrono::steady_clock::now();
            for (auto now = waitFrom; !usePending && !stopping && pendingWrites.load() < kWritesBeforeQuietCheckpoint &&
                                      now - lastWrite.load() < kQuietBeforeCheckpoint &&
                                      now - waitFrom < kLongestWaitForQuiet;
                 now = std::chrono::steady_clock::now()) {
                wake.wait_for(lock, kQuietBeforeCheckpoint);
            }
            bool appliedAll = true;
            if (HasPending()) {
                lock.unlock();
                appliedAll = ApplyPending();
                lock.lock();
            }
            // A save asked for before the store closes is still made.
            const int asked = savesAsked;
            const bool save = asked > savesDone;
            if (stopping && !save) break;
            if (!save && pendingWrites.load() == 0) continue;
            pendingWrites.store(0);
            lock.unlock();
            std::string failure = Checkpoint(*checkpointDb, save ? SQLITE_CHECKPOINT_FULL : SQLITE_CHECKPOINT_PASSIVE);
            lock.lock();
            if (save) {
                savesDone = asked;
                if (failure.empty() && !appliedAll) failure = "the latest writes are not in the database yet";
                if (!failure.empty()) {
                    saveFailure = failure;
                    saveFailed.store(true);
                }
                saved.notify_all();
            }
        }
    }

    /// Copies the log into the main file through `connection`; FULL also waits for a write in
    /// progress and syncs. A failed PASSIVE round is left for the next one. When the whole log
    /// was copied, starts the next one (see StartLog). Returns why it failed, empty when it did
    /// not.
    std::string Checkpoint(SQLite::Database& connection, int mode) {
        int logFrames = 0, copiedFrames = 0;
        {
            std::lock_guard checkpoint(checkpointMutex);
            int rc = sqlite3_wal_checkpoint_v2(connection.getHandle(), nullptr, mode, &logFrames, &copiedFrames);
            if (rc != SQLITE_OK) return sqlite3_errmsg(connection.getHandle());
        }
        if (logFrames <= 0 || copiedFrames != logFrames) return {};
        try {
            std::lock_guard write(writeMutex);
            StartLog();
        } catch (const std::exception&) {
            // The game's next write starts the log itself, a little slower.
        }
        return {};
    }

    /// Why the last background save failed, once; empty when nothing is to be reported.
    std::string TakeSaveFailure() {
        std::lock_guard lock(wakeMutex);
        saveFailed.store(false);
        return std::exchange(saveFailure, {});
    }

    void ReportSaveFailure() {
        if (!checkpointThread.joinable() || !saveFailed.load()) return;
        std::string failure = TakeSaveFailure();
        if (!failure.empty()) Log::Error(fmt::format("settings store: saving {} failed: {}", file.string(), failure));
    }

    void NoteWrite() {
        if (!checkpointThread.joinable()) return;
        // A thread that looks for pending writes sees the count itself, and waits for no quiet.
        if (usePending) {
            pendingWrites.fetch_add(1);
            return;
        }
        lastWrite.store(std::chrono::steady_clock::now());
        if (pendingWrites.fetch_add(1) + 1 == kWritesBeforeCheckpoint) {
            // Taking the mutex orders this wake-up after the thread's predicate check.
            { std::lock_guard lock(wakeMutex); }
            wake.notify_one();
        }
    }

    /// Waits until the background thread has taken in the pending writes, all of them or (with
    /// `onlyRoom`) enough to make room for one more; false when it did not in time.
    bool WaitForPending(bool onlyRoom) {
        std::unique_lock lock(wakeMutex);
        wake.notify_one();
        return applied.wait_for(lock, kLongestWaitForRoom, [&] {
            return onlyRoom ? pending.Written() - pending.Applied() < PendingWrites::kSlots : pending.Empty();
        });
    }

    /// Reports a failure of the background thread's writes, once each, on the main thread.
    void ReportApplyFailure() {
        if (!usePending || !applyFailed.load()) return;
        std::string failure;
        {
            std::lock_guard lock(wakeMutex);
            failure = std::exchange(applyFailure, {});
            applyFailed.store(false);
        }
        if (failure.empty()) return;
        Log::Error(failure);
        ReportProblem(failure);
    }

    /// A write kept in the pending log, which the background thread takes into the database: the
    /// game's thread only copies it into memory. Returns nullopt when the write has to go to the
    /// database directly (no pending log, or a value too long for it); everything pending is
    /// taken in first then, so the writes keep their order.
    std::optional<bool> Pend(PendingRecord::Kind kind, const std::string& key, int intValue, std::string_view text) {
        if (!usePending) return std::nullopt;
        ReportApplyFailure();
        if (!PendingWrites::Fits(key, text)) {
            if (WaitForPending(false)) return std::nullopt;
        } else if (pending.Add(kind, key, intValue, text) ||
                   (WaitForPending(true) && pending.Add(kind, key, intValue, text))) {
            NoteWrite();
            return true;
        }
        std::string failure =
            fmt::format("settings store: writing \"{}\" failed: the background writer is behind", key);
        Log::Error(failure);
        ReportProblem(failure);
        return false;
    }

    /// Takes in what a killed process left in the pending log, through the main connection.
    void TakeInLeftovers() {
        std::vector<PendingRecord> left;
        const uint64_t upTo = pending.Unapplied(left);
        if (upTo == pending.Applied()) return;
        ApplyStatements statements;
        std::string error = statements.Prepare(db->getHandle());
        if (error.empty()) error = statements.Apply(left);
        if (!error.empty()) {
            Log::Error(fmt::format("settings store: the writes left in {} cannot be taken in: {}",
                                   pending.File().string(), error));
            return;
        }
        pending.MarkApplied(upTo);
    }

    std::optional<StoredValue> Read(const std::string& key) {
        if (usePending) {
            ReportApplyFailure();
            PendingRecord newest;
            if (pending.Newest(key, newest)) {
                StoredValue v;
                switch (newest.kind) {
                    case PendingRecord::Kind::Int:
                        v.kind = StoredValue::Kind::Int;
                        v.intValue = newest.intValue;
                        return v;
                    case PendingRecord::Kind::String:
                        v.kind = StoredValue::Kind::String;
                        v.text = std::string(newest.text);
                        return v;
                    default: return std::nullopt;  // deleted, or every key cleared
                }
            }
        }
        if (!select) return std::nullopt;
        try {
            StatementUse use(*select);
            use->bindNoCopy(1, key);
            if (!use->executeStep()) return std::nullopt;
            return DecodeStoredValue(use->getColumn(0).getString(), ReadColumn(use->getColumn(1)),
                                     ReadColumn(use->getColumn(2)));
        } catch (const std::exception& e) {
            Log::Error(fmt::format("settings store: reading \"{}\" failed: {}", key, e.what()));
            return std::nullopt;
        }
    }

    template <typename Bind>
    bool Write(SQLite::Statement* statement, const char* what, const std::string& key, Bind bind) {
        if (!statement) return false;
        ReportSaveFailure();
        try {
            std::lock_guard write(writeMutex);
            StatementUse use(*statement);
            bind(*statement);
            use->exec();
        } catch (const std::exception& e) {
            std::string text = fmt::format("settings store: {} \"{}\" failed: {}", what, key, e.what());
            Log::Error(text);
            ReportProblem(text);
            return false;
        }
        NoteWrite();
        return true;
    }

    std::string problem;
    std::function<void(const std::string&)> problemListener;

    void ReportProblem(const std::string& text) {
        bool first = problem.empty();
        problem = text;
        if (first && problemListener) problemListener(text);
    }

    /// Callers build the change only when there is a listener: it copies the key.
    void Notify(const SettingsChange& change) {
        if (listener) listener(change);
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::SettingsStore(const fs::path& file) : impl_(std::make_unique<Impl>()) {
    UseSqliteFreeLists();
    impl_->file = file;
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    std::string error;
    OpenResult result = impl_->OpenFile(error);
    if (result == OpenResult::Unusable) {
        impl_->Close();
        std::string moveError;
        if (auto aside = MoveAside(file, moveError)) {
            Log::Error(fmt::format("settings store {} is not a usable database ({}); kept it as {} and started "
                                   "an empty store",
                                   file.string(), error, aside->string()));
            result = impl_->OpenFile(error);
        } else {
            error += "; " + moveError;
            result = OpenResult::Unavailable;
        }
    }
    if (result == OpenResult::Ok) {
        std::string pendingError;
        if (impl_->pending.Open(file.string() + "-pending", pendingError))
            impl_->TakeInLeftovers();
        else
            Log::Warning(fmt::format("settings store: writes go to the database directly ({}-pending: {})",
                                     file.string(), pendingError));
        impl_->StartCheckpointer();
        return;
    }
    impl_->Close();
    std::string text = fmt::format("settings store {} cannot be opened ({}); progress is kept in memory only",
                                   file.string(), error);
    Log::Error(text);
    impl_->OpenMemory();
    impl_->problem = text;
}

SettingsStore SettingsStore::OpenInMemory() {
    UseSqliteFreeLists();
    auto impl = std::make_unique<Impl>();
    impl->OpenMemory();
    return SettingsStore(std::move(impl));
}

SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;
SettingsStore::~SettingsStore() = default;

int SettingsStore::GetInt(const std::string& key) const { return GetInt(key, 0); }

int SettingsStore::GetInt(const std::string& key, int defaultValue, int min, int max) const {
    auto value = impl_->Read(key);
    if (!value) return defaultValue;
    if (value->kind == StoredValue::Kind::Int && value->intValue >= min && value->intValue <= max) return value->intValue;
    Log::Warning(fmt::format("settings store: \"{}\" holds {} where an int from {} to {} belongs; read as {}", key,
                             Describe(*value), min, max, defaultValue));
    return defaultValue;
}

std::string SettingsStore::GetString(const std::string& key) const {
    auto value = impl_->Read(key);
    if (!value) return {};
    if (value->kind == StoredValue::Kind::String) return value->text;
    Log::Warning(fmt::format("settings store: \"{}\" holds {} where a string belongs; read as empty", key,
                             Describe(*value)));
    return {};
}

std::optional<StoredValue> SettingsStore::Get(const std::string& key) const { return impl_->Read(key); }

bool SettingsStore::HasKey(const std::string& key) const { return impl_->Read(key).has_value(); }

bool SettingsStore::SetInt(const std::string& key, int value) {
    std::optional<bool> pended = impl_->Pend(PendingRecord::Kind::Int, key, value, {});
    bool ok = pended ? *pended : impl_->Write(impl_->upsert.get(), "writing", key, [&](SQLite::Statement& s) {
        s.bindNoCopy(1, key);
        s.bindNoCopy(2, "int");
        s.bind(3, value);
        s.bind(4);
    });
    if (ok && impl_->listener) impl_->Notify({SettingsChange::Kind::Int, key, value, {}});
    return ok;
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
    std::optional<bool> pended = impl_->Pend(PendingRecord::Kind::String, key, 0, value);
    bool ok = pended ? *pended : impl_->Write(impl_->upsert.get(), "writing", key, [&](SQLite::Statement& s) {
        s.bindNoCopy(1, key);
        s.bindNoCopy(2, "string");
        s.bind(3);
        s.bindNoCopy(4, value);
    });
    if (ok && impl_->listener) impl_->Notify({SettingsChange::Kind::String, key, 0, value});
    return ok;
}

bool SettingsStore::DeleteKey(const std::string& key) {
    std::optional<bool> pended = impl_->Pend(PendingRecord::Kind::Delete, key, 0, {});
    bool ok = pended ? *pended
                     : impl_->Write(impl_->remove.get(), "deleting", key, [&](SQLite::Statement& s) { s.bindNoCopy(1, key); });
    if (ok && impl_->listener) impl_->Notify({SettingsChange::Kind::Deleted, key, 0, {}});
    return ok;
}

bool SettingsStore::DeleteAll() {
    std::optional<bool> pended = impl_->Pend(PendingRecord::Kind::Clear, {}, 0, {});
    bool ok = pended ? *pended : impl_->Write(impl_->removeAll.get(), "deleting", "every key", [](SQLite::Statement&) {});
    if (ok && impl_->listener) impl_->Notify({SettingsChange::Kind::Cleared, {}, 0, {}});
    return ok;
}

bool SettingsStore::Save() {
    if (!impl_->db) return false;
    if (impl_->file.empty()) return true;
    impl_->ReportSaveFailure();
    impl_->ReportApplyFailure();
    if (impl_->checkpointThread.joinable()) {
        impl_->savesAsked.fetch_add(1);
        // A thread that looks for pending writes finds the save too; one that does not is woken
        // (taking the mutex orders the wake-up after its check).
        if (!impl_->usePending) {
            { std::lock_guard lock(impl_->wakeMutex); }
            impl_->wake.notify_one();
        }
        return true;
    }
    std::string failure = impl_->Checkpoint(*impl_->db, SQLITE_CHECKPOINT_FULL);
    if (!failure.empty()) {
        Log::Error(fmt::format("settings store: saving {} failed: {}", impl_->file.string(), failure));
        return false;
    }
    impl_->pendingWrites.store(0);
    return true;
}

bool SettingsStore::WaitForSave() {
    if (!impl_->db) return false;
    if (impl_->checkpointThread.joinable()) {
        std::unique_lock lock(impl_->wakeMutex);
        impl_->saved.wait(lock, [this] { return impl_->savesDone >= impl_->savesAsked; });
    }
    std::string failure = impl_->checkpointThread.joinable() ? impl_->TakeSaveFailure() : std::string();
    if (failure.empty()) return true;
    Log::Error(fmt::format("settings store: saving {} failed: {}", impl_->file.string(), failure));
    return false;
}

void SettingsStore::SetListener(Listener listener) { impl_->listener = std::move(listener); }

bool SettingsStore::IsInMemory() const { return impl_->file.empty(); }

const std::string& SettingsStore::Problem() const { return impl_->problem; }

void SettingsStore::SetProblemListener(std::function<void(const std::string&)> listener) {
    impl_->problemListener = std::move(listener);
}

const fs::path& SettingsStore::File() const { return impl_->file; }

}  // namespace parapet
