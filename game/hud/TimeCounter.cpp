/*
 * Counts the level time down each frame and reports a loss to GamePlayPanel once it is used up.
 * timeRemaining is both the starting value and the running one, so it must be set before InitTimer
 * is called.
 */
#include "game/hud/TimeCounter.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/ui/Text.h"
#include "game/battle/GameManager.h"
#include "game/hud/GamePlayPanel.h"

namespace parapet {

PARAPET_COMPONENT(TimeCounter, t) {
    t.Field("timeRemaining", &TimeCounter::timeRemaining)
        .Field("totalTime", &TimeCounter::totalTime)
        .State("timerIsRunning", &TimeCounter::timerIsRunning)
        .Required("timeText", &TimeCounter::timeText)
        .Method("InitTimer", &TimeCounter::InitTimer);
}

namespace {
// At least two digits, the sign in front ("05", "-01").
std::string TwoDigits(int v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }
}  // namespace

void TimeCounter::InitTimer() {
    totalTime = timeRemaining;
    // DisplayTime adds a second, so taking one off shows the exact start: 90 gives "01:30".
    // Running frames keep the added second, so 89.98 still reads "01:30" and 0.5 reads "00:01".
    DisplayTime(timeRemaining - 1);
    timerIsRunning = true;
}

void TimeCounter::DisplayTime(float timeToDisplay) {
    const float u = timeToDisplay + 1;
    const int minutes = static_cast<int>(std::floor(u / 60));
    const int seconds = static_cast<int>(std::floor(std::fmod(u, 60.0f)));
    if (Text* label = timeText.Get()) label->text = TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void TimeCounter::OnFrame() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        timeRemaining -= world().clock.deltaTime;
        DisplayTime(timeRemaining);
        return;
    }
    // The kill camera rides the shot that already won the level: time running out under it is no loss.
    if (GameManager::instance && GameManager::instance->IsKillCam) return;
    Log::Debug("Time has run out!");
    // Stopped before the panel is told, so the loss is reported once per run of the timer.
    timerIsRunning = false;
    timeRemaining = -1;
    if (GamePlayPanel* panel = GamePlayPanel::instance) panel->OnGameOver(false, "Time out");
}

}  // namespace parapet
