#include "engine/core/SmallBlocks.h"

#include <cstdlib>

namespace parapet::small_blocks {
namespace {

constexpr std::size_t kBlockGrain = 16;
constexpr std::size_t kBlockClasses = kLargest / kBlockGrain;

struct FreeBlock {
    FreeBlock* next;
};

// Set when this thread's lists are gone (a static ended after them gives its blocks straight
// back to the heap). A plain flag, so it stays readable after the lists' destructor.
thread_local bool tListsGone = false;

/// One thread's lists; what they hold goes back to the heap when the thread ends.
struct Lists {
    FreeBlock* free[kBlockClasses] = {};
    ~Lists() {
        tListsGone = true;
        for (FreeBlock*& head : free)
            while (FreeBlock* b = head) {
                head = b->next;
                ::operator delete(b, std::align_val_t{kBlockGrain});
            }
    }
};

Lists& Mine() {
    thread_local Lists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kBlockGrain - 1) / kBlockGrain; }  // 1 .. kBlockClasses when pooled

}  // namespace

void* Take(std::size_t size) {
    const std::size_t cls = ClassOf(size == 0 ? 1 : size);
    if (cls > kBlockClasses || tListsGone) return ::operator new(cls * kBlockGrain, std::align_val_t{kBlockGrain});
    FreeBlock*& head = Mine().free[cls - 1];
    if (FreeBlock* b = head) {
        head = b->next;
        return b;
    }
    return ::operator new(cls * kBlockGrain, std::align_val_t{kBlockGrain});
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t cls = ClassOf(size == 0 ? 1 : size);
    if (cls > kBlockClasses || tListsGone) {
        ::operator delete(block, std::align_val_t{kBlockGrain});
        return;
    }
    FreeBlock*& head = Mine().free[cls - 1];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = head;
    head = b;
}

}  // namespace parapet::small_blocks
