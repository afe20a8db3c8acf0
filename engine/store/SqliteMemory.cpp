#include "engine/store/SqliteMemory.h"

#include "engine/core/FreeLists.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <climits>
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

}  // namespace

bool UseSqliteFreeLists() {
    static const bool routed = [] {
        const sqlite3_mem_methods methods = {SqliteMalloc,  SqliteFree,       SqliteRealloc,        SqliteSize,
                                             SqliteRoundup, SqliteMemoryInit, SqliteMemoryShutdown, nullptr};
        const int rc = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
        if (rc != SQLITE_OK) {
            Log::Info(fmt::format("settings store: SQLite had already started; its memory stays on malloc ({})",
                                  sqlite3_errstr(rc)));
        }
        return rc == SQLITE_OK;
    }();
    return routed;
}

const FreeLists& SqliteHeap() { return Heap(); }

}  // namespace parapet
