#pragma once
#include <functional>

namespace parapet {

/// Real time and sleeping for the frame pacer, so tests and headless runs can simulate both.
class PacingClock {
public:
    virtual ~PacingClock() = default;
    /// Seconds since the clock's start.
    virtual double Now() = 0;
    /// Blocks the calling thread for about `ms` milliseconds (the system may oversleep).
    virtual void SleepMs(int ms) = 0;
    /// One turn of the busy wait before re-reading Now().
    virtual void Spin() {}

    /// The clock the game paces with: the one set with SetCurrent, else the real clock.
    static PacingClock& Current();
    /// Replaces the current clock (nullptr goes back to the real one). Not owned; it must outlive
    /// its use.
    static void SetCurrent(PacingClock* clock);
};

/// std::chrono::steady_clock and std::this_thread::sleep_for.
class RealPacingClock : public PacingClock {
public:
    double Now() override;
    void SleepMs(int ms) override;
};

/// A virtual clock for tests and deterministic headless runs: sleeping and spinning only move it
/// forward, and both are counted. Hand RealtimeSource() to Clock::SetRealtimeSource so that
/// real time since start-up reads this clock too.
class SimulatedPacingClock : public PacingClock {
public:
    /// Seconds each Spin() moves the clock on.
    double spinStep = 0.0001;
    /// Extra seconds every sleep takes beyond what was asked (a coarse system timer).
    double oversleep = 0;

    double Now() override { return now_; }
    void SleepMs(int ms) override;
    void Spin() override;
    /// Time passing outside the pacer (the frame's own work).
    void Advance(double seconds) { now_ += seconds; }

    int Sleeps() const { return sleeps_; }
    long SleptMs() const { return sleptMs_; }
    long Spins() const { return spins_; }
    void ResetCounts();

    std::function<double()> RealtimeSource() {
        return [this] { return now_; };
    }

private:
    double now_ = 0;
    int sleeps_ = 0;
    long sleptMs_ = 0;
    long spins_ = 0;
};

/// What one pacing wait did.
struct PaceResult {
    int sleptMs = -1;  ///< milliseconds asked of the sleep, -1 when it did not sleep
    long spins = 0;    ///< turns of the busy wait
    bool Waited() const { return sleptMs >= 0 || spins > 0; }
};

/// Holds an even frame rate without vertical sync on an absolute schedule: each frame's deadline
/// is the previous deadline plus one period, never reset to the present, so frames after an
/// overrun run without waiting until the schedule has caught up. It sleeps until kSpinMargin
/// before the deadline (sleeps are coarse) and spins the rest for precision.
class FramePacer {
public:
    static constexpr double kSpinMargin = 0.010;  ///< seconds

    explicit FramePacer(PacingClock& clock = PacingClock::Current()) : clock_(&clock) {}

    /// Seconds of the pacing clock at which the current frame is due to end.
    double deadline = 0;

    /// Starts the schedule at the clock's present.
    void Start() { deadline = clock_->Now(); }
    /// Moves the deadline one period of `targetFrameRate` (frames per second) on, then sleeps and
    /// spins until the clock reaches it. A rate of 0 or less does not pace (the deadline stays).
    /// Warning: blocks the calling thread (the main thread) for up to one period.
    PaceResult WaitForNextFrame(double targetFrameRate);

    PacingClock& Clock() { return *clock_; }

private:
    PacingClock* clock_;
};

}  // namespace parapet
