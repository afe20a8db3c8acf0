#pragma once
#include <string>

#include "engine/services/AnalyticsRecorder.h"

namespace parapet {

enum class ProgressionStatus { Start, Complete, Fail };

/// "Start", "Complete" or "Fail", as stored in a progression record's "status" parameter.
const char* ProgressionStatusName(ProgressionStatus status);

/// The progression analytics service: progression events (a status and one progression string)
/// and named design events. Records, service "progression":
///   Initialize()                          name "initialize", no params
///   AddProgressionEvent(Complete, "L_7")  name "L_7", params {"status": "Complete"}
///   AddDesignEvent("Fire")                name "Fire", no params
/// Events sent before Initialize() are recorded too. Main thread only.
class ProgressionAnalytics {
public:
    static constexpr const char* kService = "progression";

    explicit ProgressionAnalytics(AnalyticsRecorder& recorder) : recorder_(recorder) {}

    void Initialize();
    bool Initialized() const { return initialized_; }
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression);
    void AddDesignEvent(const std::string& name);

private:
    AnalyticsRecorder& recorder_;
    bool initialized_ = false;
};

}  // namespace parapet
