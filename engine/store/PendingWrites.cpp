/*
 * Keeps numbered, checksummed records in a ring inside a shared file mapping. Add fills the next
 * slot and then publishes it through written_; the other thread reads up to that number with
 * Unapplied and later moves applied_ forward with MarkApplied, which frees the slots for reuse.
 * The records between the two numbers are the ones still waiting, at most 512. The header stores
 * the applied number but not the written one, so Open finds the latter again by scanning the
 * slots.
 */
#include "engine/store/PendingWrites.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace parapet {

namespace {

constexpr char kMagic[8] = {'P', 'R', 'P', 'T', 'P', 'N', 'D', '1'};

// The hash argument lets calls be chained: the result for one field is the start value for the
// next.
uint32_t Fnv1a(const void* bytes, std::size_t n, uint32_t hash = 2166136261u) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 16777619u;
    return hash;
}

}  // namespace

struct PendingWrites::Header {
    char magic[8];
    uint32_t slotSize;
    uint32_t slots;
    uint64_t applied;  ///< every record up to this one is in the database
};

// This is the layout in the file. The fields before data take 24 bytes, which leaves 232 for key
// and text together. A change of layout that keeps the slot size and count needs a new kMagic, as
// Open could not tell the old files apart otherwise.
struct PendingWrites::Slot {
    uint64_t seq;
    uint32_t checksum;
    uint8_t kind;
    uint8_t unused;
    uint16_t keyLength;
    uint16_t textLength;
    uint16_t unused2;
    int32_t intValue;
    char data[kSlotSize - 24];

    // Covers just the used part of data, so bytes left by a longer record that had the slot before
    // do not matter. The two lengths must be known to fit data before this is called.
    uint32_t Checksum() const {
        uint32_t hash = Fnv1a(&seq, sizeof seq);
        hash = Fnv1a(&kind, sizeof kind, hash);
        hash = Fnv1a(&keyLength, sizeof keyLength, hash);
        hash = Fnv1a(&textLength, sizeof textLength, hash);
        hash = Fnv1a(&intValue, sizeof intValue, hash);
        return Fnv1a(data, static_cast<std::size_t>(keyLength) + textLength, hash);
    }
};

PendingWrites::~PendingWrites() { Close(); }

// Can be called in any state: Open uses it both to drop an earlier file and to back out of a
// failed step.
void PendingWrites::Close() {
    if (map_) munmap(map_, mapSize_);
    map_ = nullptr;
    if (fd_ >= 0) ::close(fd_);  // also lets go of the lock
    fd_ = -1;
}

PendingWrites::Header* PendingWrites::HeaderPtr() const { return reinterpret_cast<Header*>(map_); }

// Records 1 and 513 share slot 1, at byte 64 + 256 = 320; a record must therefore be taken before
// the one 512 later is added.
PendingWrites::Slot* PendingWrites::SlotFor(uint64_t seq) const {
    static_assert(sizeof(Slot) == kSlotSize);
    return reinterpret_cast<Slot*>(map_ + kHeaderSize + (seq % kSlots) * kSlotSize);
}

bool PendingWrites::Open(const std::filesystem::path& file, std::string& error) {
    Close();
    file_ = file;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        error = std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    // Locked before the size is looked at, so that a second process cannot cut down a log in use.
    // LOCK_NB returns at once instead of waiting for the holder.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = "another process is using it";
        Close();
        return false;
    }
    // 64 + 512 x 256 = 131136 bytes; a file of any other size, a new one included, is made afresh
    // below.
    mapSize_ = kHeaderSize + kSlots * kSlotSize;
    struct stat st {};
    const bool known = fstat(fd_, &st) == 0 && static_cast<std::size_t>(st.st_size) == mapSize_;
    if (!known) {
        // Written out in full rather than only sized: a page of the map with no disk space
        // behind it would kill the process when first written on a full disk; this way a full
        // disk is an error here, and the store writes to the database directly.
        static const char zeros[4096] = {};
        bool written = ftruncate(fd_, 0) == 0;
        for (std::size_t offset = 0; written && offset < mapSize_; offset += sizeof zeros) {
            // The last piece is short: 32 pieces of 4096 bytes leave 64.
            const std::size_t n = std::min(sizeof zeros, mapSize_ - offset);
            written = pwrite(fd_, zeros, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
        }
        if (!written) {
            error = std::string("cannot make it: ") + std::strerror(errno);
            Close();
            return false;
        }
    }
    void* map = mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED) {
        error = std::string("cannot map it: ") + std::strerror(errno);
        Close();
        return false;
    }
    map_ = static_cast<unsigned char*>(map);
    Header* header = HeaderPtr();
    if (!known || std::memcmp(header->magic, kMagic, sizeof kMagic) != 0 || header->slotSize != kSlotSize ||
        header->slots != kSlots) {
        // A zeroed slot has kind 0, which Read rejects, so an empty ring yields no records.
        std::memset(map_, 0, mapSize_);
        std::memcpy(header->magic, kMagic, sizeof kMagic);
        header->slotSize = kSlotSize;
        header->slots = kSlots;
        header->applied = 0;
    }
    // What a killed process left: the newest run of whole records after the last one taken. A
    // record that fails its checksum was being copied when the process died.
    const uint64_t applied = header->applied;
    std::vector<uint64_t> seqs;
    // Goes by slot position, not by sequence number, because the last number written is not known
    // yet.
    for (std::size_t i = 0; i < kSlots; ++i) {
        const Slot& slot = *reinterpret_cast<const Slot*>(map_ + kHeaderSize + i * kSlotSize);
        PendingRecord record;
        if (slot.seq > applied && Read(slot, record)) seqs.push_back(slot.seq);
    }
    std::sort(seqs.begin(), seqs.end());
    // With nothing left over, both numbers are equal and the next record gets applied + 1.
    uint64_t written = applied;
    if (!seqs.empty()) {
        // Walks back from the newest number while the numbers are consecutive. With applied 10 and
        // records 11, 12, 14 and 15 found, it stops at 14: written becomes 15, applied becomes 13,
        // and 11 and 12 are dropped.
        std::size_t low = seqs.size() - 1;
        while (low > 0 && seqs[low - 1] + 1 == seqs[low]) --low;
        written = seqs.back();
        // Records before a gap cannot be told apart from an older round of the ring; they are
        // older than the run kept, which is applied from its first record.
        if (seqs[low] > applied + 1) {
            header->applied = seqs[low] - 1;
        }
    }
    applied_.store(header->applied, std::memory_order_release);
    written_.store(written, std::memory_order_release);
    // The pages are touched now, not at the first write of a battle.
    for (std::size_t offset = 0; offset < mapSize_; offset += 4096) {
        volatile unsigned char* page = map_ + offset;
        *page = *page;
    }
    return true;
}

// A key of 32 bytes leaves room for 200 bytes of text.
bool PendingWrites::Fits(std::string_view key, std::string_view text) {
    return key.size() + text.size() <= sizeof(Slot::data) && key.size() <= UINT16_MAX && text.size() <= UINT16_MAX;
}

bool PendingWrites::Read(const Slot& slot, PendingRecord& out) {
    if (slot.kind < static_cast<uint8_t>(PendingRecord::Kind::Int) ||
        slot.kind > static_cast<uint8_t>(PendingRecord::Kind::Clear))
        return false;
    // Checked before the checksum, since damaged lengths would make the hash run past the slot.
    if (static_cast<std::size_t>(slot.keyLength) + slot.textLength > sizeof slot.data) return false;
    if (slot.Checksum() != slot.checksum) return false;
    out.seq = slot.seq;
    out.kind = static_cast<PendingRecord::Kind>(slot.kind);
    out.intValue = slot.intValue;
    // Key and text are views into the mapping, not copies, so they hold until the slot is reused
    // or the log is closed.
    out.key = std::string_view(slot.data, slot.keyLength);
    out.text = std::string_view(slot.data + slot.keyLength, slot.textLength);
    return true;
}

bool PendingWrites::Add(PendingRecord::Kind kind, std::string_view key, int intValue, std::string_view text) {
    if (!map_ || !Fits(key, text)) return false;
    const uint64_t written = written_.load(std::memory_order_relaxed);
    // With 600 written and 88 applied the ring is full: record 601 would land in slot 89, which
    // still holds record 89. The acquire pairs with the release in MarkApplied.
    if (written - applied_.load(std::memory_order_acquire) >= kSlots) return false;
    const uint64_t seq = written + 1;
    Slot& slot = *SlotFor(seq);
    slot.seq = seq;
    slot.kind = static_cast<uint8_t>(kind);
    slot.unused = 0;
    slot.keyLength = static_cast<uint16_t>(key.size());
    slot.textLength = static_cast<uint16_t>(text.size());
    slot.unused2 = 0;
    slot.intValue = intValue;
    // An empty view may hold a null pointer, which memcpy does not accept even for a length of 0.
    if (!key.empty()) std::memcpy(slot.data, key.data(), key.size());
    if (!text.empty()) std::memcpy(slot.data + key.size(), text.data(), text.size());
    // Computed once all the fields it covers are in place.
    slot.checksum = slot.Checksum();
    // Published last: a thread that reads this number with acquire also sees the whole slot.
    written_.store(seq, std::memory_order_release);
    return true;
}

bool PendingWrites::Newest(std::string_view key, PendingRecord& out) const {
    if (!map_) return false;
    const uint64_t applied = applied_.load(std::memory_order_acquire);
    for (uint64_t seq = written_.load(std::memory_order_relaxed); seq > applied; --seq) {
        if (!Read(*SlotFor(seq), out)) continue;
        // A Clear ends the search for whatever key, because it wipes out everything older. The
        // caller has to look at the kind: a Delete or a Clear also returns true. When the result
        // is false, out may hold an unrelated record.
        if (out.kind == PendingRecord::Kind::Clear || out.key == key) return true;
    }
    return false;
}

uint64_t PendingWrites::Unapplied(std::vector<PendingRecord>& out) const {
    out.clear();
    if (!map_) return 0;
    // Read once, so the returned number covers exactly the range looked at, even if Add runs
    // meanwhile.
    const uint64_t written = written_.load(std::memory_order_acquire);
    for (uint64_t seq = applied_.load(std::memory_order_acquire) + 1; seq <= written; ++seq) {
        PendingRecord record;
        if (Read(*SlotFor(seq), record)) out.push_back(record);
    }
    return written;
}

void PendingWrites::MarkApplied(uint64_t seq) {
    if (!map_) return;
    // The file's number goes first. Once applied_ moves, Add may reuse those slots, and by then
    // the header must already say that their records were taken. After a kill before this line,
    // the next Open offers the same records again.
    std::atomic_ref<uint64_t>(HeaderPtr()->applied).store(seq, std::memory_order_release);
    applied_.store(seq, std::memory_order_release);
}

}  // namespace parapet
