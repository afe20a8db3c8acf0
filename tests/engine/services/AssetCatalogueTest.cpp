/*
 * Loads documents through an AssetCatalogue, from a local folder and from an HTTP address, and
 * checks the text, source and error of each answer along with the state of the DownloadCache
 * beside it. A test starts a load and then drains the main-thread queue until the callback has
 * stored its result. The HTTP tests talk to a real server that runs on its own thread and counts
 * the requests it gets. The queue is shared by the whole process, so the fixture empties it before
 * and after each test.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <optional>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/services/AssetCatalogue.h"
#include "engine/services/AssetKey.h"
#include "engine/services/DownloadCache.h"
#include "ServiceTestSupport.h"

namespace parapet {
namespace {

using testing::DrainUntil;
using testing::TempFolder;
using testing::WriteText;

const std::string kLevelDocument = R"({"name":"Level_3","objects":[]})";

/// A catalogue server on the loopback interface, serving `/levels/<key>.json` from a map.
class LoopbackServer {
public:
    using Documents = std::map<std::string, std::string>;
    // Binds first and listens second, so the port number is known before the thread starts and
    // Url() needs no lock. The constructor returns once the server reports that it is running, or
    // after DrainUntil gives up, so a test can send requests straight away.
    explicit LoopbackServer(Documents documents) : documents_(std::move(documents)) {
        server_.Get(R"(/levels/([^/]+)\.json)", [this](const httplib::Request& request, httplib::Response& response) {
            // Counted before the lookup, so a request that ends in 404 is a hit too. A count of
            // zero therefore means that no request for a document matching the route arrived.
            ++hits_;
            const auto it = documents_.find(request.matches[1]);
            if (it == documents_.end()) {
                response.status = 404;
                return;
            }
            response.set_content(it->second, "application/json");
        });
        // The system picks a free port, which lets test processes run side by side without a
        // clash.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        DrainUntil([this] { return server_.is_running(); });
    }
    ~LoopbackServer() { Stop(); }
    // May be called more than once: after the first join the thread is no longer joinable, so the
    // destructor's call returns at once. The join is needed because destroying a std::thread that
    // is still joinable ends the program.
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/levels"; }
    int Hits() const { return hits_; }

private:
    Documents documents_;
    httplib::Server server_;
    int port_ = 0;
    // Atomic because the server's threads add to it while the test thread reads it.
    std::atomic<int> hits_ = 0;
    std::thread thread_;
};

class AssetCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Get().Clear(); }
    void TearDown() override { MainThreadQueue::Get().Clear(); }

    // Runs one load to its end and returns the answer. The callback writes into a local variable,
    // and the check right after LoadAsync shows that even a rejected key is answered later and not
    // from inside the call. If no answer comes in time the test is marked as failed and a default
    // result is returned.
    AssetLoadResult Load(AssetCatalogue& catalogue, const std::string& key) {
        std::optional<AssetLoadResult> result;
        catalogue.LoadAsync(key, [&](const AssetLoadResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "a load must answer on a later drain";
        EXPECT_TRUE(DrainUntil([&] { return result.has_value(); })) << key;
        return result.value_or(AssetLoadResult{});
    }

    // The order of these members matters: levels and cache are built from temp.Path(), so temp has
    // to come first. It is then also destroyed last, after the cache that works inside its folder.
    TempFolder temp;
    std::filesystem::path levels = temp.Path() / "content" / "levels";
    DownloadCache cache{temp.Path() / "cache"};
};

TEST_F(AssetCatalogueTest, LocalFolderServesTheKeysDocument) {
    WriteText(levels / "Level_3.json", kLevelDocument);
    AssetCatalogue catalogue(levels.string(), &cache);
    const auto result = Load(catalogue, "Level_3");
    EXPECT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.key, "Level_3");
    EXPECT_EQ(result.text, kLevelDocument);
    EXPECT_EQ(result.source, AssetSource::Local);
}

// Each error has to point at its own cause: the missing file's message holds the key, and the
// unreadable one says that the text is not JSON.
TEST_F(AssetCatalogueTest, LocalFailuresSayWhy) {
    WriteText(levels / "Level_4.json", "{ not json");
    AssetCatalogue catalogue(levels.string(), &cache);
    const auto missing = Load(catalogue, "Level_99");
    EXPECT_FALSE(missing.success);
    EXPECT_NE(missing.error.find("Level_99"), std::string::npos) << missing.error;
    const auto broken = Load(catalogue, "Level_4");
    EXPECT_FALSE(broken.success);
    EXPECT_NE(broken.error.find("not a JSON document"), std::string::npos) << broken.error;
}

// Runs the same bad keys through a local and a remote catalogue. Several of them name files that
// really exist here, so a plain "not found" would not prove anything; the error has to say that
// the key itself is invalid.
TEST_F(AssetCatalogueTest, KeysThatCouldLeaveTheCatalogueAreRejectedWithoutAnyAccess) {
    // Files a bad key could reach if it were spliced into a path or a URL.
    WriteText(temp.Path() / "content" / "secret.json", "{}");
    WriteText(levels / ".hidden.json", "{}");
    WriteText(levels / "sub" / "Level_1.json", "{}");
    LoopbackServer server(LoopbackServer::Documents{{"secret", "{}"}});
    const char* keys[] = {"../secret", "..", "sub/Level_1", "sub\\Level_1", "/etc/passwd", ".hidden", "Level_1.json",
                          "", "Level 1", "Level_1%2F", "Level_1?x=1", "Lével"};
    // One character over the limit, the shortest key that fails on length alone, since the letter
    // a is allowed.
    const std::string tooLong(kMaxAssetKeyLength + 1, 'a');
    AssetCatalogue local(levels.string(), &cache);
    AssetCatalogue remote(server.Url(), &cache);
    for (AssetCatalogue* catalogue : {&local, &remote}) {
        for (const std::string key : keys) {
            const auto result = Load(*catalogue, key);
            EXPECT_FALSE(result.success) << key;
            EXPECT_NE(result.error.find("invalid content key"), std::string::npos) << key << ": " << result.error;
        }
        const auto result = Load(*catalogue, tooLong);
        EXPECT_FALSE(result.success);
    }
    // No request and no cache folder after all these loads shows that the key is checked before
    // the network or the cache is touched. The folder check works because constructing a
    // DownloadCache does not create its folder.
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_FALSE(std::filesystem::exists(cache.Folder()));
    for (const char* key : {"Level_30", "level-a", "A_9"}) EXPECT_TRUE(IsValidAssetKey(key)) << key;
}

// Follows one key through three states: fetched from the server, read from the cache with the
// server stopped, and failing once the cache is empty as well. The first two loads use ASSERT
// because the later steps mean nothing without them.
TEST_F(AssetCatalogueTest, HttpDownloadIsCachedAndServedFromTheCacheOnceTheServerIsGone) {
    LoopbackServer server(LoopbackServer::Documents{{"Level_3", kLevelDocument}});
    AssetCatalogue catalogue(server.Url(), &cache);
    const auto first = Load(catalogue, "Level_3");
    ASSERT_TRUE(first.success) << first.error;
    EXPECT_EQ(first.text, kLevelDocument);
    EXPECT_EQ(first.source, AssetSource::Network);
    EXPECT_TRUE(cache.Has("Level_3"));
    EXPECT_EQ(server.Hits(), 1);

    // Stop() returns after the listening thread has ended, so the next load cannot reach the
    // server by a race.
    server.Stop();
    const auto second = Load(catalogue, "Level_3");
    ASSERT_TRUE(second.success) << second.error;
    EXPECT_EQ(second.text, kLevelDocument);
    EXPECT_EQ(second.source, AssetSource::Cache);

    cache.Clear();
    EXPECT_FALSE(cache.Has("Level_3"));
    EXPECT_TRUE(std::filesystem::is_directory(cache.Folder()));
    const auto third = Load(catalogue, "Level_3");
    EXPECT_FALSE(third.success);
    EXPECT_NE(third.error.find("cannot fetch"), std::string::npos) << third.error;
}

// Covers two kinds of failure. Level_4 is not in the map and gets a 404, while Level_5 arrives
// with a success status but an HTML body. Storing either would let a later load serve the bad
// answer from the cache.
TEST_F(AssetCatalogueTest, HttpFailuresAreNotCached) {
    LoopbackServer server(LoopbackServer::Documents{{"Level_5", "<html>oops</html>"}});
    AssetCatalogue catalogue(server.Url(), &cache);
    const auto missing = Load(catalogue, "Level_4");
    EXPECT_FALSE(missing.success);
    EXPECT_NE(missing.error.find("404"), std::string::npos) << missing.error;
    const auto notJson = Load(catalogue, "Level_5");
    EXPECT_FALSE(notJson.success);
    EXPECT_NE(notJson.error.find("not a JSON document"), std::string::npos) << notJson.error;
    EXPECT_FALSE(cache.Has("Level_4"));
    EXPECT_FALSE(cache.Has("Level_5"));
}

// An unsupported scheme, a port above 65535, a missing host and a port that is not a number. The
// constructor accepts all four, and the fault comes out through the callback of the load.
TEST_F(AssetCatalogueTest, BadAddressesFailEveryLoad) {
    for (const char* source : {"https://127.0.0.1/levels", "http://127.0.0.1:99999/levels", "http://:80/levels",
                               "http://127.0.0.1:x/levels"}) {
        AssetCatalogue catalogue(source, &cache);
        const auto result = Load(catalogue, "Level_1");
        EXPECT_FALSE(result.success) << source;
        EXPECT_FALSE(result.error.empty()) << source;
    }
}

// Starts five good loads and one with a bad key, then destroys the catalogue before anything
// drains the queue. The Drain() afterwards would run whatever callbacks were still posted, so a
// count of zero shows that destruction cancels both kinds of answer.
TEST_F(AssetCatalogueTest, NoCallbackRunsAfterTheCatalogueIsGone) {
    for (int i = 1; i <= 5; ++i) WriteText(levels / ("Level_" + std::to_string(i) + ".json"), kLevelDocument);
    int calls = 0;
    {
        AssetCatalogue catalogue(levels.string(), &cache);
        for (int i = 1; i <= 5; ++i) catalogue.LoadAsync("Level_" + std::to_string(i), [&](const AssetLoadResult&) { ++calls; });
        catalogue.LoadAsync("../x", [&](const AssetLoadResult&) { ++calls; });
    }
    MainThreadQueue::Get().Drain();
    EXPECT_EQ(calls, 0);
}

// Clear() has to empty the folder, including a subfolder the cache did not make, yet leave the
// folder itself. With the cache in temp/cache, the key "../escape" would land at temp/escape,
// which is why that path is checked.
TEST_F(AssetCatalogueTest, CacheKeepsItsFolderOnClearAndRefusesBadKeys) {
    ASSERT_TRUE(cache.Store("Level_1", "{}"));
    std::filesystem::create_directories(cache.Folder() / "leftover");
    EXPECT_EQ(cache.Path("Level_1"), cache.Folder() / "Level_1");
    EXPECT_EQ(cache.Read("Level_1"), "{}");
    EXPECT_FALSE(cache.Store("../escape", "{}"));
    EXPECT_TRUE(cache.Path("../escape").empty());
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "escape"));
    cache.Clear();
    EXPECT_TRUE(std::filesystem::is_directory(cache.Folder()));
    EXPECT_TRUE(std::filesystem::is_empty(cache.Folder()));
}

}  // namespace
}  // namespace parapet
