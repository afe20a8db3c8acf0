/*
 * Passes the game's events to the progression, event and social services through one hub. Every
 * sender looks the hub up anew and does nothing when there is no platform. Level data is read at
 * the moment of the call, so a caller that changes the level first reports the new one.
 */
#include "game/hud/AnalyticsEvents.h"

#include "engine/services/Platform.h"
#include "game/battle/BattleHelpers.h"

namespace parapet::Analytics {
namespace {
AnalyticsHub* Hub() { return Platform::Exists() ? &Platform::Get().Outside().analytics : nullptr; }
}  // namespace

std::string LevelTag() { return "Level_" + std::to_string(battle::CurrentLevel()); }

void SendDesign(const std::string& name) {
    if (auto* hub = Hub()) hub->Progression().AddDesignEvent(name);
}

void SendEvent(const std::string& name) {
    if (auto* hub = Hub()) hub->Events().LogEvent(name);
}

void SendPaired(const std::string& name) {
    SendDesign(name);
    SendEvent(name);
}

// Start, finish and fail rows all carry success "1", so the content id is what tells them apart.
void SendSocialLevel(const std::string& content) {
    if (auto* hub = Hub())
        hub->Social().LogAppEvent(SocialSdk::kEventLevelAchieved, std::nullopt,
                                  {{SocialSdk::kParamContentId, content},
                                   {SocialSdk::kParamDescription, LevelTag()},
                                   {SocialSdk::kParamSuccess, "1"}});
}

void SendLevelProgression(LevelResult result) {
    AnalyticsHub* hub = Hub();
    if (!hub) return;
    std::string tag = LevelTag();
    switch (result) {
        case LevelResult::Start:
            // The start event carries the bare number, such as "7", where the other rows carry the
            // tag "Level_7".
            if (Loader::instance && Loader::instance->IsHalvaneEnabled)
                hub->Events().LogEvent(EventAnalytics::kEventLevelStart, "Level", std::to_string(battle::CurrentLevel()));
            hub->Progression().AddProgressionEvent(ProgressionStatus::Start, tag);
            SendSocialLevel("LevelStart");
            break;
        case LevelResult::Complete:
            // Complete and Fail share the level-end event name; the parameter name gives the
            // result.
            hub->Events().LogEvent(EventAnalytics::kEventLevelEnd, "LevelComplete", tag);
            hub->Progression().AddProgressionEvent(ProgressionStatus::Complete, tag);
            SendSocialLevel("LevelFinish");
            break;
        case LevelResult::Fail:
            hub->Events().LogEvent(EventAnalytics::kEventLevelEnd, "LevelFail", tag);
            hub->Progression().AddProgressionEvent(ProgressionStatus::Fail, tag);
            SendSocialLevel("LevelFail");
            break;
    }
}

}  // namespace parapet::Analytics
