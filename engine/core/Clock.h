#pragma once
#include <functional>

namespace parapet {

/// Game time. All values in seconds. `time` and `deltaTime` are scaled by `timeScale` and so slow
/// down in the kill camera's slow motion; the unscaled and real-time values do not.
class Clock {
public:
    static constexpr double kMaxDeltaTime = 1.0 / 3.0;

    double time = 0;                 ///< scaled seconds since start
    float deltaTime = 0;             ///< scaled seconds of this frame, at most kMaxDeltaTime * timeScale
    double unscaledTime = 0;         ///< unscaled seconds since start
    float unscaledDeltaTime = 0;     ///< unscaled seconds of this frame
    float fixedDeltaTime = 0.02f;    ///< scaled seconds per fixed step
    double fixedTime = 0;            ///< scaled time of the last fixed step
    float timeScale = 1;             ///< 0 pauses game time; the kill camera uses 0.4 and 0.6
    long frameCount = 0;             ///< frames begun so far; the first frame is 1
    /// The player paused the game: time stands and both frame lengths read 0, so every step,
    /// routine, tween and the kill camera's real-time roaming hold still. timeScale is left as it
    /// is, so a pause in the slow motion resumes in the slow motion.
    bool paused = false;

    /// Real seconds since start. Headless deterministic runs simulate it (see SetRealtimeSource).
    double RealtimeSinceStartup() const;
    /// Replaces the real-time source (seconds). Deterministic runs use a simulated clock.
    void SetRealtimeSource(std::function<double()> source);

    /// Starts a frame whose unscaled length is `unscaledSeconds`.
    void BeginFrame(double unscaledSeconds);

private:
    std::function<double()> realtime_;
    double realStart_ = -1;
};

}  // namespace parapet
