/*
 * Checks where SQLite's memory comes from once a settings store has been opened. Each test opens
 * an in-memory store first, confirms that the free lists are in use, and then looks at
 * `SqliteHeap()` or SQLite's own counters. The tests on repeated writes and cached pages compare
 * `BlocksMade()` before and after a second batch of work, so blocks made earlier do not count.
 */
#include "engine/store/SqliteMemory.h"

#include "engine/core/FreeLists.h"
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace parapet {
namespace {

TEST(SqliteMemory, AStoreRoutesSqlitesMemoryThroughTheFreeLists) {
    SettingsStore store = SettingsStore::OpenInMemory();
    ASSERT_TRUE(UseSqliteFreeLists());
    void* block = sqlite3_malloc(100);
    EXPECT_TRUE(SqliteHeap().Owns(block));
    // `sqlite3_msize` reports the size of the block handed out, so the rounded figure shows that
    // the free lists' size steps apply, not the 100 bytes asked for.
    EXPECT_EQ(sqlite3_msize(block), FreeLists::RoundUp(100));
    block = sqlite3_realloc(block, 5000);
    EXPECT_EQ(sqlite3_msize(block), FreeLists::RoundUp(5000));
    sqlite3_free(block);
}

TEST(SqliteMemory, RepeatedWritesTakeNoNewBlock) {
    // In memory, so that no background checkpoint runs beside the writes.
    SettingsStore store = SettingsStore::OpenInMemory();
    ASSERT_TRUE(UseSqliteFreeLists());
    auto writes = [&](int from) {
        for (int i = from; i < from + 50; ++i) {
            store.SetInt("coin", 1000 + i);
            store.SetString("version", "v" + std::to_string(1000 + i));
            ASSERT_EQ(store.GetInt("coin"), 1000 + i);
        }
    };
    // The first round makes whatever blocks these writes need. The second round writes the same
    // keys with values of equal length (v1000 to v1049, then v1050 to v1099), so freed blocks must
    // be enough for it.
    writes(0);
    const std::size_t made = SqliteHeap().BlocksMade();
    writes(50);
    EXPECT_EQ(SqliteHeap().BlocksMade(), made);
}

TEST(SqliteMemory, CachedPagesComeFromTheirOwnBuffer) {
    SettingsStore store = SettingsStore::OpenInMemory();
    ASSERT_TRUE(UseSqliteFreeLists());
    // About thirty pages of values.
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    const std::size_t made = SqliteHeap().BlocksMade();
    for (int i = 400; i < 800; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    int used = 0, overflow = 0, highest = 0;
    ASSERT_EQ(sqlite3_status(SQLITE_STATUS_PAGECACHE_USED, &used, &highest, 0), SQLITE_OK);
    // This counter holds the page cache bytes that did not fit the dedicated buffer and fell back
    // to the general allocator, so zero means that every cached page fitted.
    ASSERT_EQ(sqlite3_status(SQLITE_STATUS_PAGECACHE_OVERFLOW, &overflow, &highest, 0), SQLITE_OK);
    EXPECT_GT(used, 30);
    EXPECT_EQ(overflow, 0) << "no page went to the heap";
    EXPECT_LT(SqliteHeap().BlocksMade() - made, 10u) << "the pages the cache grew by took no blocks";
}

}  // namespace
}  // namespace parapet
