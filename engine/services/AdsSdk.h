#pragma once
#include <functional>
#include <optional>
#include <string>

namespace parapet {

/// Options of an ad request; the offline provider reads none of them.
struct AdRequest {
    std::string keywords;
};

/// Why an ad load failed.
class AdError {
public:
    explicit AdError(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

/// A loaded rewarded ad. A small value; Destroy() releases it, after which it is no longer loaded.
class RewardedAd {
public:
    RewardedAd(std::string adUnitId, std::string responseInfo)
        : adUnitId_(std::move(adUnitId)), responseInfo_(std::move(responseInfo)) {}

    const std::string& AdUnitId() const { return adUnitId_; }
    /// What the provider said about the fill; empty once destroyed.
    std::string ResponseInfoText() const { return loaded_ ? responseInfo_ : std::string(); }
    bool IsLoaded() const { return loaded_; }
    void Destroy() { loaded_ = false; }

private:
    std::string adUnitId_;
    std::string responseInfo_;
    bool loaded_ = true;
};

/// The ads SDK with its offline provider: initialisation always completes, and a rewarded-ad load
/// fails with kNoProviderText unless a test asks for a fill. Completions are posted to the
/// main-thread queue (never run inside the call) and do not need the SDK to be alive.
/// Main thread only.
class AdsSdk {
public:
    static constexpr const char* kNoProviderText = "No ad provider is available offline";

    using InitCallback = std::function<void()>;
    using LoadCallback = std::function<void(std::optional<RewardedAd>, std::optional<AdError>)>;

    void Initialize(InitCallback onComplete);
    bool Initialized() const { return initialized_; }

    /// Exactly one of the ad and the error is set when the callback runs.
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

    /// When on, loads succeed with a test ad (for testing the success path).
    void SetFillForTests(bool fill) { fill_ = fill; }

private:
    bool initialized_ = false;
    bool fill_ = false;
};

}  // namespace parapet
