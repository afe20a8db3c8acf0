#pragma once
#include <filesystem>

#include "engine/services/AnalyticsRecorder.h"
#include "engine/services/EventAnalytics.h"
#include "engine/services/ProgressionAnalytics.h"
#include "engine/services/SocialSdk.h"

namespace parapet {

/// The three analytics services over one recorder. Each hub is self-contained (its own writer
/// thread, listeners and capture list), so tests can make a fresh one per case. Destroying the
/// hub writes what is still queued. Main thread only.
class AnalyticsHub {
public:
    /// Lines go to `<stateDir>/analytics/<service>.jsonl`; an empty stateDir writes no files.
    explicit AnalyticsHub(const std::filesystem::path& stateDir) : recorder_(stateDir) {}
    AnalyticsHub(const AnalyticsHub&) = delete;
    AnalyticsHub& operator=(const AnalyticsHub&) = delete;

    ProgressionAnalytics& Progression() { return progression_; }
    EventAnalytics& Events() { return events_; }
    SocialSdk& Social() { return social_; }
    /// Listeners, capture and Flush().
    AnalyticsRecorder& Recorder() { return recorder_; }

private:
    AnalyticsRecorder recorder_;
    ProgressionAnalytics progression_{recorder_};
    EventAnalytics events_{recorder_};
    SocialSdk social_{recorder_};
};

}  // namespace parapet
