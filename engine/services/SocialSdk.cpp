/*
 * Records calls under one service name and posts the init callback even when initFails_ leaves the
 * SDK uninitialized.
 */
#include "engine/services/SocialSdk.h"

#include "engine/core/MainThread.h"

namespace parapet {

void SocialSdk::Init(InitCallback onInit, HideCallback) {
    if (!initFails_) initialized_ = true;
    recorder_.Record(kService, "init");
    if (onInit) MainThreadQueue::Get().Post(std::move(onInit));
}

void SocialSdk::ActivateApp() { recorder_.Record(kService, "activate_app"); }

void SocialSdk::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                            const std::map<std::string, std::string>& params) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : params) object[key] = value;
    // Written after the parameters, so the sum replaces one with the same key; without a sum
    // nothing is added.
    if (valueToSum) object[kValueToSum] = *valueToSum;
    recorder_.Record({kService, name, std::move(object)});
}

}  // namespace parapet
