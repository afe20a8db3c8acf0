/*
 * Checks which analytics records go to which service, in what order and with which parameters. The
 * loader supplies the level number and the flag that lets the level start reach the event service,
 * and a recorder keeps what was sent. The tests read records by index, so the recorder is cleared
 * before each new round.
 */
#include "game/hud/AnalyticsEvents.h"

#include <gtest/gtest.h>

#include "game/startup/LoaderFixture.h"

namespace parapet {
namespace {

class AnalyticsEventsTest : public test::BareLoaderFixture {
protected:
    void SetUp() override {
        BareLoaderFixture::SetUp();
        // Drops anything sent while the fixture starts up, so that index 0 is the first record of
        // the test itself.
        platform.outside().analytics.Recorder().ClearCaptured();
    }
    const std::vector<AnalyticsRecord>& Sent() { return platform.outside().analytics.Recorder().Captured(); }
};

TEST_F(AnalyticsEventsTest, PairedEventGoesToBothServicesInOrder) {
    Analytics::SendPaired("Fire");
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Fire", "event:Fire"}));
    EXPECT_TRUE(Sent()[1].params.empty());
}

TEST_F(AnalyticsEventsTest, LevelWonAtSevenSendsTheCompleteRow) {
    loader->currLevel = 7;
    Analytics::SendLevelProgression(Analytics::LevelResult::Complete);
    // One call gives three records in a fixed order: event, progression, social.
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0].service, "event");
    EXPECT_EQ(Sent()[0].name, EventAnalytics::kEventLevelEnd);
    EXPECT_EQ(Sent()[0].params, (nlohmann::json{{"LevelComplete", "Level_7"}}));
    EXPECT_EQ(Sent()[1].service, "progression");
    EXPECT_EQ(Sent()[1].name, "Level_7");
    EXPECT_EQ(Sent()[1].params["status"], "Complete");
    EXPECT_EQ(Sent()[2].service, "social");
    EXPECT_EQ(Sent()[2].params,
              (nlohmann::json{{"content_id", "LevelFinish"}, {"description", "Level_7"}, {"success", "1"}}));
}

TEST_F(AnalyticsEventsTest, LevelStartSkipsTheEventServiceUntilItIsReady) {
    loader->currLevel = 3;
    Analytics::SendLevelProgression(Analytics::LevelResult::Start);
    // With the flag still off the event record is left out, so progression moves up to index 0 and
    // two records remain.
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"progression:Level_3", "social:level_achieved"}));
    platform.outside().analytics.Recorder().ClearCaptured();
    loader->IsHalvaneEnabled = true;
    Analytics::SendLevelProgression(Analytics::LevelResult::Start);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0].name, EventAnalytics::kEventLevelStart);
    // The start row carries the bare number as a string, "3", while the end rows carry "Level_3".
    EXPECT_EQ(Sent()[0].params, (nlohmann::json{{"Level", "3"}}));
    EXPECT_EQ(Sent()[2].params["content_id"], "LevelStart");

    // Without this the Fail records would land at indices 3 to 5, and the checks below would read
    // the start rows.
    platform.outside().analytics.Recorder().ClearCaptured();
    Analytics::SendLevelProgression(Analytics::LevelResult::Fail);
    EXPECT_EQ(Sent()[0].params, (nlohmann::json{{"LevelFail", "Level_3"}}));
    EXPECT_EQ(Sent()[2].params["success"], "1");  // also for a loss
}

}  // namespace
}  // namespace parapet
