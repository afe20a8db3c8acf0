#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/GameManager.h"
#include "game/battle/PauseMenu.h"
#include "game/services/SettingsPanel.h"
#include "game/hud/GameOver.h"
#include "game/hud/GamePlayPanel.h"
#include "game/startup/Loader.h"
#include "support/LayoutCheck.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

const std::vector<std::string> kOverlays{"FrameRateManager/DeviceReadout"};

// The battle's screens as the game reaches them: from the first scene into a level (as the
// executable's --level does), then through the panel's own calls to the power-up choice, the win
// and the defeat, each checked at every window size.
class BattleScreenLayout : public ::testing::Test {
protected:
    TestPlatform platform;
    TestWorld w;

    /// Opens `level` from the first scene; `claimed` stores boosters as already won, so the
    /// power-up choice opens at the start.
    void OpenLevel(int level, const std::vector<std::string>& claimed = {}) {
        platform.store().SetString("version", PARAPET_VERSION);
        platform.store().SetInt("Level", level);
        for (auto& key : claimed) platform.store().SetInt(key, 1);
        w.UseShippedScenes();
        ASSERT_TRUE(w.world().Scenes().LoadSceneNow(0));
        ASSERT_NE(Loader::instance, nullptr);
        Loader::instance->isTest = true;
        Loader::instance->LevelToTest = level;
        Loader::instance->openTestLevel = true;
        for (int frame = 0; frame < 900 && !BattleShows(level); ++frame) w.Step();
        ASSERT_TRUE(BattleShows(level));
        w.RunFor(2.5);  // the power-up choice's tap hint comes two seconds in
    }

    bool BattleShows(int level) {
        SceneObject* loading = Loader::instance ? Loader::instance->loaderCanvas.Get() : nullptr;
        return w.world().Scenes().ActiveSceneIndex() == level + 1 && GamePlayPanel::instance && loading &&
               !loading->ActiveInHierarchy();
    }

    /// Ends the battle as the game does and runs until the results show `panel`.
    void EndBattle(bool won, const std::string& reason, const Ref<SceneObject>& panel) {
        GamePlayPanel::instance->OnGameOver(won, reason);
        for (int frame = 0; frame < 900 && !(panel && panel->ActiveInHierarchy()); ++frame) w.Step();
        ASSERT_TRUE(panel && panel->ActiveInHierarchy());
        w.RunFor(1.0);
    }

    void ExpectCleanLayout(const std::string& screen) {
        std::string problems = LayoutProblemsAtEachSize(w.world(), kOverlays);
        EXPECT_TRUE(problems.empty()) << screen << " " << problems;
    }
};

TEST_F(BattleScreenLayout, TheBattleAtItsStart) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel(7));
    ASSERT_TRUE(GamePlayPanel::instance->fireButton->ActiveInHierarchy());
    ExpectCleanLayout("the battle at its start");
}

TEST_F(BattleScreenLayout, ThePauseMenuAndTheSettingsOverTheBattle) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel(7));
    ASSERT_NE(PauseMenu::instance, nullptr);
    PauseMenu::instance->Pause();
    w.Step();
    ASSERT_TRUE(PauseMenu::instance->pausePanel->ActiveInHierarchy());
    ExpectCleanLayout("the pause menu");
    PauseMenu::instance->OpenSettings();
    w.Step();
    ASSERT_TRUE(SettingsPanel::Instance() && SettingsPanel::Instance()->IsOpen());
    ExpectCleanLayout("the settings screen over the pause menu");
    PauseMenu::instance->Resume();
}

TEST_F(BattleScreenLayout, ThePowerUpChoice) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel(7, {"Granade", "RPG", "Drone", "Ammo"}));
    ASSERT_TRUE(GamePlayPanel::instance->powerUpSelePanel->ActiveInHierarchy());
    ExpectCleanLayout("the power-up choice");
}

TEST_F(BattleScreenLayout, TheBattleWithItsSpecialWeapons) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel(7, {"Granade", "RPG", "Drone", "Ammo"}));
    Loader::instance->granadeCount = 3;
    Loader::instance->rpgCount = 2;
    GamePlayPanel* panel = GamePlayPanel::instance;
    panel->isGranade = panel->isRPG = true;
    panel->OnStartGame();
    w.RunFor(0.5);
    ASSERT_TRUE(panel->granadeButton->ActiveInHierarchy());
    ASSERT_TRUE(panel->rpgButton->ActiveInHierarchy());
    ExpectCleanLayout("the battle with its grenade and rocket controls");
}

TEST_F(BattleScreenLayout, TheWinScreen) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel(7));
    auto* results = w.Get<GameOver>("HUD/Results");
    ASSERT_NE(results, nullptr);
    ASSERT_NO_FATAL_FAILURE(EndBattle(true, "LevelComplete", results->winPanel));
    ExpectCleanLayout("the win screen");
}

TEST_F(BattleScreenLayout, TheDefeatScreen) {
    ASSERT_NO_FATAL_FAILURE(OpenLevel(7));
    auto* results = w.Get<GameOver>("HUD/Results");
    ASSERT_NE(results, nullptr);
    ASSERT_NO_FATAL_FAILURE(EndBattle(false, "EnemyDead", results->defeatPanel));
    ExpectCleanLayout("the defeat screen");
}

}  // namespace
}  // namespace parapet::test
