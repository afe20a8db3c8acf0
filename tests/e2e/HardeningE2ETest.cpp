#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "e2e/BattleScript.h"
#include "e2e/PointerScript.h"
#include "e2e/RunGame.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/Files.h"
#include "game/startup/GunDetails.h"

namespace parapet::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Headless(const RunFolder& f, int frames) {
    return {"--headless", "--frames", std::to_string(frames), "--data-dir", f.data().string(), "--trace",
            (f.path() / "trace.jsonl").string()};
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Arguments and content that cannot be used stop the game with one error line and a failing exit,
// never a crash.
TEST(HardeningE2E, UnusableArgumentsAndContentGiveOneErrorLine) {
    RunFolder f("unusable");
    std::ofstream(f.path() / "a-file") << "x";
    fs::create_directories(f.path() / "blocked");
    std::ofstream(f.path() / "blocked" / "data") << "x";
    fs::create_directories(f.path() / "content" / "scenes");
    std::ofstream(f.path() / "content" / "scenes" / "build.json") << R"({"scenes": [1, 2, 3]})";
    fs::create_directories(f.path() / "empty" / "scenes");
    std::ofstream(f.path() / "empty" / "scenes" / "build.json") << R"({"scenes": []})";
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"--window", "00x00"}, "--window"},
        {{"--headless", "--window", "1280x0"}, "--window"},
        {{"--headless", "--data-dir", (f.path() / "a-file").string()}, "--data-dir"},
        {{"--headless", "--data-dir", (f.path() / "a-file" / "below").string()}, "--data-dir"},
        {{"--headless", "--data-dir", (f.path() / "blocked").string()}, "blocked/data is not a folder"},
        {{"--headless", "--data-dir", f.data().string(), "--content", (f.path() / "content").string()},
         "build.json: /scenes/0 wants a scene name, not the number 1"},
        {{"--headless", "--data-dir", f.data().string(), "--content", (f.path() / "empty").string()},
         "build.json: /scenes wants a list of scene names"},
    };
    for (const Case& c : cases) {
        GameRun run = RunGame(c.args);
        EXPECT_NE(run.exitCode, 0) << c.mention;
        EXPECT_LT(run.exitCode, 128) << "crashed: " << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.mention), std::string::npos) << run.stderrText;
        EXPECT_EQ(Lines(run.stderrText), 1) << run.stderrText;
    }
}

// A store that cannot be opened leaves progress in memory: a headless run says so on stderr and in
// the trace (the log reaches the trace before the store opens), and still plays.
TEST(HardeningE2E, AStoreThatCannotBeWrittenIsSaidOnStderrAndInTheTrace) {
    RunFolder f("unsaved");
    fs::create_directories(f.data() / "data" / "settings.db");  // a folder where the file belongs
    GameRun run = RunGame(Headless(f, 3), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find("progress will not be saved"), std::string::npos) << run.stderrText;
    auto store = run.OfKind("store");
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0]["saved"], false);
    EXPECT_NE(store[0]["problem"].get<std::string>().find("kept in memory only"), std::string::npos);
    int logged = 0;
    for (auto& r : run.OfKind("log")) logged += r["text"].get<std::string>().find("kept in memory only") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 2}));
}

// Stored values of the wrong type read as their keys' defaults: a "version" stored as an int does
// not wipe the progress, a "coin" stored as text or beyond the int range reads as 500.
TEST(HardeningE2E, DamagedStoredValuesReadAsDefaultsAndKeepTheProgress) {
    struct Case {
        const char* version;  ///< SQL of the version row's (type, int_value, text_value)
        const char* coin;     ///< ... and of the coin row's
        int level;            ///< the level the run opens
        int coins;            ///< the balance it reads
    } cases[] = {
        {"'int', 1, NULL", "'int', 77, NULL", 7, 77},
        {"'string', NULL, '" PARAPET_VERSION "'", "'string', NULL, 'many'", 7, 500},
        {"'string', NULL, '" PARAPET_VERSION "'", "'int', 9000000000, NULL", 7, 500},
    };
    for (const Case& c : cases) {
        RunFolder f("damaged-values");
        SeedStore(f, {{"Level", 7}, {"LoadGun", 1}});
        {
            SQLite::Database raw((f.data() / "data" / "settings.db").string(), SQLite::OPEN_READWRITE);
            raw.exec(std::string("REPLACE INTO settings VALUES ('version', ") + c.version + ")");
            raw.exec(std::string("REPLACE INTO settings VALUES ('coin', ") + c.coin + ")");
        }
        std::vector<json> script{{{"frame", 3}, {"dump", "Loader"}}};
        WriteScript(f.path() / "script.jsonl", script);
        auto args = Headless(f, 4);
        args.insert(args.end(), {"--script", (f.path() / "script.jsonl").string()});
        GameRun run = RunGame(args, f.path() / "trace.jsonl");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        auto loaders = Dumps(run, "Loader");
        ASSERT_EQ(loaders.size(), 1u) << c.coin;
        EXPECT_EQ(Field(loaders[0], "Loader", "currLevel"), c.level) << c.version;
        EXPECT_EQ(Field(loaders[0], "Loader", "coinCount"), c.coins) << c.coin;
        bool cleared = false;
        for (auto& r : run.OfKind("setting")) cleared |= r.contains("cleared");
        EXPECT_FALSE(cleared) << c.version;
        EXPECT_EQ(run.LastSetting("version"), PARAPET_VERSION);
    }
}

// ---- Killing the game at random moments ----------------------------------------------------

/// A row of the store as the test compares it: the value as JSON, or absent.
using StoreState = std::map<std::string, json>;

StoreState ReadStore(const fs::path& file) {
    StoreState state;
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);  // a killed writer's log may need recovery
    // A kill just after the file was created leaves it without the table: an empty store.
    if (!db.tableExists("settings")) return state;
    SQLite::Statement q(db, "SELECT key, type, int_value, text_value FROM settings");
    while (q.executeStep()) {
        if (q.getColumn(1).getString() == "int")
            state[q.getColumn(0).getString()] = q.getColumn(2).getInt64();
        else
            state[q.getColumn(0).getString()] = q.getColumn(3).getString();
    }
    return state;
}

std::string IntegrityCheck(const fs::path& file) {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);  // a killed writer's log may need recovery
    return db.execAndGet("PRAGMA integrity_check").getString();
}

/// Applies the acknowledged writes of a trace (its "setting" lines, each written after its commit)
/// to `state`.
int ApplyTrace(const fs::path& trace, StoreState& state) {
    int writes = 0;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        json r = json::parse(line, nullptr, false);
        if (r.is_discarded() || r.value("kind", "") != "setting") continue;  // a line cut by the kill
        ++writes;
        if (r.contains("cleared"))
            state.clear();
        else if (r.contains("deleted"))
            state.erase(r["key"].get<std::string>());
        else
            state[r["key"].get<std::string>()] = r["value"];
    }
    return writes;
}

int SettingLines(const fs::path& trace) {
    std::ifstream in(trace);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    int n = 0;
    for (size_t at = text.find("\"kind\":\"setting\""); at != std::string::npos; at = text.find("\"kind\":\"setting\"", at + 1)) ++n;
    return n;
}

std::vector<std::string> TempFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (IsAtomicWriteTempName(it->path().filename().string())) names.push_back(it->path().filename().string());
    return names;
}

/// One chain of runs on one data folder: each run plays level 1 by pointer and is killed at a
/// random moment; after each kill the store must be whole and hold every acknowledged write.
struct Chain {
    std::unique_ptr<RunFolder> folder;
    StoreState expected;
    int kills = 0;
    std::vector<std::string> faults;
};

// The game is killed (SIGKILL) at random moments of a battle many times over, several chains at
// once: every store stays whole (never moved aside as damaged), no acknowledged write is lost, every
// gun file parses, and the next start removes the temporary files the kills left.
TEST(HardeningE2E, KillsAtRandomMomentsLoseNothing) {
    constexpr int kChains = 8;
    // PARAPET_KILL_ROUNDS asks for a longer soak (each round kills every chain once).
    const char* rounds = std::getenv("PARAPET_KILL_ROUNDS");
    const int kKillsPerChain = rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 15;
    std::mt19937 random(20261225);
    std::vector<json> script;
    const double end = WinLevelOne(script, 2.0);
    script.push_back({{"at", end + 30}, {"quit", true}});

    std::vector<Chain> chains(kChains);
    for (int i = 0; i < kChains; ++i) {
        chains[i].folder = std::make_unique<RunFolder>("kill-" + std::to_string(i));
        WriteScript(chains[i].folder->path() / "script.jsonl", script);
    }
    auto args = [&](const Chain& c) { return Args(*c.folder, static_cast<int>((end + 40) * 60), 1); };
    // A run is killed once its trace shows a chosen number of acknowledged writes, then a few
    // milliseconds more, so the kills fall among the writes (start-up, the gun copies, the coins of
    // the battle) whatever the machine's speed.
    std::uniform_int_distribution<int> writesBeforeKill(0, 14);
    std::uniform_int_distribution<int> extraMicros(0, 4000);
    int writes = 0;
    for (int round = 0; round < kKillsPerChain; ++round) {
        std::vector<pid_t> pids;
        std::vector<int> targets, extras;
        std::vector<std::optional<std::chrono::steady_clock::time_point>> due(chains.size());
        for (Chain& c : chains) {
            std::filesystem::remove(c.folder->path() / "trace.jsonl");
            pids.push_back(StartGame(args(c)));
            targets.push_back(writesBeforeKill(random));
            extras.push_back(extraMicros(random));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<bool> killed(chains.size(), false);
        std::vector<std::optional<int>> exited(chains.size());
        while (std::count(killed.begin(), killed.end(), false) > 0) {
            const auto now = std::chrono::steady_clock::now();
            for (size_t i = 0; i < chains.size(); ++i) {
                if (killed[i]) continue;
                int status = 0;
                if (::waitpid(pids[i], &status, WNOHANG) == pids[i]) {  // ended before its moment came
                    killed[i] = true;
                    exited[i] = status;
                    continue;
                }
                if (!due[i] && (SettingLines(chains[i].folder->path() / "trace.jsonl") >= targets[i] || now > deadline))
                    due[i] = now + std::chrono::microseconds(extras[i]);
                if (due[i] && now >= *due[i]) {
                    ::kill(pids[i], SIGKILL);
                    killed[i] = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        for (size_t i = 0; i < chains.size(); ++i) {
            Chain& c = chains[i];
            int status = exited[i].value_or(0);
            if (!exited[i]) ::waitpid(pids[i], &status, 0);
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++c.kills;
            const fs::path data = c.folder->data() / "data";
            if (!fs::exists(data / "settings.db")) continue;  // killed before the store opened
            for (auto& entry : fs::directory_iterator(data))
                if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                    c.faults.push_back("round " + std::to_string(round) + ": the store was moved aside");
            if (std::string check = IntegrityCheck(data / "settings.db"); check != "ok")
                c.faults.push_back("round " + std::to_string(round) + ": integrity check: " + check);
            writes += ApplyTrace(c.folder->path() / "trace.jsonl", c.expected);
            // Writes the game acknowledged may still wait in the store's pending log; opening the
            // store takes them into the database, as the next start of the game does.
            { SettingsStore next(data / "settings.db"); }
            StoreState actual = ReadStore(data / "settings.db");
            // The one write that may be in flight at the kill is committed but not yet traced.
            int differing = 0;
            std::string which;
            for (auto& [key, value] : c.expected)
                if (!actual.count(key) || actual[key] != value) ++differing, which += " " + key;
            if (differing > 1)
                c.faults.push_back("round " + std::to_string(round) + ": acknowledged writes lost:" + which);
            c.expected = actual;
            for (int n = 0; n < kGunTableCount; ++n) {
                auto text = ReadTextFile(data / ("Gun_" + std::to_string(n) + ".json"));
                if (text && !GunDetails::FromJson(*text))
                    c.faults.push_back("round " + std::to_string(round) + ": Gun_" + std::to_string(n) + " damaged");
            }
        }
    }
    int kills = 0;
    for (Chain& c : chains) {
        kills += c.kills;
        for (const std::string& fault : c.faults) ADD_FAILURE() << c.folder->path() << ": " << fault;
        // The next start removes what the kills left half-written.
        GameRun after = RunGame(Headless(*c.folder, 1), c.folder->path() / "trace.jsonl");
        EXPECT_EQ(after.exitCode, 0) << after.stderrText;
        EXPECT_EQ(TempFiles(c.folder->data() / "data"), std::vector<std::string>{}) << c.folder->path();
    }
    EXPECT_GE(kills, kKillsPerChain * kChains * 5 / 6);
    EXPECT_GE(writes, 400) << "the kills must fall among the game's writes";
}

}  // namespace
}  // namespace parapet::test
