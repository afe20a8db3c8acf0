/*
 * Turns analytics calls into records for the recorder it was given, while the dependency check
 * bypasses that recorder and answers through the main-thread queue.
 */
#include "engine/services/EventAnalytics.h"

#include "engine/core/MainThread.h"

namespace parapet {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators.
    return "UnavailableOther";
}

void EventAnalytics::CheckAndFixDependenciesAsync(DependencyCallback callback) {
    if (!callback) return;
    // The status is copied now, so a later SetDependencyResult() does not alter a pending answer,
    // and the lambda keeps no pointer to this object.
    MainThreadQueue::Get().Post([callback = std::move(callback), status = dependencyResult_] { callback(status); });
}

void EventAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled_ = enabled;
    recorder_.Record({kService, "collection_enabled", {{"enabled", enabled}}});
}

void EventAnalytics::LogEvent(const std::string& name) { recorder_.Record(kService, name); }

void EventAnalytics::LogEvent(const std::string& name, const std::string& paramName, const std::string& paramValue) {
    recorder_.Record({kService, name, {{paramName, paramValue}}});
}

}  // namespace parapet
