#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace parapet {

/// A weak handle to a scene object or a component: an index and a generation into the handle
/// table. It reads as missing (false, nullptr) once the target has been destroyed. Keep Refs across
/// frames, never raw pointers.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, a handle is made wherever a pointer is at hand
        if (target) {
            index_ = static_cast<const Object*>(target)->HandleIndex();
            generation_ = static_cast<const Object*>(target)->HandleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* object = Object::Resolve(index_, generation_);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// A handle to the same target as a derived type, or an empty handle when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { index_ = generation_ = 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace parapet
