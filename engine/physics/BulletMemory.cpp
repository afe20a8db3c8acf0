#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "engine/core/FreeLists.h"

namespace parapet {
namespace {

constexpr std::size_t kBulletBlockAlignment = FreeLists::kAlignment;
constexpr std::size_t kLargestBulletBlock = 512;  // larger ones are Bullet's growing arrays

// Never destroyed: Bullet objects may be freed while the process exits.
FreeLists& BulletHeap() {
    static FreeLists& heap = *new FreeLists;
    return heap;
}

// Bullet's own layout: the malloc'd pointer sits in the word before the aligned payload. A
// FreeLists block keeps its heap's address there, which no malloc can return while the heap lives.
void* BulletLayoutAlloc(std::size_t size, int alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment < 1 ? 1 : alignment);
    char* real = static_cast<char*>(std::malloc(size + sizeof(void*) + align - 1));
    if (!real) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(real + sizeof(void*));
    at = (at + align - 1) / align * align;
    char* payload = reinterpret_cast<char*>(at);
    reinterpret_cast<void**>(payload)[-1] = real;
    return payload;
}

void* Alloc(std::size_t size, int alignment) {
    if (alignment > static_cast<int>(kBulletBlockAlignment) || size == 0 || size > kLargestBulletBlock)
        return BulletLayoutAlloc(size, alignment);
    return BulletHeap().Allocate(size);
}

void Free(void* p) {
    if (!p) return;
    if (BulletHeap().Owns(p))
        BulletHeap().Free(p);
    else
        std::free(static_cast<void**>(p)[-1]);
}

}  // namespace

void UseBulletFreeLists() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustomAligned(Alloc, Free); });
}

void ReserveBulletBlocks(std::size_t size, int count) {
    if (size == 0 || size > kLargestBulletBlock) return;
    BulletHeap().Reserve(size, count);
}

}  // namespace parapet
