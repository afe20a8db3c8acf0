#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/services/AnalyticsRecorder.h"

namespace parapet {

/// The social SDK: initialisation, app activation and app events with a string-keyed parameter
/// map. Records, service "social":
///   Init(...)                 name "init", no params
///   ActivateApp()             name "activate_app", no params
///   LogAppEvent("level_achieved", 2.5, {{"content_id", "LevelStart"}})
///                             name "level_achieved", params {"content_id": "LevelStart", "value_to_sum": 2.5}
/// Main thread only.
class SocialSdk {
public:
    static constexpr const char* kService = "social";
    static constexpr const char* kEventLevelAchieved = "level_achieved";
    static constexpr const char* kParamContentId = "content_id";
    static constexpr const char* kParamDescription = "description";
    static constexpr const char* kParamSuccess = "success";
    /// Parameter under which a value to sum is recorded.
    static constexpr const char* kValueToSum = "value_to_sum";

    using InitCallback = std::function<void()>;
    /// Told whether the game should hide itself (true) or may show again; never called here,
    /// because this SDK shows nothing over the game.
    using HideCallback = std::function<void(bool)>;

    explicit SocialSdk(AnalyticsRecorder& recorder) : recorder_(recorder) {}

    /// Starts initialisation. onInit is posted to the main-thread queue; by the time it runs,
    /// IsInitialized() tells whether initialisation worked. The callbacks do not need this SDK
    /// to be alive.
    void Init(InitCallback onInit, HideCallback onHideGame = {});
    bool IsInitialized() const { return initialized_; }
    /// Makes later Init() calls fail (IsInitialized() stays false), for testing the failure path.
    void SetInitFails(bool fails) { initFails_ = fails; }

    void ActivateApp();
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum = std::nullopt,
                     const std::map<std::string, std::string>& params = {});

private:
    AnalyticsRecorder& recorder_;
    bool initialized_ = false;
    bool initFails_ = false;
};

}  // namespace parapet
