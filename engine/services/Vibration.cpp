/*
 * Brings each vibration request into range once, then hands the same record to the stored list
 * (while recording), the device backend and the listeners, in that order.
 */
#include "engine/services/Vibration.h"

#include <algorithm>
#include <cmath>

namespace parapet {

void Vibration::Vibrate(int ms, float amplitude) {
    // std::clamp passes NaN through unchanged.
    if (std::isnan(amplitude)) amplitude = 0.0f;
    const VibrationRecord record{std::max(ms, 0), std::clamp(amplitude, 0.0f, 1.0f)};
    if (recording_) records_.push_back(record);
    if (backend_) backend_(record.ms, record.amplitude);
    listeners_.Call(record);
}

}  // namespace parapet
