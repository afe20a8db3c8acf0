#include "engine/core/Object.h"

namespace parapet {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // index 0 is never used, so a zero handle is always missing
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        handleIndex_ = free.back();
        free.pop_back();
    } else {
        handleIndex_ = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        // Every slot can be freed, so the free list gets room for all of them now: ending an
        // object then never asks the heap.
        if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
    }
    slots[handleIndex_].object = this;
    handleGeneration_ = slots[handleIndex_].generation;
}

Object::~Object() {
    auto& slot = Slots()[handleIndex_];
    slot.object = nullptr;
    ++slot.generation;
    FreeSlots().push_back(handleIndex_);
}

Object* Object::Resolve(uint32_t index, uint32_t generation) {
    auto& slots = Slots();
    if (index == 0 || index >= slots.size()) return nullptr;
    const Slot& slot = slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

}  // namespace parapet
