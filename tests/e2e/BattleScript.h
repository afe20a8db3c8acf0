#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/RunGame.h"

// Building blocks of scripted battle runs: the player's engagements, the script file, the
// executable's arguments and queries over the trace.
namespace parapet::test {

using nlohmann::json;

/// One engagement per soldier: leave cover with the fire control, aim at the head and hold the
/// screen until the soldier is down, then let go (the player ducks back and the control returns).
/// The hold outlasts a reload (the player steps out again while the screen is held). Returns the
/// time after the last engagement.
double Fight(std::vector<json>& script, double t, const std::vector<std::string>& soldiers);
/// What the player shoots at in one engagement and how long the screen is held.
struct Target {
    /// The object the aim is turned onto ("Soldier_0/Head", "Drone_0/Model/Hull"); empty for a
    /// wait in cover (a jet's missiles pass).
    std::string aim;
    double hold = 4.5;    ///< seconds the screen is held
};
/// The engagements of Fight for any enemies; the aim is taken again every 0.1 s for flyers.
double Fight(std::vector<json>& script, double t, const std::vector<Target>& targets);
/// Each wave's engagements as the level's scene document lays them out: its first two soldiers,
/// then the flyers that the second kill calls in (a wait in cover while a jet's missiles pass, then
/// the drones and helicopters), then the rest of the wave (soldiers first, then flame throwers).
std::vector<std::vector<Target>> WaveTargets(int level);
/// "Soldier_<from>" .. "Soldier_<to - 1>".
std::vector<std::string> Soldiers(int from, int to);
/// Writes the entries as JSON lines, ordered by their "at" times.
void WriteScript(const std::filesystem::path& path, std::vector<json> entries);
/// A headless run of `frames` frames with the folder's script, trace and data (and `--level`).
std::vector<std::string> Args(const RunFolder& f, int frames, int level = 0);
/// The same with --dev, for scripts that press the development keys.
std::vector<std::string> DevArgs(const RunFolder& f, int frames, int level = 0);

/// Index of the first trace record matching `pred` at or after `from`, or -1.
template <class Pred>
int FirstIndex(const GameRun& run, Pred pred, int from = 0) {
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < run.trace.size(); ++i)
        if (pred(run.trace[i])) return static_cast<int>(i);
    return -1;
}

/// Number of trace records matching `pred`.
template <class Pred>
int CountIf(const GameRun& run, Pred pred) {
    int n = 0;
    for (const json& r : run.trace) n += pred(r) ? 1 : 0;
    return n;
}

bool IsLog(const json& r, const std::string& text);
bool IsSound(const json& r, const std::string& name);
bool IsAnalytics(const json& r, const std::string& service, const std::string& name);
/// The "level_end" event with {result: "Level_<level>"} ("LevelComplete", "LevelFail" ...).
bool IsLevelEnd(const json& r, const std::string& result, int level);
int CountSounds(const GameRun& run, const std::string& name);
/// The dumps of `object`, in trace order (null states where nothing had that name).
std::vector<json> Dumps(const GameRun& run, const std::string& object);
/// The first component of `type` in a dumped object, or null (also for a null state).
json Component(const json& state, const std::string& type);
/// The field `name` of the component `type` in a dumped object, or null.
json Field(const json& state, const std::string& type, const std::string& name);
/// Whether a dumped object exists and is active.
bool Active(const json& state);

/// Checks the rows that follow the event service's row at `index` for `level`: the progression
/// service's `status`, then the social SDK's "level_achieved" with `socialId`, one after the other.
void ExpectLevelRowsAfter(const GameRun& run, int index, int level, const std::string& status,
                          const std::string& socialId);

/// A run that fought every wave of a level.
struct WaveRun {
    GameRun run;
    std::vector<double> waveStarts;  ///< script time of each wave's first engagement
};
/// Fights every wave of `level` (played with `--level`) by aimed rifle fire at the enemies of
/// WaveTargets, whose soldiers per wave must be `waveSizes`: before each wave it dumps "Player",
/// "WaveTwo" and "WaveThree"; the last dump of "Player" follows the kill camera.
WaveRun FightLevel(int level, const std::vector<int>& waveSizes);
/// The soldiers of each wave of a level's scene document.
std::vector<int> WaveSizes(int level);

/// Level 7 (played with --dev) up to its jet: the development key ends the first two waves, then
/// the player takes the third wave's first two soldiers, whose second kill calls the jet in.
/// Returns the time the second engagement begins; the jet reaches its fifth point 9 to 13 s later.
double CallInLevelSevensJet(std::vector<json>& script);

/// Leaves cover with the fire control at `from` and holds the screen at its centre until `to`,
/// with a resting move every 0.1 s (the aim comes from "aim" entries, see KeepAiming).
void HoldFire(std::vector<json>& script, double from, double to);
/// Turns the aim onto `target` every `every` seconds from `from` until before `to`: the move into
/// the fire view and the soldiers' walks and runs shift the view, so the aim is taken again and again.
void KeepAiming(std::vector<json>& script, const std::string& target, double from, double to, double every = 0.1);

}  // namespace parapet::test
