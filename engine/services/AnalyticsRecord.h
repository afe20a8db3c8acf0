#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace parapet {

/// One call to an analytics service, as it is stored, traced and captured.
struct AnalyticsRecord {
    /// "progression", "event" or "social".
    std::string service;
    std::string name;
    /// Always a JSON object (empty when the call had no parameters).
    nlohmann::json params = nlohmann::json::object();

    nlohmann::json ToJson() const { return {{"service", service}, {"name", name}, {"params", params}}; }
    bool operator==(const AnalyticsRecord&) const = default;
};

}  // namespace parapet
