#include "engine/core/FreeLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace parapet {
namespace {

TEST(FreeLists, RoundsRequestsToTheirClassAndAlignsEveryBlock) {
    struct Case {
        std::size_t request, size;
    };
    const Case cases[] = {
        {0, 16},       {1, 16},       {16, 16},      {17, 32},      {255, 256},   {256, 256},
        {257, 320},    {321, 384},    {448, 448},    {449, 512},    {513, 640},   {4097, 5120},
        {60000, 65536}, {65536, 65536}, {65537, 65552}, {300000, 300000},
    };
    FreeLists heap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(FreeLists::RoundUp(c.request), c.size);
        void* block = heap.Allocate(c.request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(FreeLists::SizeOf(block), c.size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % FreeLists::kAlignment, 0u);
        EXPECT_TRUE(heap.Owns(block));
        std::memset(block, 0xab, c.size);  // the whole rounded size is the caller's
        heap.Free(block);
    }
}

TEST(FreeLists, AFreedBlockServesTheNextRequestOfItsClassOnly) {
    FreeLists heap;
    void* a = heap.Allocate(100);
    void* b = heap.Allocate(100);
    const std::size_t made = heap.BlocksMade();
    heap.Free(a);
    void* larger = heap.Allocate(200);  // another class: a new block
    EXPECT_NE(larger, a);
    EXPECT_EQ(heap.Allocate(97), a);  // same class (112 bytes): the freed block
    EXPECT_EQ(heap.BlocksMade(), made + 1);
    void* large = heap.Allocate(100000);  // past the classes: straight from malloc, not listed
    heap.Free(large);
    EXPECT_EQ(heap.BlocksMade(), made + 2);
    for (void* p : {a, b, larger}) heap.Free(p);

    heap.Reserve(300, 3);  // three blocks ahead of need; none past the classes
    heap.Reserve(100000, 3);
    const std::size_t reserved = heap.BlocksMade();
    EXPECT_EQ(reserved, made + 5);
    void* taken[3];
    for (void*& p : taken) p = heap.Allocate(310);  // the same class as 300
    EXPECT_EQ(heap.BlocksMade(), reserved) << "the reserved blocks serve the requests";
    for (void* p : taken) heap.Free(p);
}

TEST(FreeLists, ReallocateKeepsTheContentsAndStaysWithinItsClass) {
    struct Case {
        std::size_t from, to;
        bool stays;
    };
    const Case cases[] = {
        {100, 112, true},         // the same class
        {100, 113, false},        // the next class up
        {1000, 100, false},       // down a class: the spare bytes are given back
        {50000, 70000, false},    // from a class to a large block
        {70000, 200000, false},   // large to larger
        {200000, 64, false},      // large to a class
    };
    FreeLists heap;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        auto* block = static_cast<unsigned char*>(heap.Allocate(c.from));
        for (std::size_t i = 0; i < c.from; ++i) block[i] = static_cast<unsigned char>(i * 31);
        auto* moved = static_cast<unsigned char*>(heap.Reallocate(block, c.to));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved == block, c.stays);
        EXPECT_EQ(FreeLists::SizeOf(moved), FreeLists::RoundUp(c.to));
        const std::size_t kept = std::min(c.from, c.to);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < kept; ++i) wrong += moved[i] != static_cast<unsigned char>(i * 31);
        EXPECT_EQ(wrong, 0u);
        heap.Free(moved);
    }
    void* fresh = heap.Reallocate(nullptr, 40);
    EXPECT_EQ(FreeLists::SizeOf(fresh), 48u);
    heap.Free(fresh);
}

TEST(FreeLists, OwnsOnlyItsOwnBlocks) {
    FreeLists heap, other;
    void* mine = heap.Allocate(64);
    void* theirs = other.Allocate(64);
    EXPECT_TRUE(heap.Owns(mine));
    EXPECT_FALSE(heap.Owns(theirs));
    heap.Free(mine);
    other.Free(theirs);
}

TEST(FreeLists, ThreadsShareOneHeapWithoutLosingBlocks) {
    FreeLists heap;
    constexpr int kThreads = 4, kRounds = 2000, kHeld = 8;
    std::vector<std::thread> threads;
    std::vector<int> damaged(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            void* held[kHeld] = {};
            for (int round = 0; round < kRounds; ++round) {
                const int slot = round % kHeld;
                if (held[slot]) {
                    // A block handed to two threads at once would show the other's mark.
                    if (*static_cast<int*>(held[slot]) != t * kRounds + round - kHeld) ++damaged[t];
                    heap.Free(held[slot]);
                }
                held[slot] = heap.Allocate(16 + static_cast<std::size_t>(round % 5) * 100);
                *static_cast<int*>(held[slot]) = t * kRounds + round;
            }
            for (void* p : held) heap.Free(p);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(damaged, std::vector<int>(kThreads, 0));
    // A thread's eight held blocks are of eight consecutive rounds, at most two of each of the
    // five sizes; with reuse no more are ever made (without it, one a round).
    EXPECT_LE(heap.BlocksMade(), static_cast<std::size_t>(kThreads * 2 * 5));
}

}  // namespace
}  // namespace parapet
