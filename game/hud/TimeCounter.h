#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class Text;

/// The level countdown, shown as minutes and seconds; at zero the level is lost ("Time out").
/// Its remaining and total time feed the star score.
class TimeCounter : public Behaviour {
public:
    /// Seconds left (the level scene sets its own value).
    float timeRemaining = 10;
    /// Seconds at the last start of the timer.
    float totalTime = 0;
    bool timerIsRunning = false;
    Ref<Text> timeText;

    /// Starts or restarts the countdown from timeRemaining.
    void InitTimer();
    /// Shows `timeToDisplay` + 1 s as "mm:ss", rounded down.
    void DisplayTime(float timeToDisplay);
    /// Counts down in game time; the frame after the time reached zero ends the level.
    void OnFrame() override;
};

}  // namespace parapet
