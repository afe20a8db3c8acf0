#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace parapet {

class DownloadCache;

enum class AssetSource { Local, Network, Cache };

/// The outcome of one catalogue load.
struct AssetLoadResult {
    std::string key;
    bool success = false;
    /// The JSON document on success.
    std::string text;
    /// Why the load failed, for a log line; empty on success.
    std::string error;
    /// Where a successful load came from.
    AssetSource source = AssetSource::Local;
};

/// Level content documents by key ("Level_3"), from a local folder (`<folder>/<key>.json`) or
/// from a web server (`http://host[:port][/base]` serves `<base>/<key>.json`; downloads are kept
/// in the download cache and served from there next time). Loads run one at a time on a worker
/// thread; results are posted to the main-thread queue. A key outside IsValidAssetKey fails
/// without touching the disk or the network. Only documents that parse as JSON succeed.
/// Main thread only, including destruction.
class AssetCatalogue {
public:
    using Callback = std::function<void(const AssetLoadResult&)>;

    /// source: a folder or an http:// URL (https is not supported and fails every load).
    /// cache may be null (no caching); it must outlive the catalogue.
    AssetCatalogue(std::string source, DownloadCache* cache);
    /// Drops loads not yet started, waits for the running one (bounded by the network timeouts),
    /// and guarantees that no callback of this catalogue runs afterwards, even one already posted.
    ~AssetCatalogue();
    AssetCatalogue(const AssetCatalogue&) = delete;
    AssetCatalogue& operator=(const AssetCatalogue&) = delete;

    /// The callback runs on a later drain of the main-thread queue, never inside this call.
    void LoadAsync(const std::string& key, Callback callback);

    const std::string& Source() const { return source_; }
    bool IsRemote() const { return remote_; }

    /// Seconds to wait for a connection and for each read from the server.
    static constexpr int kConnectTimeoutSeconds = 3;
    static constexpr int kReadTimeoutSeconds = 10;
    /// Larger documents are refused.
    static constexpr std::size_t kMaxDocumentBytes = 32u << 20;

private:
    struct Job {
        std::string key;
        Callback callback;
    };
    void Run();
    AssetLoadResult Load(const std::string& key) const;
    AssetLoadResult LoadLocal(const std::string& key) const;
    AssetLoadResult LoadRemote(const std::string& key) const;
    void Deliver(AssetLoadResult result, Callback callback) const;

    std::string source_;
    DownloadCache* cache_;
    bool remote_ = false;
    std::string sourceError_;
    std::string host_;
    int port_ = 80;
    std::string basePath_;
    std::filesystem::path folder_;

    // Posted callbacks hold a weak reference and do nothing once this is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Copied by the worker; never changed after construction, so that copy needs no lock.
    const std::weak_ptr<int> aliveToken_ = alive_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace parapet
