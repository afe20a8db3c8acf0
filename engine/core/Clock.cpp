/*
 * Advances game time frame by frame and reads real time from a replaceable source, falling back to
 * the steady clock.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>

namespace parapet {

double Clock::RealtimeSinceStartup() const {
    if (realtime_) return realtime_();
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

void Clock::SetRealtimeSource(std::function<double()> source) { realtime_ = std::move(source); }

void Clock::BeginFrame(double unscaledSeconds) {
    ++frameCount;
    if (paused) {
        unscaledDeltaTime = 0;
        deltaTime = 0;
        return;
    }
    // Limits a hitch's effect on game time: a 1 s frame at timeScale 0.4 advances time by about
    // 0.133 s.
    double clamped = std::clamp(unscaledSeconds, 0.0, kMaxDeltaTime);
    unscaledDeltaTime = static_cast<float>(unscaledSeconds);
    unscaledTime += unscaledSeconds;
    deltaTime = static_cast<float>(clamped * timeScale);
    time += clamped * timeScale;
}

}  // namespace parapet
