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
    writes(0);
    const std::size_t made = SqliteHeap().BlocksMade();
    writes(50);
    EXPECT_EQ(SqliteHeap().BlocksMade(), made);
}

}  // namespace
}  // namespace parapet
