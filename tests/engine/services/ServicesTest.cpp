#include <gtest/gtest.h>

#include <optional>

#include "engine/core/MainThread.h"
#include "engine/services/Services.h"
#include "ServiceTestSupport.h"

namespace parapet {
namespace {

using testing::TempFolder;

// One run's services wired from their folders: analytics under the state folder, level content
// from the content folder, the offline switch on the device.
TEST(ServicesTest, OptionsReachEveryService) {
    MainThreadQueue::Get().Clear();
    TempFolder temp;
    testing::WriteText(temp.Path() / "content" / "levels" / "Level_1.json", "{}");
    {
        Services services({temp.Path() / "state", temp.Path() / "cache", (temp.Path() / "content" / "levels").string(), true});
        EXPECT_FALSE(services.device.InternetReachable());
        services.analytics.Events().LogEvent("Play");
        std::optional<AssetLoadResult> result;
        services.catalogue.LoadAsync("Level_1", [&](const AssetLoadResult& r) { result = r; });
        ASSERT_TRUE(testing::DrainUntil([&] { return result.has_value(); }));
        EXPECT_TRUE(result->success) << result->error;
        EXPECT_EQ(services.downloadCache.Folder(), temp.Path() / "cache");
    }
    EXPECT_EQ(testing::ReadText(temp.Path() / "state" / "analytics" / "event.jsonl"),
              R"({"service":"event","name":"Play","params":{}})"
              "\n");
    MainThreadQueue::Get().Clear();
}

}  // namespace
}  // namespace parapet
