#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace parapet {

/// One write to the settings store as the pending log keeps it.
struct PendingRecord {
    enum class Kind : uint8_t { Int = 1, String = 2, Delete = 3, Clear = 4 };
    uint64_t seq = 0;
    Kind kind = Kind::Int;
    int intValue = 0;
    std::string_view key;   ///< into the log's memory (or the caller's, for one being added)
    std::string_view text;  ///< a String's value
};

/// The store's writes that were acknowledged but not yet taken into the database, in a small file
/// mapped into memory (`<store>-pending`). A record copied there is in the system's file cache at
/// once, so it survives the process being killed, for the price of a memory copy: the game's
/// thread never waits for SQLite. A background thread takes the records into the database in
/// order and marks them taken; a store opened after a kill takes what is left first.
///
/// The file is a header and a ring of fixed-size slots, each holding one record with its
/// sequence number and a checksum; a record cut short by a kill fails its checksum and is
/// dropped (it was never acknowledged). One process at a time: the file is locked while open.
///
/// Threads: Add and Newest on the thread that writes (the game's), Unapplied and MarkApplied
/// on the one that takes the records into the database.
class PendingWrites {
public:
    static constexpr std::size_t kHeaderSize = 64;  ///< the file's header; slot i follows at i x kSlotSize
    static constexpr std::size_t kSlotSize = 256;
    static constexpr std::size_t kSlots = 512;

    PendingWrites() = default;
    ~PendingWrites();
    PendingWrites(const PendingWrites&) = delete;
    PendingWrites& operator=(const PendingWrites&) = delete;

    /// Opens or creates the log at `file`, mapped and locked. False, with `error` set, when it
    /// cannot be used (another process holds it, no memory map ...): the store then writes to
    /// SQLite directly.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool IsOpen() const { return map_ != nullptr; }

    /// Whether a record of this key and text fits one slot.
    static bool Fits(std::string_view key, std::string_view text);
    /// Appends a record (seq is given here); false when the ring is full or the record does not
    /// fit. Never blocks.
    bool Add(PendingRecord::Kind kind, std::string_view key, int intValue, std::string_view text);

    /// The newest record not yet taken that decides `key`: one about it, or a Clear; false when
    /// there is none (the database has the answer).
    bool Newest(std::string_view key, PendingRecord& out) const;

    /// Records added and not yet marked taken, oldest first, valid until they are marked.
    /// Returns the last sequence number looked at, for MarkApplied: records added meanwhile
    /// are after it.
    uint64_t Unapplied(std::vector<PendingRecord>& out) const;
    /// Marks every record up to `seq` as taken into the database (kept in the file).
    void MarkApplied(uint64_t seq);

    uint64_t Written() const { return written_.load(std::memory_order_acquire); }
    uint64_t Applied() const { return applied_.load(std::memory_order_acquire); }
    bool Empty() const { return Written() == Applied(); }

    /// The file, for moving it aside with a damaged store.
    const std::filesystem::path& File() const { return file_; }

private:
    struct Header;
    struct Slot;
    Header* HeaderPtr() const;
    Slot* SlotFor(uint64_t seq) const;
    static bool Read(const Slot& slot, PendingRecord& out);
    void Close();

    std::filesystem::path file_;
    int fd_ = -1;
    unsigned char* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> applied_{0};
};

}  // namespace parapet
