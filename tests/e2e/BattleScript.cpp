/*
 * Turns planned engagements into timed JSON entries, runs the game on them and reads its trace
 * back. The builders append to one shared vector and pass a running script time along, so one
 * engagement starts where the last one ended. They need not append in time order, because
 * WriteScript sorts just before writing, and it must run before RunGame, whose arguments name the
 * written file. The wave helpers read the level's scene document to decide whom to shoot, and the
 * query helpers pick records and dumped components out of the finished run.
 */
#include "e2e/BattleScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace parapet::test {

// Appends the entries of one engagement after another and advances t by hold + 1.5 s for each, so
// a target with the default hold of 4.5 s takes 6 s. A target with an empty aim adds no entries
// and advances t by its hold alone.
double Fight(std::vector<json>& script, double t, const std::vector<Target>& targets) {
    for (const Target& target : targets) {
        if (target.aim.empty()) {
            t += target.hold;
            continue;
        }
        // An aim that does not contain "/Head" counts as a flyer's, so a new kind of ground target
        // aimed elsewhere would also be re-aimed at the faster rate.
        const bool flyer = target.aim.find("/Head") == std::string::npos;
        script.push_back({{"at", t}, {"click", "Fire_Btn"}});
        script.push_back({{"at", t + 0.1}, {"aim", target.aim}});
        script.push_back({{"at", t + 0.12}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
        // The bound keeps the last move and re-aim at least 0.07 s before the release at t + hold,
        // so none of them falls after the pointer is up. Ground targets are re-aimed on every
        // third step, 0.3 s apart.
        for (int k = 1; k * 0.1 < target.hold - 0.2; ++k) {
            script.push_back({{"at", t + 0.12 + k * 0.1}, {"pointer", "move"}, {"x", 0.5}, {"y", 0.5}});
            // The cover-to-fire turn moves the view and enemies move, so the aim is taken again.
            if (flyer || k % 3 == 0) script.push_back({{"at", t + 0.13 + k * 0.1}, {"aim", target.aim}});
        }
        script.push_back({{"at", t + target.hold}, {"pointer", "up"}});
        t += target.hold + 1.5;
    }
    return t;
}

double Fight(std::vector<json>& script, double t, const std::vector<std::string>& soldiers) {
    std::vector<Target> targets;
    for (const std::string& soldier : soldiers) targets.push_back({soldier + "/Head"});
    return Fight(script, t, targets);
}

std::vector<std::string> Soldiers(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("Soldier_" + std::to_string(i));
    return out;
}

void WriteScript(const std::filesystem::path& path, std::vector<json> entries) {
    // The sort is stable, so entries with equal times keep the order in which they were appended.
    // Each entry needs a numeric "at".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const json& a, const json& b) { return a["at"].get<double>() < b["at"].get<double>(); });
    std::ofstream out(path);
    for (const json& e : entries) out << e.dump() << "\n";
}

std::vector<std::string> Args(const RunFolder& f, int frames, int level) {
    std::vector<std::string> args{"--headless", "--frames", std::to_string(frames), "--script",
                                  (f.path() / "script.jsonl").string(), "--trace", (f.path() / "trace.jsonl").string(),
                                  "--data-dir", f.data().string()};
    // Zero or a negative level leaves the option out altogether.
    if (level > 0) {
        args.push_back("--level");
        args.push_back(std::to_string(level));
    }
    return args;
}

std::vector<std::string> DevArgs(const RunFolder& f, int frames, int level) {
    std::vector<std::string> args = Args(f, frames, level);
    args.push_back("--dev");
    return args;
}

bool IsLog(const json& r, const std::string& text) { return r["kind"] == "log" && r.value("text", "") == text; }
bool IsAnalytics(const json& r, const std::string& service, const std::string& name) {
    return r["kind"] == "analytics" && r["service"] == service && r["name"] == name;
}
// The whole params object is compared, so an additional parameter makes the match fail. For
// "LevelComplete" and level 1 it must be exactly {"LevelComplete": "Level_1"}.
bool IsLevelEnd(const json& r, const std::string& result, int level) {
    return IsAnalytics(r, "event", "level_end") && r["params"] == json{{result, "Level_" + std::to_string(level)}};
}
bool IsSound(const json& r, const std::string& name) { return r["kind"] == "sound" && r["name"] == name; }
int CountSounds(const GameRun& run, const std::string& name) {
    return CountIf(run, [&name](const json& r) { return IsSound(r, name); });
}
std::vector<json> Dumps(const GameRun& run, const std::string& object) {
    std::vector<json> out;
    for (auto& d : run.OfKind("dump"))
        if (d["object"] == object) out.push_back(d["state"]);
    return out;
}

json Component(const json& state, const std::string& type) {
    if (!state.is_object()) return json();
    for (const json& c : state["components"])
        if (c["type"] == type) return c;
    return json();
}

// Component gives null when the object or the component is absent, and value() throws on null,
// hence the check. A component without the field also yields null, so a test cannot tell these
// cases apart.
json Field(const json& state, const std::string& type, const std::string& name) {
    const json c = Component(state, type);
    return c.is_object() ? c.value(name, json()) : json();
}

bool Active(const json& state) { return state.is_object() && state["active"] == true; }

void ExpectLevelRowsAfter(const GameRun& run, int index, int level, const std::string& status,
                          const std::string& socialId) {
    const std::string tag = "Level_" + std::to_string(level);
    // An index of -1 from FirstIndex stops here. ASSERT leaves only this function, so the calling
    // test goes on. With 10 records, 7 is the largest index that still has two rows after it.
    ASSERT_GE(index, 0) << tag;
    ASSERT_LT(index + 2, static_cast<int>(run.trace.size())) << tag;
    const json& progression = run.trace[static_cast<size_t>(index + 1)];
    const json& social = run.trace[static_cast<size_t>(index + 2)];
    EXPECT_TRUE(IsAnalytics(progression, "progression", tag)) << progression;
    EXPECT_EQ(progression["params"], (json{{"status", status}}));
    EXPECT_TRUE(IsAnalytics(social, "social", "level_achieved")) << social;
    EXPECT_EQ(social["params"], (json{{"content_id", socialId}, {"description", tag}, {"success", "1"}}));
}

namespace {

// Reads the scene from the source tree. A missing file or key throws instead of returning an empty
// battle.
json LevelBattle(int level) {
    std::ifstream in(std::filesystem::path(PARAPET_SOURCE_DIR) / "content" / "scenes" /
                     ("Level_" + std::to_string(level) + ".json"));
    return json::parse(in).at("overrides").at("#gm").at("GameManager");
}

// Drops the first character of each reference, the "#" in "#Soldier_3", to get the plain object
// name. A missing field gives an empty list, but an empty reference would make substr throw.
std::vector<std::string> Names(const json& battle, const std::string& field) {
    std::vector<std::string> out;
    for (const json& ref : battle.value(field, json::array())) out.push_back(ref.get<std::string>().substr(1));
    return out;
}

bool IsSoldier(const std::string& name) { return name.rfind("Soldier_", 0) == 0; }

}  // namespace

std::vector<int> WaveSizes(int level) {
    const json battle = LevelBattle(level);
    std::vector<int> out;
    // Only the length of "enemyCount" is used, as the number of waves. The scene's wave fields are
    // numbered from 1, while the returned vector starts at 0.
    for (size_t k = 1; k <= battle.at("enemyCount").size(); ++k) {
        const std::vector<std::string> enemies = Names(battle, "wave" + std::to_string(k) + "EnemyArray");
        out.push_back(static_cast<int>(std::count_if(enemies.begin(), enemies.end(), IsSoldier)));
    }
    return out;
}

std::vector<std::vector<Target>> WaveTargets(int level) {
    constexpr double kHelicopterHold = 12;
    // A jet reaches the fifth point of its route, where its missiles leave, about 8.5 s after it is
    // called in, which is at most one hold before the player's release.
    constexpr double kJetPass = 10;
    const json battle = LevelBattle(level);
    std::vector<std::vector<Target>> out;
    for (size_t k = 1; k <= battle.at("enemyCount").size(); ++k) {
        const std::vector<std::string> drones = Names(battle, "wave" + std::to_string(k) + "DroneArray");
        std::vector<Target> wave;
        // A flyer may be listed among the wave's enemies too. Leaving it out here keeps it from
        // being engaged twice, once at a head.
        for (const std::string& e : Names(battle, "wave" + std::to_string(k) + "EnemyArray"))
            if (std::find(drones.begin(), drones.end(), e) == drones.end()) wave.push_back({e + "/Head"});
        std::vector<Target> flyers;
        for (const std::string& f : drones) {
            // Jets go to the front as waits without an aim, so two jets give 20 s in cover before
            // the first drone or helicopter is engaged.
            if (f.rfind("Jet_", 0) == 0)
                flyers.insert(flyers.begin(), {"", kJetPass});
            else
                flyers.push_back({f + "/Model/Hull", f.rfind("Helicopter_", 0) == 0 ? kHelicopterHold : 4.5});
        }
        // With soldiers 0, 1 and 2, a drone and a jet, the order becomes Soldier_0, Soldier_1, the
        // wait, the drone, Soldier_2. The min keeps the insertion point valid in a wave of fewer
        // than two ground enemies.
        wave.insert(wave.begin() + std::min<size_t>(2, wave.size()), flyers.begin(), flyers.end());
        out.push_back(wave);
    }
    return out;
}

WaveRun FightLevel(int level, const std::vector<int>& waveSizes) {
    RunFolder f("waves" + std::to_string(level));
    std::vector<json> script;
    std::vector<double> starts;
    double t = 1.1;
    // A mismatch is recorded as a failure, but the fight still runs, since its targets come from
    // the scene and not from waveSizes.
    EXPECT_EQ(WaveSizes(level), waveSizes);
    const std::vector<std::vector<Target>> waves = WaveTargets(level);
    for (const std::vector<Target>& targets : waves) {
        starts.push_back(t);
        // The dumps come 0.05 s before the wave's first click, so they show the state before the
        // player leaves cover.
        script.push_back({{"at", t - 0.05}, {"dump", "Player"}});
        for (const char* container : {"WaveTwo", "WaveThree"}) script.push_back({{"at", t - 0.05}, {"dump", container}});
        // Three soldiers starting at 1.1 bring t to 19.1, and the pause below puts the next wave
        // at 23.1.
        t = Fight(script, t, targets);
        // The next wave begins 1 s after the last kill; the run and the camera's arrival follow.
        t += 4.0;
    }
    // The last kill rides the kill camera before the level ends.
    script.push_back({{"at", t + 20}, {"dump", "Player"}});
    // The quit entry follows the last dump and is meant to end the run. The frame limit below,
    // counted at 60 frames per second, leaves about 30 s more for slow motion.
    script.push_back({{"at", t + 20.1}, {"quit", true}});
    WriteScript(f.path() / "script.jsonl", script);
    WaveRun out;
    // Script times are game times; the kill camera's slow motion stretches them in frames.
    out.run = RunGame(Args(f, static_cast<int>((t + 50) * 60), level), f.path() / "trace.jsonl");
    out.waveStarts = starts;
    return out;
}

double CallInLevelSevensJet(std::vector<json>& script) {
    // Each wave end is followed by the run to the next fire position, over within 6 s.
    for (double at : {2.0, 8.0}) script.push_back({{"at", at}, {"key", "N"}, {"action", "tap"}});
    // Fight returns 20.0 here, 14 plus one default engagement, and that is the time handed back to
    // the caller. The end of the second engagement is dropped, so later entries must be timed from
    // its beginning.
    const double second = Fight(script, 14.0, {"Soldier_6"});
    Fight(script, second, {"Soldier_7"});
    return second;
}

// `to` must be later than from + 0.12, or the sorted script would release the pointer before
// pressing it. From 1.0 to 3.0 the press is at 1.12, the moves run from 1.22 to 2.92 and the
// release is at 3.0.
void HoldFire(std::vector<json>& script, double from, double to) {
    script.push_back({{"at", from}, {"click", "Fire_Btn"}});
    script.push_back({{"at", from + 0.12}, {"pointer", "down"}, {"x", 0.5}, {"y", 0.5}});
    for (int k = 1; from + 0.12 + k * 0.1 < to; ++k)
        script.push_back({{"at", from + 0.12 + k * 0.1}, {"pointer", "move"}, {"x", 0.5}, {"y", 0.5}});
    script.push_back({{"at", to}, {"pointer", "up"}});
}

void KeepAiming(std::vector<json>& script, const std::string& target, double from, double to, double every) {
    // The small margin stops rounding from adding an aim at `to` itself: from 1.1 to 3.0 in steps
    // of 0.1 the last one is at 2.9. `every` must be positive, or the loop would not end.
    for (int k = 0; from + k * every < to - 1e-9; ++k) script.push_back({{"at", from + k * every}, {"aim", target}});
}

}  // namespace parapet::test
