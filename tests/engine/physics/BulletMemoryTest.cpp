/*
 * Checks the allocator that UseBulletFreeLists sets up behind Bullet's aligned allocation calls:
 * reuse of small freed blocks, alignment, and the release of large or widely aligned ones.
 */
#include "engine/physics/BulletMemory.h"

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>

namespace parapet {
namespace {

bool AlignedTo(const void* p, std::uintptr_t n) { return reinterpret_cast<std::uintptr_t>(p) % n == 0; }

TEST(BulletMemory, SmallBlocksAreReusedAndEveryBlockKeepsItsAlignment) {
    UseBulletFreeLists();
    // With 16-byte classes, 72 rounds up to 80, so the later request for 80 can take this block.
    void* a = btAlignedAlloc(72, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(AlignedTo(a, 16));
    std::memset(a, 0xAB, 72);
    btAlignedFree(a);
    void* b = btAlignedAlloc(80, 16);  // the same 16-byte size class
    EXPECT_EQ(b, a) << "a freed block of the class is handed out again";
    void* c = btAlignedAlloc(80, 16);
    // b is still held, so the same address must not be given out twice.
    EXPECT_NE(c, b);

    // Large blocks and wider alignments take the plain layout, and free cleanly.
    void* big = btAlignedAlloc(4096, 16);
    void* wide = btAlignedAlloc(100, 64);
    ASSERT_TRUE(big && wide);
    EXPECT_TRUE(AlignedTo(wide, 64));
    std::memset(big, 0, 4096);
    std::memset(wide, 0, 100);
    for (void* p : {b, c, big, wide}) btAlignedFree(p);
    btAlignedFree(nullptr);
}

}  // namespace
}  // namespace parapet
