/*
 * Keeps two lists, suspended coroutines and delayed calls, and moves them forward when the frame
 * loop calls one of its passes. Start runs a routine to its first wait, and the routine passes
 * then ask Ready about each entry and Resume those whose wait is over. Scheduled calls are instead
 * picked by due time and run in order. Code run by a pass may call back in and grow either list,
 * so entries are found again by id or sequence number afterwards. Ended entries keep their place
 * until Compact, which must not run inside a pass.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace parapet {
namespace {
// Frame times are sums of float steps; a tiny tolerance lets a 1 s wait resume after exactly
// sixty 1/60 s frames.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Scheduler::Scheduler(Clock& clock) : clock_(clock) {
    // Room for a battle's routines and calls (every soldier runs a few), so that starting one
    // mid-battle does not grow the lists.
    constexpr size_t kRoutines = 256, kCalls = 256, kNames = 64;
    routines_.reserve(kRoutines);
    calls_.reserve(kCalls);
    dueScratch_.reserve(kCalls);
    names_.reserve(kNames);
}

Scheduler::~Scheduler() {
    // Frames end here while all members are still alive, so a routine's local whose destructor
    // calls Cancel, for example, still finds whole lists.
    for (auto& e : routines_) e.state.reset();
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
    if (!routine) return 0;
    auto state = std::make_unique<RoutineState>();
    Routine::Handle top = routine.GetHandle();
    // The promise keeps a raw pointer to the state. That pointer stays good when routines_ grows,
    // because the state has its own heap block and only the unique_ptr moves.
    top.promise().state = state.get();
    state->current = top;
    state->top = std::move(routine);
    RoutineEntry entry{Ref<Component>(&owner), &owner, nextId_++, std::move(state)};
    RoutineId id = entry.id;
    routines_.push_back(std::move(entry));
    // The vector may grow while the routine runs (it can start others), so resume by id.
    size_t index = routines_.size() - 1;
    Resume(routines_[index]);
    // A missing state means the routine ended, or was stopped, during its first run, so there is
    // no id worth handing out.
    for (auto& e : routines_)
        if (e.id == id) return e.state ? id : 0;
    return 0;
}

void Scheduler::Resume(RoutineEntry& entry) {
    RoutineState* s = entry.state.get();
    // The old wait is cleared before resuming so that the body can set its next one. While running
    // is set, Ready refuses the routine and Stop only marks it, which keeps a frame from being
    // resumed or destroyed from within itself.
    s->wait = WaitKind::None;
    s->predicate = nullptr;
    s->running = true;
    RoutineId id = entry.id;
    s->current.resume();
    // `entry` may have moved if routines_ grew; find it again.
    for (auto& e : routines_) {
        if (e.id != id || !e.state) continue;
        e.state->running = false;
        if (e.state->done || e.state->stopped) Finish(e);
        return;
    }
}

void Scheduler::Finish(RoutineEntry& entry) {
    // The stored exception is rethrown only to get at its message. It is caught right here, so one
    // failing routine does not break off the pass for the others.
    if (entry.state && entry.state->error) {
        try {
            std::rethrow_exception(entry.state->error);
        } catch (const std::exception& ex) {
            Log::Error(std::string("A routine stopped with an error: ") + ex.what());
        } catch (...) {
            Log::Error("A routine stopped with an unknown error");
        }
    }
    entry.state.reset();  // destroys the frames
}

void Scheduler::Stop(RoutineId id) {
    for (auto& e : routines_) {
        if (e.id != id || !e.state) continue;
        // A running routine cannot destroy its own frame; it is finished when it next suspends.
        if (e.state->running)
            e.state->stopped = true;
        else
            Finish(e);
    }
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : routines_) {
        // ownerKey is only compared as an address, never dereferenced.
        if (e.ownerKey != &owner || !e.state) continue;
        if (e.state->running)
            e.state->stopped = true;
        else
            Finish(e);
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    // A routine stopped during its own run counts as ended at once, although its frame lives until
    // it next suspends.
    for (auto& e : routines_)
        if (e.id == id) return e.state && !e.state->stopped;
    return false;
}

int Scheduler::RunningCount(const Component& owner) const {
    int n = 0;
    for (auto& e : routines_)
        if (e.ownerKey == &owner && e.state && !e.state->stopped) ++n;
    return n;
}

bool Scheduler::Ready(const RoutineState& s, bool endOfFramePass) const {
    if (s.done || s.stopped || s.running) return false;
    // With sinceFrame 10, an end-of-frame wait can resume in frame 10 itself, while the other
    // waits need frame 11 or later, even when their time has already passed.
    if (endOfFramePass) return s.wait == WaitKind::EndOfFrame && clock_.frameCount >= s.sinceFrame;
    if (clock_.frameCount <= s.sinceFrame) return false;
    switch (s.wait) {
        case WaitKind::GameTime: return clock_.time + kTimeEpsilon >= s.until;
        case WaitKind::RealTime: return clock_.RealtimeSinceStartup() + kTimeEpsilon >= s.until;
        case WaitKind::NextFrame: return true;
        // An Until wait without a predicate counts as fulfilled.
        case WaitKind::Until: return !s.predicate || s.predicate();
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void Scheduler::RunRoutines() {
    // The count is taken once, so routines appended by a resumed one lie beyond it. The loop uses
    // indices because growth would invalidate iterators.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& e = routines_[i];
        if (!e.state || !e.owner) continue;
        if (!Ready(*e.state, false)) continue;
        Resume(routines_[i]);
    }
}

void Scheduler::RunEndOfFrame() {
    // Each entry is visited once, so a routine that waits for the end of frame again in here
    // resumes on the next call of this pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& e = routines_[i];
        if (!e.state || !e.owner) continue;
        if (!Ready(*e.state, true)) continue;
        Resume(routines_[i]);
    }
}

int Scheduler::FindName(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

int Scheduler::AddName(std::string_view name) {
    if (int known = FindName(name); known >= 0) return known;
    // Names are only ever appended, so the index held by a call stays valid.
    names_.emplace_back(name);
    return static_cast<int>(names_.size() - 1);
}

void Scheduler::Schedule(Component& owner, std::string_view name, float delay, std::function<void()> fn, float interval) {
    Call call;
    call.owner = Ref<Component>(&owner);
    call.ownerKey = &owner;
    call.name = AddName(name);
    // A negative delay counts as 0: at time 5, a delay of -2 is due at 5. An earlier call with the
    // same name is not replaced, so both will run.
    call.due = clock_.time + std::max(0.0f, delay);
    call.interval = interval;
    call.fn = std::move(fn);
    call.seq = nextSeq_++;
    calls_.push_back(std::move(call));
}

void Scheduler::Cancel(const Component& owner, std::string_view name) {
    const int id = FindName(name);
    if (id < 0) return;
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.name == id) c.cancelled = true;
}

void Scheduler::CancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner) c.cancelled = true;
}

bool Scheduler::IsScheduled(const Component& owner, std::string_view name) const {
    const int id = FindName(name);
    if (id < 0) return false;
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.name == id && !c.cancelled) return true;
    return false;
}

void Scheduler::RemoveOwner(const Component& owner) {
    StopAll(owner);
    CancelAll(owner);
    // The keys are cleared last, since the two calls above match by them. A later component could
    // be given the same address and would otherwise be taken for the owner of these leftovers.
    for (auto& e : routines_)
        if (e.ownerKey == &owner) e.ownerKey = nullptr;
    for (auto& c : calls_)
        if (c.ownerKey == &owner) c.ownerKey = nullptr;
}

void Scheduler::RunScheduledCalls() {
    uint64_t passStart = nextSeq_;
    // Due calls in order of due time, then of scheduling, in a list kept between passes (a call
    // never runs a pass of its own).
    std::vector<std::pair<double, uint64_t>>& due = dueScratch_;
    due.clear();
    for (auto& c : calls_)
        if (!c.cancelled && c.seq < passStart && clock_.time + kTimeEpsilon >= c.due) due.emplace_back(c.due, c.seq);
    // Pairs sort by due time, then by sequence: (1.5, 12) comes before (2.0, 7), and that before
    // (2.0, 9).
    std::sort(due.begin(), due.end());
    for (auto& [when, seq] : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [seq = seq](const Call& c) { return c.seq == seq; });
        // An earlier call in this same pass may have cancelled this one.
        if (it == calls_.end() || it->cancelled) continue;
        if (!it->owner) {
            it->cancelled = true;
            continue;
        }
        std::function<void()> fn = it->fn;  // the call may schedule more and grow calls_
        // The entry is updated before fn runs, because fn may cancel it or invalidate the
        // iterator. The interval is added to the due time, not to the present, so lateness does
        // not build up: due at 2.0 with interval 0.5 and run at 2.01, it is next due at 2.5. A
        // call that is several intervals behind catches up by one run per pass.
        if (it->interval > 0)
            it->due += it->interval;
        else
            it->cancelled = true;
        fn();
    }
}

void Scheduler::Compact() {
    // Erasing shifts the entries, which would upset the indices of a running pass. A routine
    // leaves only once its state is gone, whereas a call also leaves when its owner is.
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.state; });
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.owner; });
}

}  // namespace parapet
