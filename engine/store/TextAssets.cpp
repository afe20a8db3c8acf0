/*
 * Maps an asset name to a file under one root folder and reads it. Resolve first refuses a name on
 * its text alone, then compares canonical paths, so a link cannot lead out of the root; Load reads
 * whatever Resolve accepts. Nothing is cached, so each call looks at the disk again.
 */
#include "engine/store/TextAssets.h"

#include "engine/store/Files.h"

#include <algorithm>
#include <system_error>

namespace parapet {
namespace fs = std::filesystem;

namespace {

/// Only plain relative names: no empty, "." or ".." parts, no backslashes or NULs.
bool IsPlainRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // `<=` gives a trailing slash one last, empty part to refuse: for "a/" start reaches 2, the
    // size, and the name fails.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool IsInside(const fs::path& file, const fs::path& root) {
    // Compares whole path parts, not characters, so "/res2/x" is not inside "/res". The root
    // itself does not count as inside.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return rootEnd == root.end() && fileIt != file.end();
}

}  // namespace

fs::path TextAssets::DefaultRoot(const fs::path& contentDir) { return contentDir / "resources"; }

TextAssets::TextAssets(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> TextAssets::Resolve(std::string_view path) const {
    if (!IsPlainRelative(path)) return std::nullopt;
    std::error_code ec;
    fs::path realRoot = fs::canonical(root_, ec);
    if (ec) return std::nullopt;
    for (const char* extension : {"", ".json", ".txt"}) {
        fs::path candidate = root_ / (std::string(path) + extension);
        if (!FileExists(candidate)) continue;
        fs::path real = fs::canonical(candidate, ec);
        // A candidate that leads outside is skipped and the next extension is still tried.
        if (!ec && IsInside(real, realRoot)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> TextAssets::Load(std::string_view path) const {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    return ReadTextFile(*file);
}

}  // namespace parapet
