#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <climits>
#include <optional>
#include <string>

namespace parapet {

/// One successful write to the settings store, as seen by a listener.
struct SettingsChange {
    enum class Kind {
        Int,      ///< `key` now holds `intValue`
        String,   ///< `key` now holds `stringValue`
        Deleted,  ///< `key` was deleted (reported even when it did not exist)
        Cleared,  ///< every key was deleted; `key` is empty
    };
    Kind kind = Kind::Int;
    std::string key;
    int intValue = 0;
    std::string stringValue;
};

/// One column of a stored row as SQLite holds it (its values are dynamically typed).
struct StoredColumn {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    long long integer = 0;
    double real = 0;
    std::string text;
};

/// What a stored row holds once checked: an int, a string, or a value that cannot be used
/// (`problem` says why: a type the game never writes, an integer outside the int range ...).
struct StoredValue {
    enum class Kind { Int, String, Invalid };
    Kind kind = Kind::Invalid;
    int intValue = 0;
    std::string text;
    std::string problem;
};

/// Checks a row's type tag and its two value columns. Pure; never throws.
StoredValue DecodeStoredValue(const std::string& type, const StoredColumn& intColumn, const StoredColumn& textColumn);

/// The device's persistent store of named integers and strings, kept in one SQLite file.
///
/// Every write survives a killed process once it returns: it is copied into a pending log mapped
/// into memory (`<file>-pending`, see PendingWrites), which a background thread takes into the
/// database within a few milliseconds, so the calling thread never waits for SQLite or the disk.
/// Reads see every write at once. A value too long for the pending log, or a store whose log
/// cannot be used (another process has it open), is written to the database directly.
/// `Save()` additionally makes the store survive power loss, shortly after (on the background
/// thread). A key holds either an
/// int or a string: reading it as the other type gives the absent default. The store never
/// throws: a file that is not a usable database is moved aside (kept as `<file>.corrupt-<time>`)
/// and replaced by an empty store, and a file that cannot be opened at all gives an in-memory
/// store; both cases are logged as errors.
///
/// Main thread only (a private background thread takes the pending writes in, checkpoints the
/// write-ahead log and makes the saves).
class SettingsStore {
public:
    using Listener = std::function<void(const SettingsChange&)>;

    /// Opens or creates the store at `file`, creating its folder if needed.
    explicit SettingsStore(const std::filesystem::path& file);
    /// A store that lives only as long as the object; for tests and as the fallback.
    static SettingsStore OpenInMemory();

    /// A moved-from store may only be destroyed or assigned to.
    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    /// Stops the checkpoint thread and closes the file.
    ~SettingsStore();

    /// The int under `key`; 0 when absent or when the key holds a string.
    int GetInt(const std::string& key) const;
    /// The int under `key`; `defaultValue` when absent. A value that is not an int, or one outside
    /// [min, max], also reads as `defaultValue` and is logged as a warning (the row is kept).
    int GetInt(const std::string& key, int defaultValue, int min = INT_MIN, int max = INT_MAX) const;
    /// The string under `key`; empty when absent. A value that is not a string reads as empty and is
    /// logged as a warning.
    std::string GetString(const std::string& key) const;
    /// Whether `key` exists, whatever its type.
    bool HasKey(const std::string& key) const;
    /// What `key` holds, checked; nullopt when absent (or unreadable, which is logged).
    std::optional<StoredValue> Get(const std::string& key) const;

    /// Writes replace the key's value and type. Each returns false (and logs) when the write
    /// could not be kept; the listener only hears about writes that were. A write kept in the
    /// pending log that the database then refuses is logged, reported as a problem and tried again.
    bool SetInt(const std::string& key, int value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    /// Asks the background thread to checkpoint the log into the main file with a full sync, so
    /// that everything written so far survives power loss; returns at once (false for a store
    /// that cannot be used). A failure is logged at the next write, Save() or WaitForSave(). A
    /// store without its background thread checkpoints here, blocking for milliseconds.
    bool Save();
    /// Blocks until every Save() asked for so far is done; false (logged) when one failed.
    bool WaitForSave();

    /// Called after each successful write, on the calling (main) thread. One listener; an empty
    /// function removes it.
    void SetListener(Listener listener);

    /// True when the store is not backed by a file (asked for, or the file could not be opened).
    bool IsInMemory() const;
    /// Why progress is not being kept on disk: the file could not be opened (it is then in
    /// memory) or a write failed; empty while all is well and for a store opened in memory.
    const std::string& Problem() const;
    /// Called on the first failure that means progress will not be saved (the open's fallback to
    /// memory is reported through Problem(), since it happens before a listener can be set).
    void SetProblemListener(std::function<void(const std::string&)> listener);
    /// The store file; empty for an in-memory store.
    const std::filesystem::path& File() const;

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace parapet
