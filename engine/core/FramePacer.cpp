/*
 * Holds each frame until its deadline by sleeping through most of the wait and spinning through
 * the rest. Time comes from a PacingClock, either real or simulated, where sleeping and spinning
 * themselves move the time on.
 */
#include "engine/core/FramePacer.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace parapet {
namespace {
PacingClock* current = nullptr;
}

PacingClock& PacingClock::Current() {
    static RealPacingClock real;
    return current ? *current : real;
}

void PacingClock::SetCurrent(PacingClock* clock) { current = clock; }

double RealPacingClock::Now() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

void RealPacingClock::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SimulatedPacingClock::SleepMs(int ms) {
    ++sleeps_;
    sleptMs_ += ms;
    now_ += ms / 1000.0 + oversleep;
}

void SimulatedPacingClock::Spin() {
    ++spins_;
    now_ += spinStep;
}

void SimulatedPacingClock::ResetCounts() {
    sleeps_ = 0;
    sleptMs_ = 0;
    spins_ = 0;
}

PaceResult FramePacer::WaitForNextFrame(double targetFrameRate) {
    PaceResult result;
    // Written as a negation so that NaN also returns at once, like zero and negative rates.
    if (!(targetFrameRate > 0)) return result;
    // Counting from the previous deadline rather than from now keeps small oversleeps from adding
    // up.
    deadline += 1.0 / targetFrameRate;
    double slack = deadline - clock_->Now() - kSpinMargin;
    if (slack > 0) {
        result.sleptMs = static_cast<int>(std::floor(slack * 1000.0));
        clock_->SleepMs(result.sleptMs);
    }
    while (clock_->Now() < deadline) {
        clock_->Spin();
        ++result.spins;
    }
    return result;
}

}  // namespace parapet
