/*
 * Keeps the text of each key in a file named after it, with disk access serialized by one mutex.
 * Path() is the gate: an invalid key yields an empty path, and Has, Read and Store return on that
 * before they lock or touch the disk. Failures of the file operations come back as return values.
 */
#include "engine/services/DownloadCache.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/services/AssetKey.h"

namespace parapet {

std::filesystem::path DownloadCache::Path(const std::string& key) const {
    if (!IsValidAssetKey(key)) return {};
    return folder_ / key;
}

bool DownloadCache::Has(const std::string& key) const {
    const auto path = Path(key);
    if (path.empty()) return false;
    std::lock_guard lock(mutex_);
    std::error_code error;
    // The answer can be stale once the lock is released, as a Clear() may follow; Read() then
    // returns nullopt.
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> DownloadCache::Read(const std::string& key) const {
    const auto path = Path(key);
    if (path.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    std::error_code error;
    // On Linux a stream can open a directory, so the file type is checked first.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file sets the fail bit on text, not the bad bit on file, so it yields an empty
    // string and not nullopt.
    if (file.bad()) return std::nullopt;
    return text.str();
}

bool DownloadCache::Store(const std::string& key, const std::string& text) {
    const auto path = Path(key);
    if (path.empty()) return false;
    std::lock_guard lock(mutex_);
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // Tests the error and not the return value, which is also false when the folder already
    // exists.
    if (error) return false;
    // A leading dot keeps the temporary name out of the key space.
    auto temporary = folder_ / ("." + key + ".part");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // Flushing brings out write errors while the partial file can still be dropped; the
        // destructor's close would hide them.
        if (!(file << text) || !file.flush()) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // The block above has closed the stream, so a complete file is moved.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool DownloadCache::Clear() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) return true;
    // Collected first, so nothing is removed under a running directory walk.
    std::vector<std::filesystem::path> entries;
    for (auto it = std::filesystem::directory_iterator(folder_, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error))
        entries.push_back(it->path());
    if (error) {
        Log::Error(fmt::format("The download cache {} cannot be listed: {}", folder_.string(), error.message()));
        return false;
    }
    bool ok = true;
    for (const auto& entry : entries) {
        std::filesystem::remove_all(entry, error);
        // An entry that has already vanished is no error, and one that fails does not stop the
        // rest.
        if (error) {
            Log::Error(fmt::format("The download cache file {} cannot be removed: {}", entry.string(), error.message()));
            ok = false;
        }
    }
    return ok;
}

}  // namespace parapet
