/*
 * Keeps a fixed table of quality presets and one shared instance that selects among them by
 * clamped index.
 */
#include "engine/render/QualityLevels.h"

#include <algorithm>

namespace parapet {

QualityLevels& QualityLevels::Current() {
    static QualityLevels levels;
    return levels;
}

const std::array<QualityLevel, QualityLevels::kCount>& QualityLevels::Levels() {
    static const std::array<QualityLevel, kCount> levels{{
        {"Very Low", 0.5f, 64, false, 0, 0},
        {"Low", 0.7f, 128, false, 0, 0},
        {"Medium", 0.85f, 256, true, 512, 0},
        {"High", 1.0f, 512, true, 1024, 2},
        {"Very High", 1.0f, 1024, true, 2048, 4},
    }};
    return levels;
}

const QualityLevel& QualityLevels::At(int level) { return Levels()[static_cast<std::size_t>(std::clamp(level, 0, kCount - 1))]; }

void QualityLevels::SetLevel(int level, bool applyExpensiveChanges) {
    level_ = std::clamp(level, 0, kCount - 1);
    expensiveApplied_ = applyExpensiveChanges;
    // Counts each call, even one that sets the level already in use.
    ++changes_;
}

// Also restores the public settings and sets the change count back to 0.
void QualityLevels::Reset() { *this = QualityLevels(); }

}  // namespace parapet
