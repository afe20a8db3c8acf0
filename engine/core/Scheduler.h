#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SmallBlocks.h"

namespace parapet {

class Component;
class Clock;

using RoutineId = uint64_t;

/// Runs the timed routines and the calls scheduled by name of every behaviour of a world.
/// Entries hold handles to their owners; an owner's entries go when it is destroyed. Anything
/// started or scheduled during a pass runs on a later pass; anything stopped during a pass is
/// left as a tombstone, so no loop shifts under a running pass.
class Scheduler {
public:
    explicit Scheduler(Clock& clock);
    ~Scheduler();

    /// Starts a routine owned by `owner`; it runs at once up to its first wait. Returns 0 when it
    /// already ended in that first run.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    int RunningCount(const Component& owner) const;

    /// Calls `fn` after `delay` seconds of game time (repeating every `interval` when it is > 0).
    void Schedule(Component& owner, std::string_view name, float delay, std::function<void()> fn, float interval = -1);
    /// Cancels every pending call of `owner` with this name.
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsScheduled(const Component& owner, std::string_view name) const;

    /// Everything of `owner` goes (it is being destroyed).
    void RemoveOwner(const Component& owner);

    /// The routine pass after the per-frame steps: timed, next-frame and until waits.
    void RunRoutines();
    /// The scheduled calls that are due.
    void RunScheduledCalls();
    /// The end-of-frame pass, after rendering.
    void RunEndOfFrame();
    /// Drops tombstones; called at the end of the frame.
    void Compact();

private:
    struct RoutineEntry {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        RoutineId id = 0;
        std::unique_ptr<RoutineState> state;
    };
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        int name = -1;  ///< its place in names_
        double due = 0;
        float interval = -1;
        std::function<void()> fn;
        uint64_t seq = 0;
        bool cancelled = false;
    };

    bool Ready(const RoutineState& s, bool endOfFramePass) const;
    void Resume(RoutineEntry& entry);
    void Finish(RoutineEntry& entry);

    Clock& clock_;
    std::vector<RoutineEntry> routines_;
    std::vector<Call> calls_;
    std::vector<std::pair<double, uint64_t>> dueScratch_;  ///< RunScheduledCalls' list of due calls
    /// Every name a call was scheduled under, each kept once: a call holds its name's place, so
    /// scheduling under a known name asks nothing of the heap.
    using Name = std::basic_string<char, std::char_traits<char>, small_blocks::Allocator<char>>;
    std::vector<Name> names_;
    int FindName(std::string_view name) const;  ///< -1 when never used
    int AddName(std::string_view name);
    RoutineId nextId_ = 1;
    uint64_t nextSeq_ = 1;
};

}  // namespace parapet
