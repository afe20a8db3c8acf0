/*
 * Works out where the three folders live and makes them on demand. Data, Cache and State differ
 * just in the names they pass to Resolve, which tries the override folder, then the XDG variable,
 * then the default under Home, and stores the answer in the caller's cache member. Environment
 * lookups go through the injected function, so a test can supply its own variables.
 */
#include "engine/store/DataFolder.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace parapet {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "parapet";

/// Creates `dir` if needed and checks that files can be made in it.
bool MakeWritable(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        error = "not a folder";
        return false;
    }
    // An existing folder gets this far whatever its permissions are. Making a file in it takes
    // both the write and the search permission, hence both flags.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        error = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> DataFolder::ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // Unset and empty stay distinct here: an empty variable comes back as an empty string, which
    // Resolve and Home then pass over because it is not an absolute path.
    if (!value) return std::nullopt;
    return std::string(value);
}

DataFolder::DataFolder(std::optional<fs::path> overrideDir, Environment environment)
    : overrideDir_(std::move(overrideDir)), environment_(std::move(environment)) {}

const fs::path& DataFolder::Data() const {
    static const Kind kind{"XDG_DATA_HOME", ".local/share", "data"};
    return Resolve(kind, data_);
}

const fs::path& DataFolder::Cache() const {
    static const Kind kind{"XDG_CACHE_HOME", ".cache", "cache"};
    return Resolve(kind, cache_);
}

const fs::path& DataFolder::State() const {
    static const Kind kind{"XDG_STATE_HOME", ".local/state", "state"};
    return Resolve(kind, state_);
}

fs::path DataFolder::Home() const {
    if (auto home = environment_("HOME"); home && fs::path(*home).is_absolute()) return *home;
    // Holds the strings that entry points into, so it must live until pw_dir has been copied into
    // the returned path.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a result of 0 with found left null, so both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        fs::path(found->pw_dir).is_absolute()) {
        return found->pw_dir;
    }
    std::error_code ec;
    return fs::temp_directory_path(ec);
}

const fs::path& DataFolder::Resolve(const Kind& kind, std::optional<fs::path>& cached) const {
    // The first answer stays for the life of the object, so later changes of the environment have
    // no effect and the returned reference keeps its value.
    if (cached) return *cached;
    std::string error;
    if (overrideDir_) {
        cached = *overrideDir_ / kind.overrideName;
        if (!MakeWritable(*cached, error)) {
            Log::Error(fmt::format("cannot create folder {}: {}", cached->string(), error));
        }
        return *cached;
    }
    // A relative path in an XDG variable is invalid and is ignored like an unset one.
    if (auto base = environment_(kind.variable); base && fs::path(*base).is_absolute()) {
        fs::path candidate = fs::path(*base) / kAppFolder;
        if (MakeWritable(candidate, error)) return *(cached = candidate);
        Log::Warning(fmt::format("cannot use ${} folder {} ({}); using the default under the home folder",
                                 kind.variable, candidate.string(), error));
    }
    // With the home /home/u and the data kind this gives /home/u/.local/share/parapet.
    cached = Home() / kind.homeDefault / kAppFolder;
    if (!MakeWritable(*cached, error)) {
        Log::Error(fmt::format("cannot create folder {}: {}", cached->string(), error));
    }
    return *cached;
}

}  // namespace parapet
