/*
 * Steps a World by hand and checks in which frame, and in what order, coroutines and delayed calls
 * run. A test adds a behaviour to an object, starts a routine or schedules a call on it, then
 * calls world.Frame with a fixed step. The behaviours append to their own string lists, so one
 * comparison covers both order and timing. Entries stamped @0 come from code that ran before the
 * first Frame, since StartRoutine runs a body up to its first wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace parapet {
namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(world().clock.frameCount)); }

    // NextFrame moves the stamp on by one, while EndOfFrame resumes later in the frame already
    // running, so "next" and "end" carry the same number.
    Routine Waits() {
        Note("start");
        co_await Wait(0.5f);
        Note("half");
        co_await NextFrame();
        Note("next");
        co_await EndOfFrame();
        Note("end");
    }
    Routine Inner() {
        Note("inner");
        co_await NextFrame();
        Note("inner-done");
    }
    // Inner starts inside the co_await, not a frame later, and Outer goes on in the very frame in
    // which Inner ends, so both "-done" entries read @1.
    Routine Outer() {
        Note("outer");
        co_await Inner();
        Note("outer-done");
    }
    Routine Forever() {
        for (;;) {
            Note("tick");
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        Note("a");
        gameObject().SetActive(false);
        Note("b");  // the frame runs on to its next wait, then is destroyed
        co_await NextFrame();
        Note("never");
    }
    Routine Immediate() {
        Note("now");
        co_return;
    }
};

TEST(Routines, WaitsFollowGameTimeAndFrames) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine(r->Waits());
    for (int i = 0; i < 32; ++i) world.Frame(1.0 / 60);
    // 0.5 s of 1/60 s frames is reached on frame 30.
    EXPECT_EQ(r->log, (std::vector<std::string>{"start@0", "half@30", "next@31", "end@31"}));
}

TEST(Routines, TimeScaleSlowsWaits) {
    World world;
    world.clock.timeScale = 0.5f;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine(r->Waits());
    // Each frame adds 1/60 * 0.5 = 1/120 s of game time, so the 0.5 s wait takes 60 frames instead
    // of 30.
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    ASSERT_GE(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "half@60");
}

TEST(Routines, NestedRoutineRunsToItsEnd) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer@0", "inner@0", "inner-done@1", "outer-done@1"}));
}

TEST(Routines, StopWithTheObjectAndNeverResumeADeadBehaviour) {
    World world;
    SceneObject* o = world.CreateObject("r");
    auto* r = o->AddComponent<Runner>();
    r->StartRoutine(r->Forever());
    world.Frame(1.0 / 60);
    // Deactivation ends the routine for good: making the object active again does not revive it,
    // so no tick follows @1.
    o->SetActive(false);
    world.Frame(1.0 / 60);
    o->SetActive(true);
    world.Frame(1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"tick@0", "tick@1"}));

    auto* d = world.CreateObject("d")->AddComponent<Runner>();
    d->StartRoutine(d->Forever());
    world.Destroy(&d->gameObject());
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);  // under ASan a resumed dead frame would be caught here
    // The count is asked of r, whose object still exists; d is destroyed by now and must not be
    // dereferenced.
    EXPECT_EQ(world.scheduler.RunningCount(*r), 0);
}

TEST(Routines, ARoutineThatDeactivatesItsObjectEndsAtItsNextWait) {
    World world;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    RoutineId id = r->StartRoutine(r->StopsItself());
    EXPECT_FALSE(world.scheduler.IsRunning(id));
    world.Frame(1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"a@0", "b@0"}));
}

TEST(Routines, StartingOnAnInactiveObjectDoesNothingAndImmediateEndsAtOnce) {
    World world;
    SceneObject* o = world.CreateObject("r");
    auto* r = o->AddComponent<Runner>();
    // StartRoutine returns 0 both for a routine that finished inside the call and for one refused
    // on an inactive object.
    EXPECT_EQ(r->StartRoutine(r->Immediate()), 0u);
    EXPECT_EQ(r->log, (std::vector<std::string>{"now@0"}));
    o->SetActive(false);
    // Calling Immediate() only builds a suspended coroutine. Its body needs StartRoutine to run
    // it, so the log stays at one entry.
    EXPECT_EQ(r->StartRoutine(r->Immediate()), 0u);
    EXPECT_EQ(r->log.size(), 1u);
}

TEST(Routines, RealtimeWaitIgnoresTimeScale) {
    World world;
    double real = 0;
    world.clock.SetRealtimeSource([&] { return real; });
    world.clock.timeScale = 0;
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    bool done = false;
    // The values come in as parameters because a coroutine frame keeps its parameters, but not the
    // captures of the lambda object.
    auto routine = [](Runner*, bool& flag) -> Routine {
        co_await WaitRealtime(1.0f);
        flag = true;
    };
    r->StartRoutine(routine(r, done));
    // 59 steps make 59/60 s of real time, just short of the wait; the 60th step below completes
    // it.
    for (int i = 0; i < 59; ++i) {
        real += 1.0 / 60;
        world.Frame(1.0 / 60);
    }
    EXPECT_FALSE(done);
    real += 1.0 / 60;
    world.Frame(1.0 / 60);
    EXPECT_TRUE(done);
}

class Caller : public Behaviour {
public:
    std::vector<std::string> calls;
};

TEST(ScheduledCalls, RunByDueTimeAndCancelByName) {
    World world;
    auto* c = world.CreateObject("c")->AddComponent<Caller>();
    c->Schedule("B", 0.2f, [c] { c->calls.push_back("B"); });
    c->Schedule("A", 0.1f, [c] {
        c->calls.push_back("A");
        c->Cancel("C");  // cancelled from inside another call of the same pass
    });
    // Due at the same moment as A but scheduled after it, so A runs first and its Cancel takes C
    // out before its turn.
    c->Schedule("C", 0.1f, [c] { c->calls.push_back("C"); });
    EXPECT_TRUE(c->IsScheduled("C"));
    for (int i = 0; i < 15; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(c->IsScheduled("C"));
    EXPECT_FALSE(c->IsScheduled("A"));
}

TEST(ScheduledCalls, GoOnWhileInactiveAndStopWhenDestroyed) {
    World world;
    SceneObject* o = world.CreateObject("c");
    auto* c = o->AddComponent<Caller>();
    int fired = 0;
    c->ScheduleRepeating("Tick", 0.1f, 0.1f, [&] { ++fired; });
    o->SetActive(false);
    world.Frame(0.1);
    EXPECT_EQ(fired, 1);
    world.Frame(0.1);
    EXPECT_EQ(fired, 2);
    world.Destroy(o);
    world.Frame(0.1);  // destroyed at the end of this frame, after its call
    world.Frame(0.1);
    world.Frame(0.1);
    EXPECT_EQ(fired, 3);
}

TEST(ScheduledCalls, ACallScheduledDuringThePassWaitsForTheNext) {
    World world;
    auto* c = world.CreateObject("c")->AddComponent<Caller>();
    // With a delay of 0 the inner call is due as soon as it is scheduled. Holding it for the next
    // pass keeps a call that schedules itself again from trapping the pass in an endless loop.
    c->Schedule("First", 0, [c] {
        c->calls.push_back("first");
        c->Schedule("Second", 0, [c] { c->calls.push_back("second"); });
    });
    world.Frame(1.0 / 60);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"first"}));
    world.Frame(1.0 / 60);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace parapet
