#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace parapet {

/// Memory for what a frame makes and ends many times a second (routine frames, tweens, their
/// callbacks), from one process-wide FreeLists heap: a block given back is handed out again for
/// the next request of its size class instead of going to the heap. Any thread may take and give.
namespace small_blocks {

/// A block of at least `size` bytes, 16-aligned. Throws std::bad_alloc like operator new.
void* Take(std::size_t size);
/// Gives back a block from Take (`size` is the size it was taken with; the block knows it too).
void Give(void* block, std::size_t size) noexcept;

/// Puts `count` spare blocks in every size class up to `largest` bytes, so that the first
/// bursts of what a frame makes (a kill's routines and tweens) find memory waiting.
void ReserveEach(std::size_t largest, int count);

/// A standard allocator over the lists, for std::allocate_shared and containers.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= 16, "small blocks are 16-aligned");
        return static_cast<T*>(Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace small_blocks

template <class Signature>
class SmallFunction;

/// A move-only callable like std::function whose target lives in a small block, so making and
/// dropping one every frame reuses memory. Empty when default-made or moved from.
template <class R, class... Args>
class SmallFunction<R(Args...)> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}  // NOLINT: implicit, like std::function's
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    SmallFunction(F&& f) {  // NOLINT: implicit, so lambdas pass where a callback is asked for
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || requires(D d) { d == nullptr; }) {
            if (f == nullptr) return;
        }
        void* block = small_blocks::Take(sizeof(D));
        try {
            target_ = new (block) D(std::forward<F>(f));
        } catch (...) {
            small_blocks::Give(block, sizeof(D));
            throw;
        }
        call_ = [](void* t, Args... args) -> R { return (*static_cast<D*>(t))(std::forward<Args>(args)...); };
        drop_ = [](void* t) noexcept {
            static_cast<D*>(t)->~D();
            small_blocks::Give(t, sizeof(D));
        };
    }
    SmallFunction(SmallFunction&& other) noexcept
        : target_(std::exchange(other.target_, nullptr)),
          call_(std::exchange(other.call_, nullptr)),
          drop_(std::exchange(other.drop_, nullptr)) {}
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            target_ = std::exchange(other.target_, nullptr);
            call_ = std::exchange(other.call_, nullptr);
            drop_ = std::exchange(other.drop_, nullptr);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    explicit operator bool() const noexcept { return target_ != nullptr; }
    /// Calls the target; must not be empty.
    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    void Reset() noexcept {
        if (target_) drop_(target_);
        target_ = nullptr;
        call_ = nullptr;
        drop_ = nullptr;
    }

    void* target_ = nullptr;
    R (*call_)(void*, Args...) = nullptr;
    void (*drop_)(void*) noexcept = nullptr;
};

}  // namespace parapet
