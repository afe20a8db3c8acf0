#pragma once
#include <cstdint>
#include <vector>

namespace parapet {

/// Base of everything a Ref<T> can point at (scene objects and components). Each object owns a
/// slot in a process-wide handle table; destroying the object bumps the slot's generation, so every
/// handle to it reads as missing from then on, even after the slot is reused. Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t HandleIndex() const { return handleIndex_; }
    uint32_t HandleGeneration() const { return handleGeneration_; }

    /// The live object of a handle, or nullptr when it is gone.
    static Object* Resolve(uint32_t index, uint32_t generation);

private:
    uint32_t handleIndex_;
    uint32_t handleGeneration_;
};

}  // namespace parapet
