#pragma once
#include <functional>
#include <string>

#include "engine/services/AnalyticsRecorder.h"

namespace parapet {

/// Answer of the event service's dependency check. Only Available means the service can be used.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };

/// The status as text, e.g. "Available", "UnavailableOther" (for log lines).
const char* DependencyStatusName(DependencyStatus status);

/// The event analytics service: named events, optionally with one string parameter, and an
/// asynchronous dependency check. Records, service "event":
///   SetAnalyticsCollectionEnabled(true)   name "collection_enabled", params {"enabled": true}
///   LogEvent("Fire")                      name "Fire", no params
///   LogEvent("level_end", "LevelFail", "Level_3")  name "level_end", params {"LevelFail": "Level_3"}
/// Events are recorded whether or not collection is enabled; deciding what to send before the
/// service is ready is the caller's business. Main thread only.
class EventAnalytics {
public:
    static constexpr const char* kService = "event";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kEventLevelEnd = "level_end";

    using DependencyCallback = std::function<void(DependencyStatus)>;

    explicit EventAnalytics(AnalyticsRecorder& recorder) : recorder_(recorder) {}

    /// Never answers inside this call: the answer is posted to the main-thread queue and arrives
    /// on its next drain. The callback must not outlive what it captures; it does not need this
    /// service to be alive.
    void CheckAndFixDependenciesAsync(DependencyCallback callback);
    /// What later checks answer; Available by default. Tests set e.g. UnavailableOther.
    void SetDependencyResult(DependencyStatus status) { dependencyResult_ = status; }

    void SetAnalyticsCollectionEnabled(bool enabled);
    bool CollectionEnabled() const { return collectionEnabled_; }

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& paramName, const std::string& paramValue);

private:
    AnalyticsRecorder& recorder_;
    DependencyStatus dependencyResult_ = DependencyStatus::Available;
    bool collectionEnabled_ = false;
};

}  // namespace parapet
