/*
 * Shows the player's place in a three-day reward round, grants the reward of the current day and
 * writes the result to the settings store. OnActivate reads the count and raises IsRewarded, which
 * stays up until the player claims or closes. Both handlers test that flag, so closing after a
 * claim keeps the new count, while closing without one puts it back to 0. Either outcome stores
 * today's date, which MainMenu::CheckRewardAvailable compares before it opens the panel again.
 */
#include "game/meta/DailyRewards.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "game/battle/BattleHelpers.h"
#include "game/hud/HudCommon.h"
#include "game/meta/ClaimDate.h"
#include "game/meta/MainMenu.h"
#include "game/startup/Loader.h"

namespace parapet {

PARAPET_COMPONENT(DailyRewards, t) {
    t.Required("cliamReward", &DailyRewards::cliamReward)
        .Required("cliamedReward", &DailyRewards::cliamedReward)
        .Field("mainMenu", &DailyRewards::mainMenu)
        .State("rewardCount", &DailyRewards::rewardCount)
        .State("IsRewarded", &DailyRewards::IsRewarded)
        .Method("ClaimReward", &DailyRewards::ClaimReward)
        .Method("RewardDismissed", &DailyRewards::RewardDismissed);
}

namespace {

constexpr int kSlots = 3;

void EnableAnimator(const Ref<SceneObject>& mark, bool on) {
    if (SceneObject* o = mark.Get())
        if (Animator* a = o->GetComponent<Animator>()) a->SetEnabled(on);
}

void StoreToday(SettingsStore& store) { store.SetString(Keys::kLastClaimDate, ClaimDate::Format(ClaimDate::Today())); }

void EquipGun(SettingsStore& store, int gun) {
    // The gun goes to the Loader as well as to the store, so the running game and the saved
    // settings agree without a reload.
    if (Loader::instance) Loader::instance->gunType = gun;
    store.SetInt(Keys::kGunType, gun);
    store.SetInt(Keys::GunClaimed(gun), 1);
}

}  // namespace

void DailyRewards::OnActivate() {
    rewardCount = Platform::Exists() ? Platform::Get().Store().GetInt(DailyRewardCountKey, 0) : 0;
    // After the third claim the stored count is 3, one past the last slot, so the next activation
    // starts a new round at slot 0.
    if (rewardCount < 0 || rewardCount >= kSlots) rewardCount = 0;
    hud::ShowAll(cliamReward, false);
    for (int i = 0; i < kSlots; ++i) {
        hud::Show(battle::At(cliamedReward, i), false);
        if (i < rewardCount) {
            // With a count of 2, slots 0 and 1 appear as claimed. Their animators are stopped
            // before the marks are shown.
            EnableAnimator(battle::At(cliamedReward, i), false);
            hud::Show(battle::At(cliamedReward, i), true);
        }
    }
    hud::Show(battle::At(cliamReward, rewardCount), true);
    IsRewarded = true;
}

void DailyRewards::ClaimReward() {
    if (!IsRewarded || !Platform::Exists()) return;
    Log::Debug("Daily reward claimed! You've received coins.");
    SettingsStore& store = Platform::Get().Store();
    switch (rewardCount) {
        case 0: {
            // The Loader's running balance takes precedence over the stored one, and the sum goes
            // to both: 250 coins become 350 in each.
            int coins = (Loader::instance ? Loader::instance->coinCount : store.GetInt(Keys::kCoin, 0)) + RewardAmount;
            if (Loader::instance) Loader::instance->coinCount = coins;
            store.SetInt(Keys::kCoin, coins);
            if (MainMenu* menu = mainMenu.Get()) menu->CoinCounter();
            break;
        }
        case 1: EquipGun(store, 2); break;
        case 2: EquipGun(store, 5); break;
        default: break;
    }
    hud::Show(battle::At(cliamReward, rewardCount), false);
    EnableAnimator(battle::At(cliamedReward, rewardCount), true);
    hud::Show(battle::At(cliamedReward, rewardCount), true);
    // The visuals above need the old index, so the count moves on after them.
    ++rewardCount;
    store.SetInt(DailyRewardCountKey, rewardCount);
    StoreToday(store);
    store.Save();
    IsRewarded = false;
}

void DailyRewards::RewardDismissed() {
    if (IsRewarded && Platform::Exists()) {
        SettingsStore& store = Platform::Get().Store();
        store.SetInt(DailyRewardCountKey, 0);
        StoreToday(store);
        store.Save();
    }
    IsRewarded = false;
    gameObject().SetActive(false);
}

}  // namespace parapet
