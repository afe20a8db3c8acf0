#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/SmallBlocks.h"

namespace parapet {

struct RoutineState;

/// A timed routine: a C++20 coroutine run by the scheduler of its behaviour's world.
///
///     Routine GameManager::Reloading() {
///         co_await Wait(0.5f);          // game time: slows with timeScale
///         co_await NextFrame();
///         co_await Nested();            // runs another routine to its end
///     }
///     StartRoutine(Reloading());
///
/// A routine starts running at once (up to its first wait) when it is started or awaited. Its
/// frames are destroyed when it ends or is stopped; they never outlive their behaviour.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;

        // Frames come from the small-block lists: routines start and end many times a second.
        static void* operator new(std::size_t size) { return small_blocks::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { small_blocks::Give(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle GetHandle() const { return handle_; }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a nested routine.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until };

/// Book-keeping of one started routine (its outermost frame and the frame now running).
struct RoutineState {
    static void* operator new(std::size_t size) { return small_blocks::Take(size); }
    static void operator delete(void* state, std::size_t size) noexcept { small_blocks::Give(state, size); }

    Routine top;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double until = 0;       // game or real seconds for the timed waits
    long sinceFrame = 0;    // the frame in which the wait began
    std::function<bool()> predicate;
    bool done = false;
    bool stopped = false;
    bool running = false;
    std::exception_ptr error;
};

/// Waits `seconds` of game time (scaled by timeScale); resumes on the first frame whose time is at
/// least that far past the start of the wait, and never in the frame the wait began.
struct Wait {
    explicit Wait(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, unaffected by timeScale.
struct WaitRealtime {
    explicit WaitRealtime(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine pass, after the per-frame steps.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes in the first routine pass (from the next frame on) in which `predicate` holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace parapet
