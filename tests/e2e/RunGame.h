#pragma once
#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace parapet::test {

/// What a run of the executable left behind.
struct GameRun {
    int exitCode = -1;
    std::string stderrText;
    std::vector<nlohmann::json> trace;
    std::string traceText;

    std::vector<nlohmann::json> OfKind(const std::string& kind) const;
    /// The value of the last "setting" record of `key`, or null.
    nlohmann::json LastSetting(const std::string& key) const;
    std::vector<int> Scenes() const;
};

/// A folder for one test's data and traces, removed at the end.
class RunFolder {
public:
    explicit RunFolder(const std::string& name);
    ~RunFolder();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path data() const { return path_ / "data"; }

private:
    std::filesystem::path path_;
};

/// Writes a store into the folder's data before the first launch: these whole-number keys and the
/// current app version, which keeps the game from emptying the store at start.
void SeedStore(const RunFolder& folder, const std::vector<std::pair<std::string, int>>& ints);

/// Starts the parapet executable with `args` (no shell) and returns at once with its process id;
/// its stderr goes to `stderrPath` (nowhere when empty), its stdout nowhere.
pid_t StartGame(const std::vector<std::string>& args, const std::filesystem::path& stderrPath = {});

/// Runs the parapet executable with `args` (no shell), waits for it and reads the trace written
/// to `tracePath` (when not empty).
GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& tracePath = {});

/// Runs the game headless on `script` (its trace in the folder's killed.jsonl) and kills it without
/// warning once the trace holds `mark` and the run has gone `framesAfter` frames past it. The
/// child inherits the environment, so a test may set the game's clock for it.
void RunAndKill(const RunFolder& f, const std::filesystem::path& script, const std::string& mark, int framesAfter);

}  // namespace parapet::test
