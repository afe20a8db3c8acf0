#pragma once
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace parapet {

/// Downloaded content kept on disk, one file per key (see IsValidAssetKey) directly in the cache
/// folder. Thread-safe: the asset catalogue stores from its worker while the main thread may
/// Clear().
class DownloadCache {
public:
    /// The folder is created on the first Store().
    explicit DownloadCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }
    /// The file of a key; empty for an invalid key.
    std::filesystem::path Path(const std::string& key) const;
    bool Has(const std::string& key) const;
    /// The stored text; nullopt when absent, unreadable or the key is invalid.
    std::optional<std::string> Read(const std::string& key) const;
    /// Writes through a temporary file renamed over the old one, so a reader never sees half a
    /// file. False (nothing stored) when the key is invalid or the folder cannot be written.
    bool Store(const std::string& key, const std::string& text);
    /// Removes everything in the folder, keeping the folder itself. False (logged) when something
    /// could not be removed or the folder cannot be listed; a missing folder is already clear.
    bool Clear();

private:
    std::filesystem::path folder_;
    mutable std::mutex mutex_;
};

}  // namespace parapet
