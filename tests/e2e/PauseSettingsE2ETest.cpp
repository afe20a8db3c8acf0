// The pause menu and the settings screen as a player meets them: keys and presses at screen points.
// Game time stands still while paused, so these scripts are timed by frame (60 a second).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "e2e/BattleScript.h"
#include "e2e/Picture.h"
#include "e2e/PointerScript.h"
#include "engine/store/SettingsStore.h"

namespace parapet::test {
namespace {

// Controls in layout units (1920x1080).
constexpr Point kPauseControl{1831, 203};  // under the coin and sound panel, top right
constexpr Point kResume{960, 332};
constexpr Point kSettings{960, 454};
constexpr Point kRestart{960, 576};
constexpr Point kMenu{960, 698};
constexpr Point kQuit{960, 820};
constexpr Point kSettingsBack{960, 902};
constexpr Point kMenuQuit{587, 65};  // in the menu's top bar, beside the gear
// A settings row's step back and step on: two columns of six rows.
constexpr Point StepBack(int column, int row) { return {595.0 + 780.0 * column, 275.0 + 104.0 * row}; }
constexpr Point StepOn(int column, int row) { return {883.0 + 780.0 * column, 275.0 + 104.0 * row}; }
constexpr Point kInvertYOn = StepOn(0, 2);
constexpr Point kEffectsDown = StepBack(1, 2);
constexpr Point kQualityOn = StepOn(1, 3);

class FrameScript {
public:
    void Line(long frame, json body) {
        body["frame"] = frame;
        lines_.push_back(std::move(body));
    }
    void Tap(long frame, const char* key) {
        Line(frame, {{"key", key}, {"action", "press"}});
        Line(frame + 1, {{"key", key}, {"action", "release"}});
    }
    void Pointer(long frame, const char* phase, double x, double y) {
        Line(frame, {{"pointer", phase}, {"x", x / kUnitsX}, {"y", y / kUnitsY}});
    }
    void Press(long frame, Point p) {
        Pointer(frame, "down", p.x, p.y);
        Pointer(frame + 2, "up", p.x, p.y);
    }
    void Dump(long frame, const char* object) { Line(frame, {{"dump", object}}); }
    /// The fire view held on the battlefield for `frames`, the aim steered onto `target`.
    void HoldOn(long frame, long frames, const char* target) {
        Pointer(frame, "down", kBattlefield.x, kBattlefield.y);
        Line(frame + 30, {{"drag", target}, {"seconds", (static_cast<double>(frames) - 30) / 60.0}});
        Line(frame + frames, {{"pointer", "up"}});
    }
    /// Escape, then the pause menu's settings control.
    void OpenSettings(long frame) {
        Tap(frame, "Escape");
        Press(frame + 10, kSettings);
    }
    /// The settings screen's back control, then the pause menu's resume control.
    void CloseSettingsAndResume(long frame) {
        Press(frame, kSettingsBack);
        Press(frame + 10, kResume);
    }
    void Write(const std::filesystem::path& path) {
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const json& a, const json& b) { return a["frame"].get<long>() < b["frame"].get<long>(); });
        std::ofstream out(path);
        for (const json& l : lines_) out << l.dump() << "\n";
    }

private:
    std::vector<json> lines_;
};

GameRun Play(const RunFolder& f, FrameScript& script, long frames, const std::vector<std::string>& extra = {}) {
    script.Write(f.path() / "script.jsonl");
    std::vector<std::string> args = Args(f, static_cast<int>(frames));
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args, f.path() / "trace.jsonl");
}

double TimeLeft(const json& timerDump) { return Field(timerDump, "TimeCounter", "timeRemaining").get<double>(); }

json LastPreference(const GameRun& run, const std::string& key) {
    json value;
    for (const json& r : run.OfKind("preference"))
        if (r["key"] == key) value = r["value"];
    return value;
}

bool IsEffect(const json& r) { return r["kind"] == "sound" && r["name"] != "BackgroundMusic"; }

// Escape stops the level clock and brings up the menu; Escape again lets it run on. The screen's own
// pause control and the menu's RESUME do the same for a mouse player, and the window losing focus
// pauses too.
TEST(PauseE2E, EscapeAndThePauseControlStopTheLevelClockUntilResumed) {
    RunFolder f("pause-clock");
    FrameScript s;
    s.Dump(240, "Timer");
    s.Tap(250, "Escape");
    s.Dump(300, "Timer");
    s.Dump(300, "HUD/PauseMenu");
    s.Dump(420, "Timer");
    s.Tap(430, "Escape");
    s.Dump(550, "Timer");
    s.Dump(550, "HUD/PauseMenu");
    s.Press(600, kPauseControl);
    s.Dump(660, "Timer");
    s.Dump(780, "Timer");
    s.Press(790, kResume);
    s.Dump(910, "Timer");
    s.Dump(910, "HUD/PauseMenu");
    s.Line(920, {{"focus", "lost"}});
    s.Dump(930, "HUD/PauseMenu");
    GameRun run = Play(f, s, 940);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    auto timer = Dumps(run, "Timer");
    ASSERT_EQ(timer.size(), 7u);
    auto menu = Dumps(run, "HUD/PauseMenu");
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_TRUE(Active(menu[0])) << "Escape shows the pause menu";
    EXPECT_FALSE(Active(menu[1])) << "Escape again hides it";
    EXPECT_FALSE(Active(menu[2])) << "RESUME hides it";
    EXPECT_TRUE(Active(menu[3])) << "the lost focus shows it";
    ASSERT_LT(TimeLeft(timer[0]), 120.0) << "the level clock runs before the pause";
    // Two seconds of play (120 frames) pass between each paused reading and the next one.
    for (int paused : {1, 4}) {
        SCOPED_TRACE(paused == 1 ? "paused by Escape" : "paused by the screen control");
        EXPECT_DOUBLE_EQ(TimeLeft(timer[paused]), TimeLeft(timer[paused + 1])) << "the clock stands while paused";
        EXPECT_NEAR(TimeLeft(timer[paused + 1]) - TimeLeft(timer[paused + 2]), 2.0, 0.2) << "and runs on after";
    }
    EXPECT_GT(TimeLeft(timer[3]) - TimeLeft(timer[4]), 0.5) << "the clock ran between the two pauses";
    // Pausing leaves the time scale alone: no change of it appears in the whole run.
    EXPECT_TRUE(run.OfKind("timescale").empty());
}

// MENU in the pause menu leaves for the main menu, the clock running again, and the stored level
// stays the level the player was on.
TEST(PauseE2E, LeavingForTheMenuFromThePauseMenuKeepsTheStoredLevel) {
    RunFolder f("pause-menu");
    SeedStore(f, {{"Level", 3}});
    FrameScript s;
    s.Tap(300, "Escape");
    s.Press(330, kMenu);
    s.Dump(700, "MainMenu");
    GameRun run = Play(f, s, 720);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    std::vector<int> scenes = run.Scenes();
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[scenes.size() - 2], 4) << "level 3's scene was playing";
    EXPECT_EQ(scenes.back(), 1) << "MENU opened the main menu";
    auto menu = Dumps(run, "MainMenu");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_TRUE(Active(menu[0]));
    EXPECT_GT(run.trace.back()["time"].get<double>(), run.OfKind("scene").back()["time"].get<double>() + 3.0)
        << "game time runs again in the menu";
    EXPECT_TRUE(run.LastSetting("Level").is_null()) << "nothing rewrote the level";
    SettingsStore store(f.data() / "data" / "settings.db");
    EXPECT_EQ(store.GetInt("Level"), 3);
}

// QUIT in the menu's top bar and in the pause menu ends the game there and then, with the app's
// quit event sent as when the window is closed.
TEST(PauseE2E, TheQuitControlsEndTheGame) {
    for (const bool fromBattle : {false, true}) {
        SCOPED_TRACE(fromBattle ? "the pause menu's QUIT" : "the menu's QUIT");
        RunFolder f(fromBattle ? "quit-battle" : "quit-menu");
        SeedStore(f, {{"Level", fromBattle ? 2 : 5}, {"MapTut", 3}, {"Territory_1", 1}});
        FrameScript s;
        if (fromBattle) {
            s.Tap(300, "Escape");
            s.Press(330, kQuit);
        } else {
            s.Press(300, kMenuQuit);
        }
        GameRun run = Play(f, s, 1200);
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        ASSERT_FALSE(run.trace.empty());
        EXPECT_LT(run.trace.back()["frame"].get<long>(), 340) << "the run ended at the press";
        const std::string quitEvent = fromBattle ? "app_quitLevel2" : "app_quitLevel5";
        EXPECT_GE(FirstIndex(run, [&](const json& r) { return IsAnalytics(r, "event", quitEvent); }), 0);
        EXPECT_EQ(run.Scenes().back(), fromBattle ? 3 : 1);
    }
}

// RESTART in the pause menu plays the level again from its start, with a full clock that runs.
TEST(PauseE2E, RestartPlaysTheLevelAgainFromItsStart) {
    RunFolder f("pause-restart");
    SeedStore(f, {{"Level", 3}});
    FrameScript s;
    s.Dump(290, "Timer");
    s.Tap(300, "Escape");
    s.Press(330, kRestart);
    s.Dump(600, "Timer");
    s.Dump(700, "Timer");
    GameRun run = Play(f, s, 710);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<int> scenes = run.Scenes();
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), 4), 2) << "level 3's scene loaded again";
    auto timer = Dumps(run, "Timer");
    ASSERT_EQ(timer.size(), 3u);
    EXPECT_GT(TimeLeft(timer[1]), TimeLeft(timer[0])) << "the clock starts over";
    EXPECT_NEAR(TimeLeft(timer[1]) - TimeLeft(timer[2]), 100.0 / 60.0, 0.1) << "and runs";
    SettingsStore store(f.data() / "data" / "settings.db");
    EXPECT_EQ(store.GetInt("Level"), 3);
}

// The effects volume stepped down to 0 on the settings screen silences every effect (the music
// plays on) at once, in the next start and after a new version of the game emptied the progress.
TEST(SettingsE2E, EffectsAtZeroStaySilentAfterARestartAndANewVersion) {
    RunFolder f("settings-volume");
    FrameScript first;
    first.HoldOn(200, 150, "Soldier_1/Head");
    first.OpenSettings(400);
    for (int i = 0; i < 10; ++i) first.Press(440 + 10 * i, kEffectsDown);
    first.CloseSettingsAndResume(560);
    first.HoldOn(620, 150, "Soldier_0/Head");
    GameRun run = Play(f, first, 800);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(LastPreference(run, "EffectsVolume"), 0);
    const int silenced = FirstIndex(run, [](const json& r) { return r["kind"] == "preference" && r["value"] == 0; });
    ASSERT_GE(silenced, 0);
    EXPECT_GT(CountIf(run, IsEffect), 0) << "the fight sounded before";
    EXPECT_LT(FirstIndex(run, IsEffect, silenced), 0) << "no effect after the volume went to 0";

    // The same first engagement in two more starts: the second after a new version wiped the progress.
    for (const bool newVersion : {false, true}) {
        SCOPED_TRACE(newVersion ? "after a new version" : "after a restart");
        if (newVersion) SettingsStore(f.data() / "data" / "settings.db").SetString("version", "0.0.1");
        FrameScript again;
        again.HoldOn(200, 150, "Soldier_1/Head");
        GameRun next = Play(f, again, 400);
        ASSERT_EQ(next.exitCode, 0) << next.stderrText;
        EXPECT_EQ(CountIf(next, IsEffect), 0);
        EXPECT_GT(CountSounds(next, "BackgroundMusic"), 0) << "the music is not an effect";
        EXPECT_EQ(CountIf(next, [](const json& r) { return r["kind"] == "setting" && r.contains("cleared"); }),
                  newVersion ? 1 : 0);
    }
    EXPECT_EQ(SettingsStore(f.data() / "config" / "preferences.db").GetInt("EffectsVolume", -1), 0);
}

double Pitch(const json& pivotDump) {
    double p = pivotDump["rotation"][0].get<double>();
    return p > 180 ? p - 360 : p;
}

// A drag down aims down; with INVERT Y switched on it aims up. The QUALITY control steps from the
// level the graphics processor got to each level, and the renderer's shadows and particle budget follow.
TEST(SettingsE2E, InvertYTurnsADragDownIntoAnAimUpAndQualityStepsChangeTheRenderer) {
    RunFolder f("settings-invert");
    const char* pivot = "CoverParent/EyeHeight/CoverDemmy";
    FrameScript s;
    auto dragDown = [&](long frame) {
        s.Pointer(frame, "down", kBattlefield.x, kBattlefield.y);
        s.Dump(frame + 40, pivot);
        for (int i = 1; i <= 10; ++i) s.Pointer(frame + 40 + i, "move", kBattlefield.x, kBattlefield.y + 9.0 * i);
        s.Dump(frame + 70, pivot);
        s.Pointer(frame + 72, "up", kBattlefield.x, kBattlefield.y + 90);
    };
    dragDown(200);
    s.OpenSettings(320);
    s.Press(350, kInvertYOn);
    for (int i = 0; i < 5; ++i) s.Press(370 + 10 * i, kQualityOn);  // AUTO -> LOW ... VERY HIGH -> AUTO
    s.CloseSettingsAndResume(430);
    dragDown(480);
    GameRun run = Play(f, s, 600, {"--gpu-name", "Mali-T720 MP1"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    EXPECT_EQ(LastPreference(run, "InvertY"), 1);
    auto pose = Dumps(run, pivot);
    ASSERT_EQ(pose.size(), 4u);
    EXPECT_GT(Pitch(pose[1]) - Pitch(pose[0]), 1.0) << "a drag down looks down";
    EXPECT_LT(Pitch(pose[3]) - Pitch(pose[2]), -1.0) << "with INVERT Y it looks up";

    // The weakest processor's level first, then the player's steps.
    std::vector<int> levels;
    std::vector<bool> shadows;
    std::vector<int> budgets;
    for (const json& q : run.OfKind("quality")) {
        levels.push_back(q["level"].get<int>());
        shadows.push_back(q["shadows"].get<bool>());
        budgets.push_back(q["particleBudget"].get<int>());
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    ASSERT_EQ(shadows.size(), 6u);
    EXPECT_FALSE(shadows[1]) << "LOW draws no shadows";
    EXPECT_TRUE(shadows[4]) << "VERY HIGH draws them";
    EXPECT_LT(budgets[1], budgets[4]) << "and more particles";
}

// The pause menu and the settings screen over level 1, at a wide and a squarer window. The pictures
// are kept beside the test binary (screenshots/pause-*.png, settings-*.png).
TEST(PauseScreenshotE2E, ThePauseMenuAndTheSettingsScreenShowTheirControls) {
    struct Shot {
        const char* name;
        bool settings;
        int width, height;
        bool focus = false;  // the d-pad pressed down twice: the frame on SETTINGS
    };
    for (const Shot& shot : {Shot{"pause-1280x720", false, 1280, 720}, Shot{"pause-1024x768", false, 1024, 768},
                             Shot{"settings-1280x720", true, 1280, 720}, Shot{"settings-1024x768", true, 1024, 768},
                             Shot{"pause-focus-1024x768", false, 1024, 768, true}}) {
        SCOPED_TRACE(shot.name);
        RunFolder f(std::string("shot-") + shot.name);
        FrameScript s;
        if (shot.settings)
            s.OpenSettings(150);
        else
            s.Tap(150, "Escape");
        if (shot.focus) {
            s.Tap(170, "PadDown");  // the first press takes the top button, RESUME
            s.Tap(180, "PadDown");
        }
        s.Write(f.path() / "script.jsonl");
        Picture p;
        const std::string window = std::to_string(shot.width) + "x" + std::to_string(shot.height);
        GameRun run = Shoot(f, shot.name, 200, p,
                            {"--script", (f.path() / "script.jsonl").string(), "--window", window});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        ASSERT_EQ(p.width, shot.width);
        const long area = static_cast<long>(shot.width) * shot.height;
        if (!shot.settings) {
            EXPECT_GT(p.CountNear(23, 28, 41, 6), area / 8) << "the pause card";
            EXPECT_GT(p.CountNear(56, 168, 77, 10), area / 100) << "RESUME";
            EXPECT_GT(p.CountNear(199, 46, 41, 10), area / 100) << "QUIT";
            EXPECT_GT(p.CountNear(255, 204, 51, 20), area / 2000) << "the title";
            // Between RESUME and RESTART on a 1024x768 window: SETTINGS from y 299 to 363.
            const Region settingsRing{340, 290, 684, 372}, resumeRing{340, 214, 684, 292};
            if (shot.focus) {
                EXPECT_GT(p.CountNear(settingsRing, 255, 204, 51, 20), 3000) << "the gold frame on SETTINGS";
                EXPECT_LT(p.CountNear(resumeRing, 255, 204, 51, 20), 100) << "and on nothing else";
            } else if (shot.width == 1024) {
                EXPECT_LT(p.CountNear(settingsRing, 255, 204, 51, 20), 100) << "no frame before the d-pad";
            }
        } else {
            EXPECT_GT(p.CountNear(41, 48, 66, 6), area / 6) << "the rows";
            EXPECT_GT(p.CountNear(51, 120, 209, 10), area / 50) << "the step arrows";
            EXPECT_GT(p.CountNear(255, 204, 51, 20), area / 400) << "the title and the values";
        }
    }
}

// Level 1 won with a gamepad alone (SDL's virtual joystick), plugged in, pulled out and plugged in
// again first: the right trigger holds the fire view and the right stick brings the crosshair onto
// each soldier as a thumb would. Its start button pauses the battle and lets it go on, and every
// vibration of the fight rumbles it.
TEST(GamepadE2E, LevelOneIsWonWithTheVirtualGamepadAndEveryVibrationRumblesIt) {
    RunFolder f("gamepad-win");
    std::vector<json> script;
    script.push_back({{"at", 0.5}, {"pad", "attach"}});
    script.push_back({{"at", 1.0}, {"pad", "detach"}});
    script.push_back({{"at", 1.5}, {"pad", "attach"}});
    script.push_back({{"at", 2.5}, {"pad", "axis"}, {"axis", "righttrigger"}, {"value", 1.0}});
    double t = 3.0;
    for (const char* soldier : {"Soldier_1/Head", "Soldier_0/Head", "Soldier_2/Head"}) {
        script.push_back({{"at", t}, {"pad", "aim"}, {"target", soldier}, {"seconds", 4.0}});
        t += 4.0;
    }
    script.push_back({{"at", t}, {"pad", "axis"}, {"axis", "righttrigger"}, {"value", 0.0}});
    // Game time stands while paused: the pause and its readings are timed by frame, after the
    // loading screen and before the fight (frame 110 is about 1.8 s in).
    for (auto [frame, line] : std::initializer_list<std::pair<long, json>>{
             {110, {{"pad", "button"}, {"button", "start"}, {"action", "tap"}}},
             {120, {{"dump", "HUD/PauseMenu"}}},
             {130, {{"pad", "button"}, {"button", "start"}, {"action", "tap"}}},
             {140, {{"dump", "HUD/PauseMenu"}}}}) {
        line["at"] = 1.6;  // only orders the line among the timed ones
        line["frame"] = frame;
        script.push_back(line);
    }
    std::stable_sort(script.begin(), script.end(),
                     [](const json& a, const json& b) { return a["at"].get<double>() < b["at"].get<double>(); });
    std::ofstream out(f.path() / "script.jsonl");
    for (json& line : script) {
        if (line.contains("frame")) line.erase("at");
        out << line.dump() << "\n";
    }
    out.close();

    GameRun run = RunGame(Args(f, static_cast<int>((t + 10) * 60)), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_GE(FirstIndex(run, [](const json& r) { return IsLevelEnd(r, "LevelComplete", 1); }), 0)
        << "the three soldiers did not fall";
    const auto vibrations = run.OfKind("vibrate");
    EXPECT_FALSE(vibrations.empty());
    EXPECT_EQ(run.OfKind("rumble").size(), vibrations.size()) << "every vibration rumbles the pad";
    auto menu = Dumps(run, "HUD/PauseMenu");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_TRUE(Active(menu[0])) << "start pauses";
    EXPECT_FALSE(Active(menu[1])) << "and start again resumes";
}

// The menu with a gamepad alone: the d-pad puts the focus (a gold frame) on the top bar's gear and
// A opens the settings screen; there the d-pad walks to a row's step on, A takes the step, and B
// closes the screen.
TEST(GamepadE2E, TheDpadAndAReachTheSettingsFromTheMenuAndBCloses) {
    RunFolder f("gamepad-menu");
    SeedStore(f, {{"Level", 5}, {"MapTut", 3}, {"Territory_1", 1}});
    std::vector<json> script;
    auto tap = [&](double t, const char* button) {
        script.push_back({{"at", t}, {"pad", "button"}, {"button", button}, {"action", "tap"}});
    };
    script.push_back({{"at", 2.0}, {"pad", "attach"}});
    tap(3.0, "right");  // the first press takes the button nearest the top left: the gear
    script.push_back({{"at", 3.2}, {"dump", "PadFocus/Top"}});
    tap(3.3, "a");
    script.push_back({{"at", 3.6}, {"dump", "Settings/Screen"}});
    tap(3.8, "down");   // the focus left with the covered gear: the first row's step back
    tap(4.1, "right");  // and on to its step on
    tap(4.4, "a");
    tap(4.8, "b");
    script.push_back({{"at", 5.1}, {"dump", "Settings/Screen"}});
    WriteScript(f.path() / "script.jsonl", script);

    GameRun run = RunGame(Args(f, 330), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto frame = Dumps(run, "PadFocus/Top");
    ASSERT_EQ(frame.size(), 1u);
    ASSERT_TRUE(Active(frame[0]));
    const json rect = run.OfKind("dump").at(0)["rect"];
    // The gear: 350 to 500 layout units from the left edge, in the 130-unit top bar.
    EXPECT_NEAR(rect["x"].get<double>(), (350.0 - 6.0 * 1.5) / kUnitsX, 0.01) << "the frame sits over the gear";
    EXPECT_LT(rect["y"].get<double>(), 130.0 / kUnitsY);
    auto screen = Dumps(run, "Settings/Screen");
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_TRUE(Active(screen[0])) << "A on the gear opened the settings";
    EXPECT_FALSE(Active(screen[1])) << "B closed them";
    EXPECT_EQ(LastPreference(run, "SensitivityX"), 125) << "A took the step on the focused row";
}

// QUALITY stepped on the settings screen changes what the renderer draws: at VERY HIGH the soldiers
// and the crates on the sand cast shadows that LOW leaves out (pictures screenshots/quality-*.png).
TEST(PauseScreenshotE2E, TheQualityStepsTurnTheShadowsOnAndOff) {
    constexpr Region kGroundAtTheEnemies{380, 395, 920, 440};
    long shadow[2] = {0, 0};
    for (int steps : {1, 4}) {  // from AUTO on the weakest processor: LOW, then VERY HIGH
        const std::string name = steps == 1 ? "quality-low" : "quality-very-high";
        SCOPED_TRACE(name);
        RunFolder f(name);
        FrameScript s;
        s.OpenSettings(150);
        for (int i = 0; i < steps; ++i) s.Press(180 + 10 * i, kQualityOn);
        s.CloseSettingsAndResume(240);
        s.Write(f.path() / "script.jsonl");
        Picture p;
        GameRun run = Shoot(f, name, 300, p,
                            {"--script", (f.path() / "script.jsonl").string(), "--gpu-name", "Mali-T720 MP1"});
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        shadow[steps == 1 ? 0 : 1] = p.CountNear(kGroundAtTheEnemies, 81, 78, 66, 14);
    }
    EXPECT_GT(shadow[1], shadow[0] + 150) << "shadows on the sand at VERY HIGH only";
}

// With VIBRATION off the pad keeps still, though the game's vibrations go on being asked for.
TEST(GamepadE2E, VibrationOffKeepsThePadStill) {
    RunFolder f("gamepad-still");
    SettingsStore(f.data() / "config" / "preferences.db").SetInt("Vibration", 0);
    std::vector<json> script{
        {{"at", 1.5}, {"pad", "attach"}},
        {{"at", 2.0}, {"pad", "axis"}, {"axis", "righttrigger"}, {"value", 1.0}},
        {{"at", 2.5}, {"pad", "aim"}, {"target", "Soldier_1/Head"}, {"seconds", 3.0}},
    };
    WriteScript(f.path() / "script.jsonl", script);
    GameRun run = RunGame(Args(f, 360), f.path() / "trace.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_FALSE(run.OfKind("vibrate").empty());
    EXPECT_TRUE(run.OfKind("rumble").empty());
}

}  // namespace
}  // namespace parapet::test
