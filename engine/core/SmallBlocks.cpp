#include "engine/core/SmallBlocks.h"

#include "engine/core/FreeLists.h"

namespace parapet::small_blocks {
namespace {

// One heap for every thread. Never destroyed: a static may give its blocks back while the
// process exits.
FreeLists& Heap() {
    static FreeLists& heap = *new FreeLists;
    return heap;
}

}  // namespace

void* Take(std::size_t size) {
    void* block = Heap().Allocate(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    return block;
}

void Give(void* block, std::size_t /*size*/) noexcept { Heap().Free(block); }

void ReserveEach(std::size_t largest, int count) {
    for (std::size_t size = 1; size <= largest; size = FreeLists::RoundUp(size) + 1) Heap().Reserve(size, count);
}

}  // namespace parapet::small_blocks
