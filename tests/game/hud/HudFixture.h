/*
 * Loads a small JSON scene into a test world and gives derived GoogleTest fixtures the pointers
 * and helpers they need to check the battle HUD. SetUp fixes the analytics result, loads the
 * scene, looks up the main components, stubs scene building and runs one frame, so a test body
 * starts on a scene past its first frame. Tests then change fields on the components, advance the
 * world with Step or RunFor, and read the outcome through path helpers, analytics records,
 * vibration records or the settings store. The paths passed to the helpers must match the object
 * names in the JSON.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "game/battle/GameManager.h"
#include "game/hud/GameOver.h"
#include "game/hud/GamePlayPanel.h"
#include "game/hud/PowerUpSelection.h"
#include "game/hud/TimeCounter.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {

/// A level scene reduced to what the battle panel and the results panel touch: the Loader (its
/// analytics check never answers, so it loads no progress and opens no scene by itself), a bare
/// GameManager, the level timer, the panel with its controls and the inactive results panel.
/// Scene loads are recorded in `scenes` instead of being built.
class HudFixture : public ::testing::Test {
protected:
    // Declared ahead of the world, so it is constructed before it and destroyed after it.
    // Components in the world can therefore rely on the platform for their whole lifetime.
    TestPlatform platform;
    TestWorld w;
    // These four pointers own nothing. They refer to components that live in `w`, and stay null
    // until SetUp has loaded the scene.
    Loader* loader = nullptr;
    GameManager* gm = nullptr;
    GamePlayPanel* panel = nullptr;
    TimeCounter* timer = nullptr;
    // Build indices in the order the scenes were loaded. Repeats are kept, so loading the same
    // scene twice leaves two entries.
    std::vector<int> scenes;

    // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so tests can
    // use the four pointers without null checks. A derived fixture that overrides SetUp has to
    // call this one before touching them.
    void SetUp() override {
        // Set before Load creates the Loader, so the result is already in place whenever the
        // Loader asks for it.
        platform.outside().analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
        // The key must equal the `coinVFX` string of the GameOver entry in kScene, and it is
        // registered before the scene naming it is loaded. A bare object without components or
        // children is enough to stand for the effect.
        w.AddTemplate("templates/CoinVFX", R"({"root": {"name": "CoinVFX"}})");
        ASSERT_TRUE(w.Load(kScene));
        // The singletons are read only after Load, because loading the scene is what creates the
        // components they point to.
        loader = Loader::instance;
        gm = GameManager::instance;
        panel = GamePlayPanel::instance;
        // The Timer object carries both the TimeCounter and the Text it writes to, so the path
        // "Timer" works here and in TextOf alike.
        timer = w.Get<TimeCounter>("Timer");
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(timer, nullptr);
        // Gives the build list indices 0 to 31. The entries share one name, so tests can tell
        // scenes apart only by index.
        std::vector<std::string> build(32, "scenes/None");
        w.world().Scenes().SetBuildList(build);
        // Reports success without creating anything, so a requested load completes and reaches the
        // listener below while the builder adds no objects.
        w.world().Scenes().SetBuilder([](World&, int) { return true; });
        // Added after kScene is loaded, so that load is not recorded, but before the first frame,
        // so a load requested during start-up would be.
        w.world().Scenes().AddLoadedListener([this](int index) { scenes.push_back(index); });
        // Runs the first frame before the records are cleared. In the reverse order, analytics
        // events or vibrations produced at start-up would show up in the tests' expectations, and
        // checks such as `Sent().empty()` could fail for reasons unrelated to the test.
        w.Step();
        platform.outside().analytics.Recorder().ClearCaptured();
        platform.outside().vibration.ClearRecords();
    }

    // Takes object names joined by slashes from the scene root, such as "HUD/SelDrone"; ids with a
    // leading # are only for references inside the JSON. Objects that are switched off are found
    // too, which lets a test switch them on.
    SceneObject* Obj(const std::string& path) { return w.Find(path); }
    // Looks at the whole parent chain: a child that is on under a parent that is off counts as
    // inactive. A path that finds nothing also gives false, so a false result does not prove that
    // the object exists.
    bool Active(const std::string& path) {
        SceneObject* o = w.Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        Text* t = w.Get<Text>(path);
        // The marker keeps a missing object or Text apart from a label that is present but empty.
        return t ? t->text : "<none>";
    }
    // Expects the bare object name, for example "SelAmmo", and adds the HUD prefix itself. It also
    // works while the choice is switched off, as the choices are at the start.
    PowerUpSelection* Choice(const std::string& name) { return w.Get<PowerUpSelection>("HUD/" + name); }
    // The component can be fetched while the panel is still closed; whether it has opened is a
    // question for `Active("HUD/Results")`.
    GameOver* Results() { return w.Get<GameOver>("HUD/Results"); }

    // Holds the events captured since the last clear, oldest first, so `Sent()[0]` is the first
    // one after SetUp unless a test has called ClearSent.
    const std::vector<AnalyticsRecord>& Sent() { return platform.outside().analytics.Recorder().Captured(); }
    void ClearSent() { platform.outside().analytics.Recorder().ClearCaptured(); }
    // Both strings must match exactly. An event sent to two services is counted once per service
    // name asked for, never summed over them.
    int CountSent(const std::string& service, const std::string& name) {
        int n = 0;
        for (auto& r : Sent())
            if (r.service == service && r.name == name) ++n;
        return n;
    }
    /// Milliseconds of every vibration since the last call.
    std::vector<int> TakeVibrations() {
        std::vector<int> ms;
        for (auto& r : platform.outside().vibration.Records()) ms.push_back(r.ms);
        // Without this clear the next call would return the same vibrations again. As SetUp clears
        // the records too, the first call covers the time since the test body began.
        platform.outside().vibration.ClearRecords();
        return ms;
    }
    // The default of -999 marks a key that was never written, which tests need to tell from a
    // stored 0.
    int StoredInt(const std::string& key) { return platform.store().GetInt(key, -999); }

    // References starting with # begin at an object's `id` and continue by child name, so renaming
    // a child means changing its references and the paths in tests. The order of
    // `powerUpSelections` differs from `powerUpID`: index 1 is SelAmmo, whose ID is 3, while ID 1
    // belongs to SelRPG. Some children of Results, such as WatchAd, NoThanks and EOL, are on from
    // the start and hidden only by their parent, so they appear with the panel unless game code
    // switches them off. `fillerObject` and `gunFill` share one object.
    static constexpr const char* kScene = R"({"objects": [
      {"name": "Loader", "components": [{"type": "Loader", "assetLoadErrorPopUp": "#errorPopUp"}],
       "children": [{"id": "errorPopUp", "name": "AssetLoadErrorPopUp", "active": false}]},
      {"name": "GameManager", "components": [{"type": "GameManager", "totalEnemyCount": 10}]},
      {"id": "timer", "name": "Timer", "components": [
         {"type": "TimeCounter", "timeRemaining": 120, "timeText": "#timer"}, {"type": "Text"}]},
      {"id": "hud", "name": "HUD", "components": [{"type": "GamePlayPanel",
         "timeCounter": "#timer", "coinCounterAnim": "#hud/CoinCounter", "hitAnim": "#hud/Hit",
         "crossHairAnim": "#hud/Crosshair", "gameOverPanel": "#results",
         "fireButton": "#hud/FireButton", "reloadButton": "#hud/ReloadButton", "fireTutorial": "#hud/FireTutorial",
         "granadeTutorial": "#hud/GranadeTutorial", "granadeButton": "#granadeBtn", "rpgButton": "#rpgBtn",
         "enemyOffScreenCanvas": "#hud/OffScreen", "headShot": "#hud/HeadShot", "multiKillText": "#hud/MultiKill",
         "powerUpSelePanel": "#hud/PowerUpPanel", "powerUpSeleTap": "#hud/PowerUpTap",
         "granadeSelection": "#selGranade", "rpgSelection": "#selRPG", "droneSelection": "#selDrone",
         "ammoSelection": "#selAmmo", "powerUpSelections": ["#selGranade", "#selAmmo", "#selRPG", "#selDrone"],
         "coinParent": "#hud/Coins", "coinObject": ["#hud/Coins/Coin0", "#hud/Coins/Coin1", "#hud/Coins/Coin2", "#hud/Coins/Coin3"],
         "audioButton": ["#hud/SoundOn", "#hud/SoundOff"],
         "waveProgess": ["#hud/Wave1", "#hud/Wave2", "#hud/Wave3"], "waveProgressFill": ["#hud/Fill1", "#hud/Fill2"],
         "boosterButton": ["#granadeBtn", "#rpgBtn"], "gamePlayUi": ["#hud/BattleUi"],
         "levelText": "#hud/LevelText", "coinCountText": "#hud/CoinText",
         "granadeCounterText": "#hud/GranadeCount", "rpgCounterText": "#hud/RPGCount",
         "granadeEffect": "#hud/GranadeFx", "ammoEffect": "#hud/AmmoFx", "rpgEffect": "#hud/RPGFx",
         "droneEffect": "#hud/DroneFx"}],
       "children": [
         {"name": "CoinCounter", "components": [{"type": "Animator"}]},
         {"name": "Hit", "components": [{"type": "Animator"}]},
         {"name": "Crosshair", "components": [{"type": "Animator"}]},
         {"name": "FireButton", "active": false}, {"name": "ReloadButton", "active": false},
         {"name": "FireTutorial", "active": false}, {"name": "GranadeTutorial", "active": false},
         {"id": "granadeBtn", "name": "GrenadeButton", "active": false, "components": [{"type": "Button"}, {"type": "Animator"}]},
         {"id": "rpgBtn", "name": "RPGButton", "active": false, "components": [{"type": "Button"}, {"type": "Animator"}]},
         {"name": "OffScreen", "active": false}, {"name": "HeadShot", "active": false},
         {"name": "MultiKill", "active": false}, {"name": "PowerUpPanel", "active": false},
         {"name": "PowerUpTap", "active": false}, {"name": "BattleUi"},
         {"name": "OutOfCoin", "active": false},
         {"id": "selGranade", "name": "SelGranade", "active": false, "components": [{"type": "PowerUpSelection",
            "powerUpID": 0, "select": "#selGranade/Mark", "outOfCoin": "#hud/OutOfCoin", "powerUpCount": "#selGranade/Count"}],
          "children": [{"name": "Mark", "active": false}, {"name": "Count", "components": [{"type": "Text"}]}]},
         {"id": "selRPG", "name": "SelRPG", "active": false, "components": [{"type": "PowerUpSelection",
            "powerUpID": 1, "select": "#selRPG/Mark", "powerUpCount": "#selRPG/Count"}],
          "children": [{"name": "Mark", "active": false}, {"name": "Count", "components": [{"type": "Text"}]}]},
         {"id": "selDrone", "name": "SelDrone", "active": false, "components": [{"type": "PowerUpSelection",
            "powerUpID": 2, "select": "#selDrone/Mark", "powerUpCount": "#selDrone/Count"}],
          "children": [{"name": "Mark", "active": false}, {"name": "Count", "components": [{"type": "Text"}]}]},
         {"id": "selAmmo", "name": "SelAmmo", "active": false, "components": [{"type": "PowerUpSelection",
            "powerUpID": 3, "select": "#selAmmo/Mark", "powerUpCount": "#selAmmo/Count"}],
          "children": [{"name": "Mark", "active": false}, {"name": "Count", "components": [{"type": "Text"}]}]},
         {"name": "Coins", "children": [{"name": "Coin0", "active": false}, {"name": "Coin1", "active": false},
                                    {"name": "Coin2", "active": false}, {"name": "Coin3", "active": false}]},
         {"name": "SoundOn", "active": false}, {"name": "SoundOff", "active": false},
         {"name": "Wave1", "active": false, "components": [{"type": "Animator"}]},
         {"name": "Wave2", "active": false, "components": [{"type": "Animator"}]},
         {"name": "Wave3", "active": false, "components": [{"type": "Animator"}]},
         {"name": "Fill1", "components": [{"type": "Animator", "enabled": false}]},
         {"name": "Fill2", "components": [{"type": "Animator", "enabled": false}]},
         {"name": "LevelText", "components": [{"type": "Text"}]}, {"name": "CoinText", "components": [{"type": "Text"}]},
         {"name": "GranadeCount", "components": [{"type": "Text"}]}, {"name": "RPGCount", "components": [{"type": "Text"}]},
         {"name": "GranadeFx", "active": false}, {"name": "AmmoFx", "active": false},
         {"name": "RPGFx", "active": false}, {"name": "DroneFx", "active": false},
         {"id": "results", "name": "Results", "active": false, "components": [{"type": "GameOver",
            "timeCounter": "#timer", "winPanel": "#results/Win", "winBanner": "#results/WinBanner",
            "winStarBanner": "#results/StarBanner",
            "starArray": ["#results/Star0", "#results/Star1", "#results/Star2"],
            "winStatPanel": "#results/Stats", "statNextButton": "#results/StatNext",
            "killCountText": "#results/Kills", "headShotText": "#results/HeadShots", "coinText": "#results/Coin",
            "rewardCoinText": "#results/RewardCoin", "totalCoinText": "#results/TotalCoin",
            "coinCountText": "#results/CoinCount", "starCountText": "#results/StarCount",
            "multiplierText": "#results/Multiplier", "multiplierCoinText": "#results/MultiplierCoin",
            "territoryTitleText": "#results/TerritoryTitle",
            "coinVFX": "templates/CoinVFX", "coinVFXParent": "#results/CoinVfx",
            "winWatchAdButton": "#results/WatchAd", "winNoThanksButton": "#results/NoThanks",
            "defeatPanel": "#results/Defeat", "defeatStatPanel": "#results/DefeatStats",
            "defeatRevivePanel": "#results/Revive", "defeatRetryButton": "#results/Retry",
            "fillerPanel": "#results/FillerPanel", "fillerObject": "#results/FillerPanel/Filler",
            "gunFill": "#results/FillerPanel/Filler", "percentageText": "#results/FillerPanel/Percent",
            "nextButton": "#results/FillerPanel/Next", "claimButton": "#results/FillerPanel/Claim",
            "EOLRewardPanel": "#results/EOL", "EOLSkipButton": "#results/EOL/Skip",
            "EOLRewardButton": "#results/EOL/Watch", "EOLAnim": "#results/EOL"},
            {"type": "MultiplierReward"}],
          "children": [
            {"name": "Win", "active": false}, {"name": "WinBanner", "active": false},
            {"name": "StarBanner", "active": false}, {"name": "Star0", "active": false},
            {"name": "Star1", "active": false}, {"name": "Star2", "active": false},
            {"name": "Stats", "active": false}, {"name": "StatNext", "active": false},
            {"name": "Kills", "components": [{"type": "Text"}]}, {"name": "HeadShots", "components": [{"type": "Text"}]},
            {"name": "Coin", "components": [{"type": "Text"}]}, {"name": "RewardCoin", "components": [{"type": "Text"}]},
            {"name": "TotalCoin", "components": [{"type": "Text"}]}, {"name": "CoinCount", "components": [{"type": "Text"}]},
            {"name": "StarCount", "components": [{"type": "Text"}]}, {"name": "Multiplier", "components": [{"type": "Text"}]},
            {"name": "MultiplierCoin", "components": [{"type": "Text"}]},
            {"name": "TerritoryTitle", "components": [{"type": "Text"}]},
            {"name": "CoinVfx"}, {"name": "WatchAd"}, {"name": "NoThanks"},
            {"name": "Defeat", "active": false}, {"name": "DefeatStats", "active": false},
            {"name": "Revive", "active": false}, {"name": "Retry", "active": false},
            {"name": "FillerPanel", "active": false, "children": [
               {"name": "Filler", "active": false, "components": [{"type": "Image", "fillMethod": "Horizontal"}]},
               {"name": "Percent", "components": [{"type": "Text"}]},
               {"name": "Next", "active": false}, {"name": "Claim"}]},
            {"name": "EOL", "components": [{"type": "Animator"}],
             "children": [{"name": "Skip"}, {"name": "Watch", "components": [{"type": "Button"}]}]}]}]}
    ]})";
};

}  // namespace parapet::test
