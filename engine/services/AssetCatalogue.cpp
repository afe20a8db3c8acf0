/*
 * Fetches JSON documents by key from a folder or a plain HTTP server and posts each result to the
 * main-thread queue. The constructor settles which, keeping a malformed address as an error text
 * that Load then returns for every key. LoadAsync reads a local document within the call, or
 * queues a job for a worker thread that runs one Load at a time; both paths end in Deliver. mutex_
 * guards the job list and the stop flag.
 */
#include "engine/services/AssetCatalogue.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/MainThread.h"
#include "engine/services/AssetKey.h"
#include "engine/services/DownloadCache.h"
#include "engine/services/HttpGet.h"

namespace parapet {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

AssetLoadResult Failure(const std::string& key, std::string error) {
    AssetLoadResult result;
    result.key = key;
    result.error = std::move(error);
    return result;
}

AssetLoadResult Success(const std::string& key, std::string text, AssetSource source) {
    AssetLoadResult result;
    result.key = key;
    result.success = true;
    result.text = std::move(text);
    result.source = source;
    return result;
}

}  // namespace

// Splits an HTTP source into host_, port_ and basePath_: example:8080/data/ after the scheme gives
// example, 8080 and /data. Text with neither scheme is taken as a folder, without checking that it
// exists.
AssetCatalogue::AssetCatalogue(std::string source, DownloadCache* cache) : source_(std::move(source)), cache_(cache) {
    const std::string_view text = source_;
    if (text.starts_with(kHttps)) {
        remote_ = true;
        sourceError_ = "https catalogues are not supported: " + source_;
        return;
    }
    if (!text.starts_with(kHttp)) {
        folder_ = source_;
        return;
    }
    remote_ = true;
    std::string_view rest = text.substr(kHttp.size());
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    basePath_ = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    while (!basePath_.empty() && basePath_.back() == '/') basePath_.pop_back();

    std::string_view portText;
    // An IPv6 literal comes in brackets because its own colons would otherwise pass for the port
    // separator; host_ keeps it without them.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            sourceError_ = "bad catalogue address: " + source_;
            return;
        }
        host_ = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                sourceError_ = "bad catalogue address: " + source_;
                return;
            }
            portText = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.find(':');
        host_ = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    // A colon with nothing after it must enter this check too, or it would quietly keep the
    // default port. Comparing end with the end of the text rejects 80x, where from_chars stops
    // after 80 without an error.
    if (!portText.empty() || authority.ends_with(':')) {
        int port = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
            sourceError_ = "bad port in catalogue address: " + source_;
            return;
        }
        port_ = port;
    }
    if (host_.empty()) sourceError_ = "no host in catalogue address: " + source_;
}

// Drops callbacks that have not run yet. Expiring the token first silences results already posted,
// and clearing the jobs discards waiting ones. The join then waits for a load under way, since the
// worker still uses the members.
AssetCatalogue::~AssetCatalogue() {
    alive_.reset();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void AssetCatalogue::LoadAsync(const std::string& key, Callback callback) {
    // The key is joined unescaped into a file path or request path, so it is checked before either
    // is built.
    if (!IsValidAssetKey(key)) {
        Deliver(Failure(key, fmt::format("invalid content key \"{}\"", key)), std::move(callback));
        return;
    }
    // A local folder is read at once, so the result arrives on the next drain whatever the
    // machine's load: a scripted headless run then sees it on the same frame every time.
    if (!remote_) {
        Deliver(Load(key), std::move(callback));
        return;
    }
    std::lock_guard lock(mutex_);
    jobs_.push_back({key, std::move(callback)});
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

void AssetCatalogue::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        // Tested before the jobs, so stopping does not start another download.
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Deliver(Load(job.key), std::move(job.callback));
        lock.lock();
    }
}

// Also runs on the worker. It copies aliveToken_, a separate object from alive_, so the
// destructor's reset does not race with the copy.
void AssetCatalogue::Deliver(AssetLoadResult result, Callback callback) const {
    if (!callback) return;
    MainThreadQueue::Get().Post(
        [alive = aliveToken_, result = std::move(result), callback = std::move(callback)] {
            if (alive.lock()) callback(result);
        });
}

AssetLoadResult AssetCatalogue::Load(const std::string& key) const {
    if (!sourceError_.empty()) return Failure(key, sourceError_);
    return remote_ ? LoadRemote(key) : LoadLocal(key);
}

AssetLoadResult AssetCatalogue::LoadLocal(const std::string& key) const {
    const auto path = folder_ / (key + ".json");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Failure(key, fmt::format("no content \"{}\" in {}", key, folder_.string()));
    std::ifstream file(path, std::ios::binary);
    if (!file) return Failure(key, fmt::format("cannot read {}", path.string()));
    std::ostringstream text;
    text << file.rdbuf();
    std::string document = text.str();
    if (!nlohmann::json::accept(document)) return Failure(key, fmt::format("{} is not a JSON document", path.string()));
    return Success(key, std::move(document), AssetSource::Local);
}

AssetLoadResult AssetCatalogue::LoadRemote(const std::string& key) const {
    // A cached copy is used without asking the server. One that is no longer valid JSON counts as
    // a miss, and a good download is then stored under the same key.
    if (cache_) {
        if (auto cached = cache_->Read(key); cached && nlohmann::json::accept(*cached))
            return Success(key, std::move(*cached), AssetSource::Cache);
    }
    HttpRequest request;
    request.host = host_;
    request.port = port_;
    request.path = basePath_ + "/" + key + ".json";
    request.connectTimeoutSeconds = kConnectTimeoutSeconds;
    request.readTimeoutSeconds = kReadTimeoutSeconds;
    request.maxBodyBytes = kMaxDocumentBytes;
    HttpReply reply = HttpGet(request);
    const std::string& path = request.path;
    // Tested before the status, so an oversized reply is reported by its size whatever status it
    // carries.
    if (reply.tooLarge) return Failure(key, fmt::format("{} is larger than {} bytes", path, kMaxDocumentBytes));
    if (reply.status == 0)
        return Failure(key, fmt::format("cannot fetch {} from {}:{} ({})", path, host_, port_, reply.error));
    if (reply.status != 200) return Failure(key, fmt::format("the catalogue answered {} for {}", reply.status, path));
    std::string body = std::move(reply.body);
    // Checked before storing, so an HTML page answered with status 200 never reaches the cache.
    if (!nlohmann::json::accept(body)) return Failure(key, fmt::format("{} is not a JSON document", path));
    // A cache that cannot be written only costs a download next time.
    if (cache_) cache_->Store(key, body);
    return Success(key, std::move(body), AssetSource::Network);
}

}  // namespace parapet
