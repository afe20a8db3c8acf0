/*
 * Serves memory from one linked list per size class and turns to malloc when the list is empty.
 * MakeBlock writes the rounded size into a header before the payload, and Free and Reallocate read
 * it back, so callers never pass a size. A listed block keeps its link in its own payload, leaving
 * the header intact for reuse. The mutex guards the lists and the count, while malloc and free run
 * outside it.
 */
#include "engine/core/FreeLists.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace parapet {
namespace {

/// Before each payload: its usable size and the heap that made it. malloc's blocks are 16-byte
/// aligned, and so, past this header, are the payloads.
struct BlockHeader {
    std::size_t size;
    const FreeLists* heap;
};
static_assert(sizeof(BlockHeader) == FreeLists::kAlignment);

constexpr std::size_t kSmallStep = 16;
constexpr std::size_t kSmallClasses = 16;  // 16 to 256 bytes
constexpr std::size_t kSmallest = kSmallStep * kSmallClasses;
constexpr int kSmallShift = 8;  // log2 of kSmallest

/// The class of a request of 1 to kLargestClass bytes.
std::size_t ClassOf(std::size_t size) {
    // Rounds up to a 16-byte step: 17 gives (17 + 15) / 16 - 1 = 1, the 32-byte class.
    if (size <= kSmallest) return (size + kSmallStep - 1) / kSmallStep - 1;
    // Above 256 bytes, each doubling [2^e, 2^(e+1)) has four classes, 2^(e-2) apart.
    const std::size_t last = size - 1;
    // Working from size - 1 keeps a class's exact upper size in that class: 320 gives last 319, e
    // 8, quarter 0 and class 16, while 321 gives quarter 1 and class 17 (384 bytes).
    const int e = std::bit_width(last) - 1;
    const std::size_t quarter = (last >> (e - 2)) & 3;
    return kSmallClasses + static_cast<std::size_t>(e - kSmallShift) * 4 + quarter;
}

// The largest size a class holds, so ClassOf undoes it. Class 47 has k 31 and e 15, giving 32768 +
// 4 * 8192 = 65536, which is kLargestClass.
std::size_t ClassSize(std::size_t cls) {
    if (cls < kSmallClasses) return (cls + 1) * kSmallStep;
    const std::size_t k = cls - kSmallClasses;
    const std::size_t e = kSmallShift + k / 4;
    return (std::size_t{1} << e) + (k % 4 + 1) * (std::size_t{1} << (e - 2));
}

BlockHeader* HeaderOf(const void* block) {
    return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(block) - 1);
}

}  // namespace

FreeLists::~FreeLists() {
    for (Node*& head : free_) {
        while (Node* node = head) {
            head = node->next;
            std::free(HeaderOf(node));
        }
    }
}

std::size_t FreeLists::RoundUp(std::size_t size) {
    // ClassOf(0) would wrap below zero, so an empty request takes the smallest class.
    if (size == 0) size = 1;
    if (size <= kLargestClass) return ClassSize(ClassOf(size));
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

std::size_t FreeLists::SizeOf(const void* block) { return HeaderOf(block)->size; }

bool FreeLists::Owns(const void* block) const { return HeaderOf(block)->heap == this; }

std::size_t FreeLists::BlocksMade() const {
    std::lock_guard lock(mutex_);
    return made_;
}

void* FreeLists::MakeBlock(std::size_t rounded) {
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + rounded));
    if (!header) return nullptr;
    header->size = rounded;
    header->heap = this;
    std::lock_guard lock(mutex_);
    ++made_;
    return header + 1;
}

void* FreeLists::Allocate(std::size_t size) {
    // Leaves room for both the rounding and the header, so neither sum can wrap round to a small
    // size.
    if (size > SIZE_MAX - 2 * kAlignment) return nullptr;
    const std::size_t rounded = RoundUp(size);
    if (rounded <= kLargestClass) {
        std::lock_guard lock(mutex_);
        if (Node* node = free_[ClassOf(rounded)]) {
            free_[ClassOf(rounded)] = node->next;
            return node;
        }
    }
    return MakeBlock(rounded);
}

void FreeLists::Reserve(std::size_t size, int count) {
    if (RoundUp(size) > kLargestClass) return;
    for (int i = 0; i < count; ++i) {
        void* block = MakeBlock(RoundUp(size));
        if (!block) return;
        // Free puts the block on its class's list, since its size is at most kLargestClass.
        Free(block);
    }
}

void FreeLists::Free(void* block) {
    if (!block) return;
    const std::size_t size = SizeOf(block);
    if (size > kLargestClass) {
        std::free(HeaderOf(block));
        return;
    }
    auto* node = static_cast<Node*>(block);
    std::lock_guard lock(mutex_);
    Node*& head = free_[ClassOf(size)];
    node->next = head;
    head = node;
}

void* FreeLists::Reallocate(void* block, std::size_t size) {
    if (!block) return Allocate(size);
    const std::size_t old = SizeOf(block);
    // Compares rounded sizes, so shrinking can move a block too: one of 112 bytes stays for 100
    // but moves for 90, which rounds to 96.
    if (RoundUp(size) == old) return block;
    void* moved = Allocate(size);
    if (!moved) return nullptr;
    std::memcpy(moved, block, old < size ? old : size);
    Free(block);
    return moved;
}

}  // namespace parapet
