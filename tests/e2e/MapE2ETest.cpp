#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/Picture.h"
#include "e2e/PointerScript.h"
#include "e2e/RunGame.h"
#include "engine/store/SettingsStore.h"

namespace parapet::test {
namespace {

using Ints = std::vector<std::pair<std::string, int>>;

// Screen points at 1280x720, where the 1920x1080 canvas fills the window: the build bar above
// the map tab, the reward panel's free claim in its middle and its paid claim and decline either
// side, the play control at the bottom right, and the offer pop-up's purchase and decline.
constexpr double kBuildX = 0.5, kBuildY = 0.773;
constexpr double kPanelY = 0.704, kFreeClaimX = 0.5, kLeftX = 0.380, kRightX = 0.620;
constexpr double kPlayX = 0.875, kPlayY = 0.773;

/// The price of base `base` in the shipped map.
int BaseCoins(int base) {
    std::ifstream in(std::string(PARAPET_SOURCE_DIR) + "/content/scenes/MenuMap.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    for (auto& o : doc["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "MapController") return c["baseCoins"][base - 1].get<int>();
    return -1;
}

/// A store with these whole numbers and today's daily reward already taken.
void Seed(const RunFolder& f, const Ints& ints) {
    SeedStore(f, ints);
    SettingsStore store(f.data() / "data" / "settings.db");
    store.SetString("LastClaimDate", "2099-01-01 00:00:00");
}

std::string Press(double at, double x, double y, double hold = 0.05) {
    auto line = [&](const char* kind, double t) {
        return nlohmann::json{{"at", t}, {"pointer", kind}, {"x", x}, {"y", y}}.dump() + "\n";
    };
    return line("down", at) + line("up", at + hold);
}

std::filesystem::path WriteScript(const RunFolder& f, const std::string& name, const std::string& lines) {
    std::filesystem::path p = f.path() / name;
    std::ofstream(p) << lines;
    return p;
}

GameRun Play(const RunFolder& f, const std::filesystem::path& script, int frames, const std::string& trace = "trace.jsonl") {
    return RunGame({"--headless", "--frames", std::to_string(frames), "--script", script.string(), "--data-dir",
                    f.data().string(), "--trace", (f.path() / trace).string()},
                   f.path() / trace);
}

int StoredInt(const RunFolder& f, const std::string& key) {
    SettingsStore store(f.data() / "data" / "settings.db");
    return store.GetInt(key, -1);
}

std::vector<std::string> Named(const GameRun& run, const std::string& name) {
    std::vector<std::string> services;
    for (auto& a : run.OfKind("analytics"))
        if (a["name"] == name) services.push_back(a["service"].get<std::string>());
    return services;
}

/// The first visit of a new player: holding the build bar builds base 1, the free claim gives
/// the grenade, and play opens the battle of level 5.
std::string FirstVisitScript() {
    return Press(3.0, kBuildX, kBuildY, 3.0) + Press(9.5, kFreeClaimX, kPanelY) +
           R"({"at": 13.5, "dump": "BaseName"})" "\n" + Press(14.0, kPlayX, kPlayY);
}

TEST(MapE2E, FirstVisitBuildsBaseOneByHoldingClaimsTheGrenadeAndPlaysLevelFive) {
    RunFolder f("map-first");
    Seed(f, {{"Level", 5}, {"coin", 1250}, {"star", 7}});
    GameRun run = Play(f, WriteScript(f, "first.jsonl", FirstVisitScript()), 960);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 1, 6}));
    EXPECT_EQ(Named(run, "Build"), (std::vector<std::string>{"progression", "event"}));
    EXPECT_EQ(Named(run, "RewardClaim"), (std::vector<std::string>{"progression", "event"}));
    EXPECT_EQ(Named(run, "Play"), (std::vector<std::string>{"progression", "event"}));
    EXPECT_EQ(run.LastSetting("coin"), 1250 - BaseCoins(1));
    EXPECT_EQ(run.LastSetting("Granade"), 1);
    EXPECT_EQ(run.LastSetting("GrenadeCount"), 2);
    EXPECT_EQ(run.LastSetting("Territory_1"), 1);
    EXPECT_EQ(run.LastSetting("MapTut"), 1) << "play leads on to the armory tutorial";
    auto dumps = run.OfKind("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["state"]["components"][1]["text"], "BASE 2") << dumps[0].dump();
    // The base was settled before it was stored as built, and the battle came after both.
    int coinFrame = -1, builtFrame = -1, battleFrame = -1;
    for (auto& r : run.trace) {
        if (r["kind"] == "setting" && r["key"] == "coin") coinFrame = r["frame"];
        if (r["kind"] == "setting" && r["key"] == "Territory_1" && r["value"] == 1) builtFrame = r["frame"];
        if (r["kind"] == "scene" && r["index"] == 6) battleFrame = r["frame"];
    }
    EXPECT_LT(coinFrame, builtFrame);
    EXPECT_LT(builtFrame, battleFrame);
}

std::string Tap(double at, Point p) { return Press(at, p.x / kUnitsX, p.y / kUnitsY); }
std::string DumpAt(double at, const std::string& name) {
    return nlohmann::json{{"at", at}, {"dump", name}}.dump() + "\n";
}
bool ActiveIn(const GameRun& run, const std::string& object, size_t nth = 0) {
    std::vector<nlohmann::json> states = Dumps(run, object);
    return nth < states.size() && Active(states[nth]);
}
/// The battle's aim and fire as the camera took them from the current-gun stats at the level's start.
nlohmann::json CameraStats(const GameRun& run) {
    for (auto& d : run.OfKind("dump"))
        if (d["object"] == "Camera" && !d["state"].is_null())
            for (auto& c : d["state"]["components"])
                if (c.value("type", "") == "CameraController") return c;
    return nullptr;
}

/// Lines of a script in text form, for mixing with the battle helpers' entries.
std::vector<nlohmann::json> Entries(const std::string& lines) {
    std::vector<nlohmann::json> out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// A new player's whole first visit, in one run. The map builds base 1, the grenade is claimed and
// play starts the armory tutorial and level 5, which is won. Back in the menu after the level only
// the armory tab works and its hand shows; in the armory the tiles are inert and the upgrade is
// free: it moves the tutorial on and rewrites gun 0's copy, and once its bars have filled the hand
// points at the map tab, which ends the tutorial and frees every control again. Play then opens
// level 6's booster offer; declined, the battle starts and fires the upgraded gun.
TEST(MapE2E, TheFirstVisitTutorialLeadsFromTheMapThroughTheArmoryAndBack) {
    RunFolder f("map-tutorial");
    Seed(f, {{"Level", 5}, {"coin", 1250}, {"star", 7}});
    std::vector<nlohmann::json> lines = Entries(FirstVisitScript());
    // Level 5: START on the power-up panel (the grenade is owned now), then every wave by hand.
    Press(lines, 17.0, kContinue);
    double t = 18.5;
    for (const std::vector<Target>& wave : WaveTargets(5)) t = Fight(lines, t, wave) + 4.0;
    // The last kill rides the kill camera; then NEXT under the win card and CONTINUE to the menu.
    const double results = t + 12;
    Press(lines, results, kStatNext);
    Press(lines, results + 3.5, kContinue);
    const double m = results + 3.5;  // the menu opens from here, as a fresh start's does from 0
    lines.push_back({{"at", m + 0.5}, {"dump", "GameManager"}});
    for (auto& e : Entries(
             DumpAt(m + 2.4, "ArmouryTut") + Tap(m + 2.5, kMapTab) + Press(m + 2.8, kPlayX, kPlayY) +
             Tap(m + 3.2, kArmoryTab) + DumpAt(m + 3.5, "ArmouryTut") + DumpAt(m + 3.5, "PurchaseTut") +
             Tap(m + 3.7, GunTileAt(1)) + Tap(m + 3.9, kBoostersTab) + DumpAt(m + 4.1, "GunStats") +
             Tap(m + 4.3, kUpgrade) + DumpAt(m + 4.5, "MapTut") + DumpAt(m + 7.0, "MapTut") +
             Tap(m + 7.3, kMapTab) + DumpAt(m + 7.6, "MapTut") + Press(m + 9.0, kPlayX, kPlayY) +
             Press(m + 10.0, kRightX, kPanelY) + DumpAt(m + 15.0, "Camera")))
        lines.push_back(e);
    parapet::test::WriteScript(f.path() / "tutorial.jsonl", lines);
    GameRun back = Play(f, f.path() / "tutorial.jsonl", static_cast<int>((m + 17) * 60), "tutorial-trace.jsonl");
    ASSERT_EQ(back.exitCode, 0) << back.stderrText;
    ASSERT_GE(FirstIndex(back, [](const nlohmann::json& r) { return IsLevelEnd(r, "LevelComplete", 5); }), 0)
        << "level 5 was not won";
    EXPECT_TRUE(ActiveIn(back, "ArmouryTut", 0)) << "the hand on the armory tab";
    EXPECT_FALSE(ActiveIn(back, "ArmouryTut", 1)) << "gone once the tab is pressed";
    EXPECT_TRUE(ActiveIn(back, "PurchaseTut")) << "the hand on the free upgrade";
    EXPECT_TRUE(ActiveIn(back, "GunStats")) << "the boosters' tab is inert";
    EXPECT_FALSE(ActiveIn(back, "MapTut", 0)) << "no map hand before the bars have filled";
    EXPECT_TRUE(ActiveIn(back, "MapTut", 1)) << "the map hand after the upgrade";
    EXPECT_FALSE(ActiveIn(back, "MapTut", 2));
    // The map tab and play did nothing before the armory; the tiles and tabs sent nothing.
    EXPECT_EQ(Named(back, "Map"), (std::vector<std::string>{"progression", "event"}));
    EXPECT_EQ(Named(back, "Play"), (std::vector<std::string>{"progression", "event"}))
        << "the first visit's play only: level 6 opens with its booster offer, declined here";
    EXPECT_EQ(Named(back, "Armoury"), (std::vector<std::string>{"progression", "event"}));
    EXPECT_EQ(Named(back, "GunUpgrade"), (std::vector<std::string>{"progression", "event"}));
    EXPECT_TRUE(Named(back, "BoosterPanel").empty());
    EXPECT_EQ(CountIf(back, [](const nlohmann::json& r) { return IsLog(r, "level json Updated!!!"); }), 1);
    std::vector<int> stages;
    for (auto& r : back.OfKind("setting"))
        if (r["key"] == "MapTut") stages.push_back(r["value"].get<int>());
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3})) << "the map's own tutorial, then the armory's stages";
    EXPECT_EQ(back.Scenes(), (std::vector<int>{0, 1, 6, 1, 7})) << "play works again after the tutorial";
    std::ifstream copy(f.data() / "data" / "Gun_0.json");
    EXPECT_EQ(nlohmann::json::parse(copy)["LevelUp"], 1);
    nlohmann::json camera = CameraStats(back);
    ASSERT_FALSE(camera.is_null());
    EXPECT_EQ(camera["damageFact"], 10) << "the M4 at its second level";
}

// Showing a gun in the armory makes it the gun the next battle fires, equipped or not.
TEST(MapE2E, TheNextBattleFiresTheGunLastShownInTheArmory) {
    RunFolder f("map-shown-gun");
    Seed(f, {{"Level", 7}, {"coin", 300}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}});
    const std::string script = Tap(2.5, kArmoryTab) + Tap(3.0, GunTileAt(1)) + Tap(3.5, kMapTab) +
                               Press(5.0, kPlayX, kPlayY) + DumpAt(10.0, "Camera");
    GameRun run = Play(f, WriteScript(f, "shown.jsonl", script), 660);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 1, 8}));
    nlohmann::json camera = CameraStats(run);
    ASSERT_FALSE(camera.is_null());
    EXPECT_EQ(camera["damageFact"], 10) << "the honey badger's first level";
    EXPECT_NEAR(camera["fireRate"].get<double>(), 0.17, 1e-6);
    EXPECT_EQ(StoredInt(f, "GunType"), -1) << "showing does not equip";
}

// A process killed halfway through a build (the bar released, the base half up) has spent no
// coins; one killed with the reward panel open has paid for the base but not stored it, and
// has not granted the reward. Each next start repeats the build visit of base 1, and the
// grenade is granted once, at the claim.
TEST(MapE2E, AKilledBuildOrAnOpenRewardPanelRepeatsTheBuildVisitAndPaysTheRewardOnce) {
    RunFolder f("map-kill");
    Seed(f, {{"Level", 5}, {"coin", 1250}, {"star", 7}});
    // Held for one second: the plot is cleared and the first piece stands; then the bar is let go.
    RunAndKill(f, WriteScript(f, "half.jsonl", Press(3.0, kBuildX, kBuildY, 1.3) + R"({"at": 5.0, "dump": "MapController"})" "\n"),
               "\"dump\"", 30);
    EXPECT_EQ(StoredInt(f, "coin"), 1250) << "a paused build has settled nothing";
    EXPECT_EQ(StoredInt(f, "Territory_1"), 0);

    // Built, and killed while the reward panel waits for its claim.
    RunAndKill(f, WriteScript(f, "built.jsonl", Press(3.0, kBuildX, kBuildY, 3.0) + R"({"at": 9.0, "dump": "MapController"})" "\n"),
               "\"dump\"", 30);
    EXPECT_EQ(StoredInt(f, "coin"), 1250 - BaseCoins(1));
    EXPECT_EQ(StoredInt(f, "Territory_1"), 0);
    EXPECT_EQ(StoredInt(f, "GrenadeCount"), -1);
    EXPECT_EQ(StoredInt(f, "Granade"), -1);

    GameRun run = Play(f, WriteScript(f, "again.jsonl", FirstVisitScript()), 960);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(Named(run, "Build"), (std::vector<std::string>{"progression", "event"})) << "the build visit again";
    std::vector<int> grenadeCounts;
    for (auto& s : run.OfKind("setting"))
        if (s["key"] == "GrenadeCount") grenadeCounts.push_back(s["value"]);
    EXPECT_EQ(grenadeCounts, std::vector<int>{2});
    EXPECT_EQ(run.LastSetting("Territory_1"), 1);
    EXPECT_EQ(run.Scenes(), (std::vector<int>{0, 1, 6}));
}

// Level 6 offers the M4's second level: the hint beside play, the pop-up on play, and the
// purchase that upgrades the gun's writable copy and opens the battle a second later.
TEST(MapE2E, AnOfferLevelShowsTheHintAndItsPurchaseStartsTheLevelASecondLater) {
    RunFolder f("map-offer");
    Seed(f, {{"Level", 6}, {"coin", 1250}, {"star", 7}, {"Territory_1", 1}, {"MapTut", 3}});
    GameRun run = Play(f,
                       WriteScript(f, "offer.jsonl",
                                   R"({"at": 2.5, "dump": "Level"})" "\n" + Press(3.0, kPlayX, kPlayY) +
                                       Press(4.0, kLeftX, kPanelY)),
                       600);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto dumps = run.OfKind("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["state"]["components"][1]["text"], "Lvl 2");
    EXPECT_EQ(Named(run, "PopUpGunUpgrade"), (std::vector<std::string>{"progression", "event"}));
    EXPECT_TRUE(Named(run, "Play").empty());
    double purchase = -1, battle = -1;
    for (auto& r : run.trace) {
        if (r["kind"] == "analytics" && r["name"] == "PopUpGunUpgrade" && purchase < 0) purchase = r["time"];
        if (r["kind"] == "scene" && r["index"] == 7) battle = r["time"];
    }
    EXPECT_NEAR(battle - purchase, 1.0, 0.05);
    std::ifstream gun(f.data() / "data" / "Gun_0.json");
    EXPECT_EQ(nlohmann::json::parse(gun)["LevelUp"], 1);
}

struct Shot {
    const char* name;
    Ints store;
    std::string script;
    int frames;
};

GameRun ShootAt(const RunFolder& f, const std::string& name, const std::string& window, int frames,
                const std::filesystem::path& script, Picture& p) {
    std::filesystem::create_directories("screenshots");
    std::filesystem::path out = std::filesystem::absolute("screenshots/" + name + ".png");
    std::filesystem::remove(out);
    GameRun run = RunGame({"--screenshot", out.string(), "--frames", std::to_string(frames), "--window", window,
                           "--data-dir", f.data().string(), "--script", script.string()});
    if (run.exitCode == 0 && !p.Load(out)) run.exitCode = -2;
    return run;
}

// The four map screens a player meets, at 16:9 and at 21:9, kept beside the test binary
// (screenshots/map-*.png): a progress visit, a build halfway up, the reward panel and the offer
// pop-up. The scripts press by the layout of each window: right-anchored controls sit nearer the
// edge of the wider canvas.
TEST(MapE2E, TheMapScreensAtSixteenByNineAndTwentyOneByNine) {
    struct Size {
        const char* tag;
        const char* window;
        int width, height;
        double buildY, playX, playY;
    };
    // At 2560x1080 the canvas is 2217x935 units: 170 units above the bottom is 0.738 of the height.
    const Size sizes[] = {{"", "1280x720", 1280, 720, kBuildY, kPlayX, kPlayY},
                          {"-wide", "2560x1080", 2560, 1080, 0.738, 0.892, 0.738}};
    for (const Size& s : sizes) {
        const Shot shots[] = {
            {"progress", {{"Level", 8}, {"Territory_1", 1}, {"MapTut", 3}}, "", 150},
            {"building", {{"Level", 9}, {"Territory_1", 1}, {"MapTut", 3}},
             nlohmann::json{{"at", 3.0}, {"pointer", "down"}, {"x", 0.5}, {"y", s.buildY}}.dump() + "\n", 250},
            {"reward", {{"Level", 9}, {"Territory_1", 1}, {"MapTut", 3}}, Press(3.0, 0.5, s.buildY, 3.0), 560},
            {"offer", {{"Level", 6}, {"Territory_1", 1}, {"MapTut", 3}}, Press(3.0, s.playX, s.playY), 200},
        };
        for (const Shot& shot : shots) {
            const std::string name = std::string("map-") + shot.name + s.tag;
            RunFolder f(name);
            Ints store = shot.store;
            store.push_back({"coin", 1250});
            store.push_back({"star", 7});
            Seed(f, store);
            Picture p;
            GameRun run = ShootAt(f, name, s.window, shot.frames, WriteScript(f, "shot.jsonl", shot.script), p);
            ASSERT_EQ(run.exitCode, 0) << name << ": " << run.stderrText;
            EXPECT_EQ(p.width, s.width) << name;
            EXPECT_EQ(p.height, s.height) << name;
            EXPECT_GT(p.LumaStdDev(), 10.0) << name << ": a flat, single-colour frame";
            const bool modal = std::string(shot.name) == "reward" || std::string(shot.name) == "offer";
            const Region topBar{0, 0, s.width, s.height * 86 / 720};
            if (!modal) {
                EXPECT_GT(p.CountNear(topBar, 18, 28, 48, 6), s.width * s.height / 40) << name << ": the top bar";
            }
            const long grass = p.CountNear(p.All(), 104, 148, 90, 10);
            if (modal) {
                EXPECT_LT(grass, s.width * s.height / 50) << name << ": the map is dimmed behind the panel";
            } else {
                EXPECT_GT(grass, s.width * s.height / 20) << name << ": the map's grass";
            }
        }
    }
}

}  // namespace
}  // namespace parapet::test
