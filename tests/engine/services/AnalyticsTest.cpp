/*
 * Sends events through the hub's progression, event and social services and checks what reaches
 * listeners, the in-memory capture and the per-service files. A fixed sample of calls is paired
 * with the records it should produce, and several tests compare against that list. Files are read
 * only after a flush or after the owning hub or writer is destroyed, since writing happens apart
 * from the call. Dependency checks and social initialisation answer through the main-thread queue,
 * so those tests drain it before looking at the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/AnalyticsHub.h"
#include "ServiceTestSupport.h"

namespace parapet {
namespace {

using nlohmann::json;
using testing::ReadText;
using testing::TempFolder;

// Parses each line on its own, so a record broken across lines makes the parse throw and the test
// fail.
std::vector<json> ReadLines(const std::filesystem::path& path) {
    std::vector<json> lines;
    std::istringstream text(ReadText(path));
    std::string line;
    while (std::getline(text, line)) lines.push_back(json::parse(line));
    return lines;
}

// Turns records into JSON so that they can be compared with the expected lists as whole values.
std::vector<json> ToJson(const std::vector<AnalyticsRecord>& records) {
    std::vector<json> out;
    for (const auto& record : records) out.push_back(record.ToJson());
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    // The main-thread queue outlives a test, so callbacks left in it must not carry over in either
    // direction.
    void SetUp() override { MainThreadQueue::Get().Clear(); }
    void TearDown() override { MainThreadQueue::Get().Clear(); }
    TempFolder folder;
};

// A level won and a button tap, the way the game sends them.
void SendSample(AnalyticsHub& hub) {
    // The order of these seven calls must match kSampleRecords entry for entry; change both
    // together.
    hub.Progression().Initialize();
    hub.Events().LogEvent(EventAnalytics::kEventLevelEnd, "LevelComplete", "Level_7");
    hub.Progression().AddProgressionEvent(ProgressionStatus::Complete, "Level_7");
    hub.Social().LogAppEvent(SocialSdk::kEventLevelAchieved, std::nullopt,
                             {{SocialSdk::kParamContentId, "LevelFinish"},
                              {SocialSdk::kParamDescription, "Level_7"},
                              {SocialSdk::kParamSuccess, "1"}});
    hub.Progression().AddDesignEvent("Fire");
    hub.Events().LogEvent("Fire");
    hub.Social().LogAppEvent("coins", 2.5);
}

// One record for each call in SendSample, in call order. The nullopt passed with the level event
// leaves no value_to_sum entry, while the 2.5 passed with coins does.
const std::vector<json> kSampleRecords = {
    {{"service", "progression"}, {"name", "initialize"}, {"params", json::object()}},
    {{"service", "event"}, {"name", "level_end"}, {"params", {{"LevelComplete", "Level_7"}}}},
    {{"service", "progression"}, {"name", "Level_7"}, {"params", {{"status", "Complete"}}}},
    {{"service", "social"},
     {"name", "level_achieved"},
     {"params", {{"content_id", "LevelFinish"}, {"description", "Level_7"}, {"success", "1"}}}},
    {{"service", "progression"}, {"name", "Fire"}, {"params", json::object()}},
    {{"service", "event"}, {"name", "Fire"}, {"params", json::object()}},
    {{"service", "social"}, {"name", "coins"}, {"params", {{"value_to_sum", 2.5}}}},
};

// Keeps the order of the sample, because each service has a file of its own: three records for
// progression, two for event and two for social.
std::vector<json> OfService(const std::string& service) {
    std::vector<json> out;
    for (const auto& record : kSampleRecords)
        if (record["service"] == service) out.push_back(record);
    return out;
}

TEST_F(AnalyticsTest, ListenersAndCaptureSeeEveryCallInOrderAndFilesHoldThemAfterShutdown) {
    // Outlives the hub, so what the listener heard can still be compared after shutdown.
    std::vector<AnalyticsRecord> heard;
    {
        // No flush is called in this block. Destroying the hub at its end must itself bring the
        // records to disk before the files are read.
        AnalyticsHub hub(folder.Path());
        hub.Recorder().SetCapture(true);
        hub.Recorder().AddListener([&](const AnalyticsRecord& record) { heard.push_back(record); });
        SendSample(hub);
        EXPECT_EQ(ToJson(hub.Recorder().Captured()), kSampleRecords);
    }
    EXPECT_EQ(ToJson(heard), kSampleRecords);
    const auto analytics = folder.Path() / "analytics";
    for (const char* service : {"progression", "event", "social"})
        EXPECT_EQ(ReadLines(analytics / (std::string(service) + ".jsonl")), OfService(service)) << service;
}

TEST_F(AnalyticsTest, FlushWaitsForTheWriterAndLaterRunsAppend) {
    // Each flush is read back at once, before a writer that was only woken could have written.
    const auto file = folder.Path() / "event.jsonl";
    std::string expected;
    {
        AnalyticsWriter writer(folder.Path());
        // The whole file is compared after every line, so a lost, repeated or reordered line fails
        // at the index where it first happens.
        for (int i = 0; i < 200; ++i) {
            const std::string line = R"({"index":)" + std::to_string(i) + "}";
            expected += line + "\n";
            writer.Append("event", line);
            writer.Flush();
            ASSERT_EQ(ReadText(file), expected) << "after line " << i;
        }
    }
    {
        // A second writer on the same folder must keep the 200 lines already there. It is not
        // flushed, so its destructor has to finish the write.
        AnalyticsWriter writer(folder.Path());
        writer.Append("event", "second run");
    }
    EXPECT_EQ(ReadText(file), expected + "second run\n");
}

TEST_F(AnalyticsTest, HubsAreIsolatedAndCaptureIsOffByDefault) {
    AnalyticsHub first(folder.Path() / "a");
    AnalyticsHub second(folder.Path() / "b");
    int heardBySecond = 0;
    second.Recorder().AddListener([&](const AnalyticsRecord&) { ++heardBySecond; });
    first.Events().LogEvent("only_first");
    first.Recorder().Flush();
    // Both hubs are flushed first, so the missing file below cannot be just a write that is still
    // pending.
    second.Recorder().Flush();
    EXPECT_EQ(heardBySecond, 0);
    EXPECT_TRUE(first.Recorder().Captured().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "b" / "analytics" / "event.jsonl"));
}

TEST_F(AnalyticsTest, RemovedListenerHearsNothingAndAListenerMayRemoveItself) {
    AnalyticsHub hub({});
    int removedCalls = 0, selfRemovingCalls = 0, steadyCalls = 0;
    const int removed = hub.Recorder().AddListener([&](const AnalyticsRecord&) { ++removedCalls; });
    // Declared before the listener is added, because the lambda captures it by reference and the
    // id is known only once AddListener returns.
    int selfId = 0;
    selfId = hub.Recorder().AddListener([&](const AnalyticsRecord&) {
        ++selfRemovingCalls;
        hub.Recorder().RemoveListener(selfId);
    });
    // Added after the listener that removes itself, so it would miss a record if that removal
    // upset the pass over the listeners.
    hub.Recorder().AddListener([&](const AnalyticsRecord&) { ++steadyCalls; });
    hub.Recorder().RemoveListener(removed);
    int lateCalls = 0;
    bool addedOne = false;
    hub.Recorder().AddListener([&](const AnalyticsRecord&) {
        // The exchange returns the old value: false on the first record, which adds the late
        // listener, and true afterwards, which returns early. Without it each record would add
        // another.
        if (std::exchange(addedOne, true)) return;
        hub.Recorder().AddListener([&](const AnalyticsRecord&) { ++lateCalls; });
    });
    hub.Events().LogEvent("a");
    EXPECT_EQ(lateCalls, 0) << "a listener added during a call hears the next record";
    hub.Events().LogEvent("b");
    EXPECT_EQ(removedCalls, 0);
    // Over the two events the self-removing listener hears only "a", the steady one hears both,
    // and the late one hears only "b".
    EXPECT_EQ(selfRemovingCalls, 1);
    EXPECT_EQ(steadyCalls, 2);
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(AnalyticsTest, EveryNameIsWrittenAsValidJsonWhateverItHolds) {
    // Each pair holds the name logged and the name expected after parsing. They match when
    // escaping is undone by the parse; only the invalid byte comes back changed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Fire", "Fire"},
        {"say \"hi\"", "say \"hi\""},
        {"back\\slash", "back\\slash"},
        {"new\nline\t\x01", "new\nline\t\x01"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"bad\xff", "bad\xef\xbf\xbd"},  // an invalid byte becomes the replacement character
    };
    {
        // The block ends the hub's life, so the file is complete when it is read.
        AnalyticsHub hub(folder.Path());
        for (const auto& [name, expected] : cases) hub.Events().LogEvent(name);
    }
    std::istringstream text(ReadText(folder.Path() / "analytics" / "event.jsonl"));
    std::string line;
    for (const auto& [name, expected] : cases) {
        // One line is read for each case. A newline written unescaped would split its record and
        // put every later read out of step.
        ASSERT_TRUE(std::getline(text, line));
        json record = json::parse(line);
        EXPECT_EQ(record, (json{{"service", "event"}, {"name", expected}, {"params", json::object()}})) << line;
        // Checked on the raw text because comparing parsed objects ignores key order. Searching
        // backwards from position 0 can match only at the start of the line.
        EXPECT_EQ(line.rfind(R"({"service":"event","name":)", 0), 0u) << "service, name, params in that order";
    }
}

TEST_F(AnalyticsTest, UnwritableFolderLogsOneErrorAndKeepsWorkingInMemory) {
    // A plain file where the state folder should be: nothing can be created under it.
    testing::WriteText(folder.Path() / "blocked", "x");
    std::vector<std::string> errors;
    // Only errors are collected, so other log output does not affect the count.
    const int logId = Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) errors.push_back(text);
    });
    {
        AnalyticsHub hub(folder.Path() / "blocked");
        hub.Recorder().SetCapture(true);
        int heard = 0;
        hub.Recorder().AddListener([&](const AnalyticsRecord&) { ++heard; });
        SendSample(hub);
        hub.Recorder().Flush();
        EXPECT_FALSE(hub.Recorder().Writable());
        // Listeners and capture must get all seven sample records although none can be stored.
        EXPECT_EQ(heard, static_cast<int>(kSampleRecords.size()));
        EXPECT_EQ(ToJson(hub.Recorder().Captured()), kSampleRecords);
    }
    // Runs after the hub is gone and while the log listener is still attached, so an error raised
    // at shutdown or from the queue is counted too.
    MainThreadQueue::Get().Drain();
    // Removed before the assertion below can leave the test, as the listener refers to the local
    // errors list.
    Log::RemoveListener(logId);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("blocked"), std::string::npos) << errors[0];
}

TEST_F(AnalyticsTest, DependencyCheckAnswersOnlyOnTheNextDrain) {
    struct Case {
        // When empty, no result is set on the hub and its default answer is tested.
        std::optional<DependencyStatus> result;
        DependencyStatus expected;
        const char* text;
    };
    const Case cases[] = {
        {std::nullopt, DependencyStatus::Available, "Available"},
        {DependencyStatus::UnavailableOther, DependencyStatus::UnavailableOther, "UnavailableOther"},
    };
    for (const Case& c : cases) {
        // A new hub for each case, so a result set for one does not reach the next.
        AnalyticsHub hub({});
        if (c.result) hub.Events().SetDependencyResult(*c.result);
        // A list rather than a single value, so that a callback run twice would be noticed.
        std::vector<DependencyStatus> answers;
        hub.Events().CheckAndFixDependenciesAsync([&](DependencyStatus status) { answers.push_back(status); });
        EXPECT_TRUE(answers.empty()) << c.text;
        MainThreadQueue::Get().Drain();
        ASSERT_EQ(answers.size(), 1u) << c.text;
        EXPECT_EQ(answers[0], c.expected);
        EXPECT_STREQ(DependencyStatusName(answers[0]), c.text);
    }
}

TEST_F(AnalyticsTest, CollectionSwitchIsRecordedAndDoesNotGateEvents) {
    AnalyticsHub hub({});
    hub.Recorder().SetCapture(true);
    // Logged before collection is switched on, and still expected in the capture.
    hub.Events().LogEvent("before");
    // The call leaves a record of its own, named collection_enabled, which carries the new value.
    hub.Events().SetAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(hub.Events().CollectionEnabled());
    const std::vector<json> expected = {
        {{"service", "event"}, {"name", "before"}, {"params", json::object()}},
        {{"service", "event"}, {"name", "collection_enabled"}, {"params", {{"enabled", true}}}},
    };
    EXPECT_EQ(ToJson(hub.Recorder().Captured()), expected);
}

TEST_F(AnalyticsTest, SocialInitCompletesOnTheNextDrainAndCanBeMadeToFail) {
    for (const bool fails : {false, true}) {
        AnalyticsHub hub({});
        hub.Social().SetInitFails(fails);
        // Stays empty until the callback runs, which tells a callback that never came from one
        // that found the SDK uninitialised.
        std::optional<bool> initializedInCallback;
        // The state is read inside the callback, so it must already be settled by then. The
        // callback also runs when initialisation fails, and IsInitialized is then false.
        hub.Social().Init([&] { initializedInCallback = hub.Social().IsInitialized(); });
        EXPECT_FALSE(initializedInCallback.has_value());
        MainThreadQueue::Get().Drain();
        ASSERT_TRUE(initializedInCallback.has_value());
        EXPECT_EQ(*initializedInCallback, !fails);
    }
}

}  // namespace
}  // namespace parapet
