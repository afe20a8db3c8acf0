#include "engine/store/SqliteMemory.h"

#include "engine/core/FreeLists.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <climits>
#include <cstddef>
#include <mutex>

namespace parapet {
namespace {

// Never destroyed: SQLite may free blocks while the process exits.
FreeLists& Heap() {
    static FreeLists& heap = *new FreeLists;
    return heap;
}

// SQLite asks for sizes in ints and never for 0 bytes, and reallocates only its own blocks to a
// size xRoundup gave.
void* SqliteMalloc(int size) { return Heap().Allocate(static_cast<std::size_t>(size)); }
void SqliteFree(void* block) { Heap().Free(block); }
void* SqliteRealloc(void* block, int size) { return Heap().Reallocate(block, static_cast<std::size_t>(size)); }
int SqliteSize(void* block) { return block ? static_cast<int>(FreeLists::SizeOf(block)) : 0; }
int SqliteRoundup(int size) {
    const std::size_t rounded = FreeLists::RoundUp(static_cast<std::size_t>(size));
    return rounded > INT_MAX ? 0 : static_cast<int>(rounded);  // 0 fails the request
}
int SqliteMemoryInit(void*) { return SQLITE_OK; }
void SqliteMemoryShutdown(void*) {}

// Cached database pages come from one buffer made at start-up, not from the heap as the cache
// grows: a page first read in the middle of a battle would otherwise take a new block then. The
// store's file is a few dozen pages; past the buffer SQLite falls back to the heap.
constexpr int kPageSize = 4096;  // SQLite's default, which the store keeps
constexpr int kCachedPages = 128;

void GivePageCacheItsBuffer() {
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK) return;
    const int line = (kPageSize + header + 7) / 8 * 8;
    // Never freed, like the heap: SQLite holds it until the process ends.
    static char* buffer = new char[static_cast<std::size_t>(line) * kCachedPages];
    const int rc = sqlite3_config(SQLITE_CONFIG_PAGECACHE, buffer, line, kCachedPages);
    if (rc != SQLITE_OK)
        Log::Info(fmt::format("settings store: SQLite's page cache stays on the heap ({})", sqlite3_errstr(rc)));
}

}  // namespace

bool UseSqliteFreeLists() {
    static const bool routed = [] {
        const sqlite3_mem_methods methods = {SqliteMalloc,  SqliteFree,       SqliteRealloc,        SqliteSize,
                                             SqliteRoundup, SqliteMemoryInit, SqliteMemoryShutdown, nullptr};
        const int rc = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
        if (rc != SQLITE_OK) {
            Log::Info(fmt::format("settings store: SQLite had already started; its memory stays on malloc ({})",
                                  sqlite3_errstr(rc)));
            return false;
        }
        GivePageCacheItsBuffer();
        return true;
    }();
    return routed;
}

const FreeLists& SqliteHeap() { return Heap(); }

}  // namespace parapet
