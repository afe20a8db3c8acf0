#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace parapet {
namespace {

constexpr std::size_t kGrain = 16;       // payload sizes are rounded up to this, and aligned to it
constexpr std::size_t kClasses = 32;     // up to 512 bytes
constexpr std::size_t kHeader = 2 * sizeof(void*);  // [size class][marker] before the payload

// The word just before a payload: Bullet's own layout keeps the malloc'd pointer there; a
// free-list block keeps this marker's address, which no malloc can return.
char gMarker;

struct Block {
    Block* next;
};
Block* gFree[kClasses] = {};
std::mutex gMutex;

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

/// A block of size class `cls` from the heap, marked as a free-list block.
void* NewBlock(std::size_t cls) {
    // malloc's blocks are 16-aligned here, so a 16-byte header keeps the payload aligned.
    char* raw = static_cast<char*>(std::malloc(kHeader + cls * kGrain));
    if (!raw) return nullptr;
    char* payload = raw + kHeader;
    reinterpret_cast<std::size_t*>(payload)[-2] = cls;
    reinterpret_cast<void**>(payload)[-1] = &gMarker;
    return payload;
}

void* Alloc(std::size_t size, int alignment) {
    const std::size_t cls = (size + kGrain - 1) / kGrain;  // 1 .. kClasses
    if (alignment > static_cast<int>(kGrain) || cls == 0 || cls > kClasses) return BulletLayoutAlloc(size, alignment);
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (Block* b = gFree[cls - 1]) {
            gFree[cls - 1] = b->next;
            return b;
        }
    }
    return NewBlock(cls);
}

void PushFree(void* p, std::size_t cls) {
    auto* b = static_cast<Block*>(p);
    b->next = gFree[cls - 1];
    gFree[cls - 1] = b;
}

void Free(void* p) {
    if (!p) return;
    void* word = static_cast<void**>(p)[-1];
    if (word != &gMarker) {
        std::free(word);
        return;
    }
    const std::size_t cls = static_cast<std::size_t*>(p)[-2];
    std::lock_guard<std::mutex> lock(gMutex);
    PushFree(p, cls);
}

}  // namespace

void UseBulletFreeLists() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustomAligned(Alloc, Free); });
}

void ReserveBulletBlocks(std::size_t size, int count) {
    const std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls == 0 || cls > kClasses) return;
    for (int i = 0; i < count; ++i) {
        void* p = NewBlock(cls);
        if (!p) return;
        std::lock_guard<std::mutex> lock(gMutex);
        PushFree(p, cls);
    }
}

}  // namespace parapet
