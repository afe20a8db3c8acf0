#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace parapet {

/// The game's folders on this machine, after the XDG base-directory rules:
/// - persistent data (settings store, gun files): `$XDG_DATA_HOME/parapet`, else `~/.local/share/parapet`;
/// - download cache: `$XDG_CACHE_HOME/parapet`, else `~/.cache/parapet`;
/// - state (logs, analytics): `$XDG_STATE_HOME/parapet`, else `~/.local/state/parapet`.
/// A variable that is empty or not an absolute path counts as unset; one whose folder cannot be
/// created falls back to the home default. An override folder (`--data-dir`) puts the three under
/// it as `data`, `cache` and `state`, without fallback.
///
/// Each folder is resolved and created on first use. Main thread only.
class DataFolder {
public:
    /// Looks up an environment variable; nullopt when unset.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    /// The process environment (getenv).
    static std::optional<std::string> ProcessEnvironment(const std::string& name);

    explicit DataFolder(std::optional<std::filesystem::path> overrideDir = std::nullopt,
                        Environment environment = ProcessEnvironment);

    /// The persistent data folder, created if missing.
    const std::filesystem::path& Data() const;
    /// The download cache folder, created if missing.
    const std::filesystem::path& Cache() const;
    /// The state folder (logs, analytics), created if missing.
    const std::filesystem::path& State() const;
    /// The user's home: $HOME when absolute, else the password database's, else the temporary folder.
    std::filesystem::path Home() const;

private:
    struct Kind {
        const char* variable;
        const char* homeDefault;
        const char* overrideName;
    };
    const std::filesystem::path& Resolve(const Kind& kind, std::optional<std::filesystem::path>& cached) const;

    std::optional<std::filesystem::path> overrideDir_;
    Environment environment_;
    mutable std::optional<std::filesystem::path> data_;
    mutable std::optional<std::filesystem::path> cache_;
    mutable std::optional<std::filesystem::path> state_;
};

}  // namespace parapet
