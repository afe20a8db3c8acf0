#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace parapet {

/// The text assets shipped with the game (gun tables and the like), read-only, under one
/// resources folder. An asset is named by a path without extension, "/"-separated and relative to
/// that folder ("JSON/Gun_0"); the file is the one named exactly so, else with ".json", else with
/// ".txt" added. Names that would reach outside the folder ("..", absolute paths, links pointing
/// out) are not found. Safe from any thread.
class TextAssets {
public:
    /// `<contentDir>/resources`; the content folder defaults to the one of the source tree.
    static std::filesystem::path DefaultRoot(const std::filesystem::path& contentDir = PARAPET_DEFAULT_CONTENT_DIR);

    explicit TextAssets(std::filesystem::path root = DefaultRoot());

    /// The asset's text; nullopt when there is no such asset or it cannot be read.
    std::optional<std::string> Load(std::string_view path) const;
    /// The file an asset name resolves to; nullopt when not found.
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace parapet
