/*
 * Chains nested coroutines together and records what the running one waits for. Every frame in a
 * chain shares one RoutineState: awaiting a Routine hands the parent's state to the child and
 * makes it current, and the child's end makes the parent current again. The wait types only fill
 * in that state and suspend; resuming is left to whoever reads it.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace parapet {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    // Destroying a frame destroys the nested routines it is awaiting with it.
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& promise = handle_.promise();
    promise.state = parent.promise().state;
    promise.parent = parent;
    if (promise.state) promise.state->current = handle_;
    // Returning the handle starts the child at once, from its initial suspension.
    return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& promise = h.promise();
    if (promise.parent) {
        if (promise.state) promise.state->current = promise.parent;
        return promise.parent;
    }
    if (promise.state) promise.state->done = true;
    // The outermost routine has nobody to continue, so control returns to whoever resumed it. Its
    // frame stays suspended until the owning Routine destroys it.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    if (state) {
        state->error = std::current_exception();
        state->done = true;
    }
}

namespace {
// The promise's state must be set before the routine reaches its first wait, as it is dereferenced
// here.
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }
Clock& CurrentClock() { return World::Current()->clock; }
}  // namespace

void Wait::await_suspend(Routine::Handle h) const {
    auto& s = StateOf(h);
    s.wait = WaitKind::GameTime;
    s.until = CurrentClock().time + seconds;
    // Kept so that a wait of zero seconds can still be told apart from one begun in an earlier
    // frame.
    s.sinceFrame = CurrentClock().frameCount;
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    auto& s = StateOf(h);
    s.wait = WaitKind::RealTime;
    s.until = CurrentClock().RealtimeSinceStartup() + seconds;
    s.sinceFrame = CurrentClock().frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& s = StateOf(h);
    s.wait = WaitKind::NextFrame;
    s.sinceFrame = CurrentClock().frameCount;
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    auto& s = StateOf(h);
    s.wait = WaitKind::EndOfFrame;
    s.sinceFrame = CurrentClock().frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& s = StateOf(h);
    s.wait = WaitKind::Until;
    s.predicate = std::move(predicate);
    s.sinceFrame = CurrentClock().frameCount;
}

}  // namespace parapet
