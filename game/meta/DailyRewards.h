#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

class SceneObject;
class MainMenu;

/// The daily reward panel: three day slots (100 coins, gun 2, gun 5) of which the player claims
/// today's, or closes the panel and loses the streak. The store is saved at once after either, so
/// a killed process never grants a day twice.
class DailyRewards : public Behaviour {
public:
    static constexpr const char* LastClaimDateKey = Keys::kLastClaimDate;
    static constexpr const char* DailyRewardCountKey = Keys::kDailyReward;
    static constexpr int RewardAmount = 100;

    /// Per day slot: the highlight of the reward to claim.
    std::vector<Ref<SceneObject>> cliamReward;
    /// Per day slot: the mark of a claimed reward; its animator plays when it is shown.
    std::vector<Ref<SceneObject>> cliamedReward;
    /// Shows the new coin balance after the first day's claim.
    Ref<MainMenu> mainMenu;
    int rewardCount = 0;
    bool IsRewarded = false;

    void OnActivate() override;
    void ClaimReward();
    void RewardDismissed();
};

}  // namespace parapet
