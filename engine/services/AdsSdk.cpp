/*
 * Answers ad loads without a network: the fill flag picks the outcome during the call, and a
 * closure posted to the main-thread queue delivers it.
 */
#include "engine/services/AdsSdk.h"

#include "engine/core/MainThread.h"

namespace parapet {

void AdsSdk::Initialize(InitCallback onComplete) {
    initialized_ = true;
    if (onComplete) MainThreadQueue::Get().Post(std::move(onComplete));
}

void AdsSdk::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    if (!callback) return;
    if (fill_) {
        // Built now, so changing the flag before the queue drains leaves this answer alone.
        RewardedAd ad(adUnitId, "test fill for ad unit " + adUnitId);
        MainThreadQueue::Get().Post([callback = std::move(callback), ad = std::move(ad)] { callback(ad, std::nullopt); });
    } else {
        MainThreadQueue::Get().Post([callback = std::move(callback)] { callback(std::nullopt, AdError(kNoProviderText)); });
    }
}

}  // namespace parapet
