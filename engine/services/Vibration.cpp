#include "engine/services/Vibration.h"

#include <algorithm>
#include <cmath>

namespace parapet {

void Vibration::Vibrate(int ms, float amplitude) {
    // std::clamp passes NaN through unchanged.
    if (std::isnan(amplitude)) amplitude = 0.0f;
    const VibrationRecord record{std::max(ms, 0), std::clamp(amplitude, 0.0f, 1.0f)};
    records_.push_back(record);
    if (backend_) backend_(record.ms, record.amplitude);
    if (listeners_.empty()) return;
    auto copy = listeners_;
    for (auto& [id, listener] : copy) listener(record);
}

int Vibration::AddListener(Listener listener) {
    const int id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

}  // namespace parapet
