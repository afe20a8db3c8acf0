/*
 * Checks that the ad SDK answers through the main-thread queue and not inside the call that asked.
 * A test starts an operation, sees that nothing has come back, drains the queue and then inspects
 * the result. Loads fail offline unless the test fill is switched on.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/MainThread.h"
#include "engine/services/AdsSdk.h"

namespace parapet {
namespace {

class AdsSdkTest : public ::testing::Test {
protected:
    // The queue is shared by the whole process. Clearing it on both sides keeps a callback left by
    // one test from running in another, after the locals it captured are gone.
    void SetUp() override { MainThreadQueue::Get().Clear(); }
    void TearDown() override { MainThreadQueue::Get().Clear(); }

    struct Outcome {
        bool called = false;
        std::optional<RewardedAd> ad;
        std::optional<AdError> error;
    };
    // The callback writes to the local outcome by reference, so the queue has to be drained before
    // this returns.
    Outcome Load(AdsSdk& ads) {
        Outcome outcome;
        ads.LoadRewardedAd("rewarded-unit", AdRequest{}, [&](std::optional<RewardedAd> ad, std::optional<AdError> error) {
            outcome.called = true;
            outcome.ad = std::move(ad);
            outcome.error = std::move(error);
        });
        EXPECT_FALSE(outcome.called) << "the load must answer on a later drain";
        MainThreadQueue::Get().Drain();
        return outcome;
    }
};

TEST_F(AdsSdkTest, InitializeCompletesOnTheNextDrain) {
    AdsSdk ads;
    bool done = false;
    ads.Initialize([&] { done = true; });
    EXPECT_FALSE(done);
    MainThreadQueue::Get().Drain();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ads.Initialized());
}

TEST_F(AdsSdkTest, OfflineLoadFailsWithAClearError) {
    AdsSdk ads;
    const Outcome outcome = Load(ads);
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.ad.has_value());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->Text(), "No ad provider is available offline");
}

TEST_F(AdsSdkTest, FilledLoadGivesAnAdThatDestroyReleases) {
    AdsSdk ads;
    ads.SetFillForTests(true);
    Outcome outcome = Load(ads);
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.error.has_value());
    ASSERT_TRUE(outcome.ad.has_value());
    EXPECT_TRUE(outcome.ad->IsLoaded());
    EXPECT_EQ(outcome.ad->AdUnitId(), "rewarded-unit");
    EXPECT_NE(outcome.ad->ResponseInfoText(), "");
    outcome.ad->Destroy();
    // Destroy acts on the ad object in place: it stays usable for queries but reports itself
    // unloaded, with empty response text.
    EXPECT_FALSE(outcome.ad->IsLoaded());
    EXPECT_EQ(outcome.ad->ResponseInfoText(), "");
}

TEST_F(AdsSdkTest, CompletionIsHarmlessAfterTheSdkIsGone) {
    // Declared outside the block because the callback writes to it after the SDK has been
    // destroyed. The request must still be answered, with an error, and not dropped.
    bool failed = false;
    {
        AdsSdk ads;
        ads.LoadRewardedAd("unit", AdRequest{}, [&](std::optional<RewardedAd>, std::optional<AdError> error) {
            failed = error.has_value();
        });
    }
    MainThreadQueue::Get().Drain();
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace parapet
