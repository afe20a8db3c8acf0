#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/meta/MainMenu.h"
#include "game/startup/Loader.h"
#include "support/LayoutCheck.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

/// The device readout is a developer overlay drawn over the game, not part of its screens.
const std::vector<std::string> kOverlays{"FrameRateManager/DeviceReadout"};

// The start and menu screens as the game reaches them from its first scene, checked at each
// window size: no two controls that can be pressed at once overlap, every label fits its box and
// nothing leaves the window.
class ShippedScreenLayout : public ::testing::Test {
protected:
    TestPlatform platform;
    TestWorld w;

    /// Starts the game from its first scene with a stored level and tutorial stage.
    void StartGame(int storedLevel, int mapTutorial = 0) {
        platform.store().SetString("version", PARAPET_VERSION);
        platform.store().SetInt("Level", storedLevel);
        platform.store().SetInt("MapTut", mapTutorial);
        w.UseShippedScenes();
        ASSERT_TRUE(w.world().Scenes().LoadSceneNow(0));
        ASSERT_NE(Loader::instance, nullptr);
    }

    /// Runs frames until the menu shows with the loading screen gone.
    void RunUntilTheMenuShows() {
        for (int frame = 0; frame < 600 && !MenuShows(); ++frame) w.Step();
        ASSERT_TRUE(MenuShows());
    }

    bool MenuShows() {
        SceneObject* loading = Loader::instance ? Loader::instance->loaderCanvas.Get() : nullptr;
        return w.world().Scenes().ActiveSceneIndex() == 1 && loading && !loading->ActiveInHierarchy();
    }

    void ExpectCleanLayout(const std::string& screen) {
        std::string problems = LayoutProblemsAtEachSize(w.world(), kOverlays);
        EXPECT_TRUE(problems.empty()) << screen << " " << problems;
    }
};

TEST_F(ShippedScreenLayout, TheLoadingScreen) {
    ASSERT_NO_FATAL_FAILURE(StartGame(5));
    ASSERT_TRUE(Loader::instance->loaderCanvas->ActiveInHierarchy());
    ExpectCleanLayout("the loading screen");
}

TEST_F(ShippedScreenLayout, TheStartScreensPopUps) {
    ASSERT_NO_FATAL_FAILURE(StartGame(5));
    platform.outside().device.SetInternetReachableForTests(false);
    Loader::instance->CheckConnection();
    ASSERT_TRUE(Loader::instance->internetPopUp->ActiveInHierarchy());
    ExpectCleanLayout("the no-connection pop-up");
    Loader::instance->OnTapConnection();
    Loader::instance->AssetLoaderError();
    ASSERT_TRUE(Loader::instance->assetLoadErrorPopUp->ActiveInHierarchy());
    ExpectCleanLayout("the asset error pop-up");
}

TEST_F(ShippedScreenLayout, TheMenuOnItsMapScreen) {
    ASSERT_NO_FATAL_FAILURE(StartGame(5));
    ASSERT_NO_FATAL_FAILURE(RunUntilTheMenuShows());
    ASSERT_TRUE(w.Find("MainMenu/MapScreen")->ActiveInHierarchy());
    ExpectCleanLayout("the menu's map screen");
    // The top bar's gear opens the settings screen over the menu.
    w.Get<Button>("MainMenu/TopBar/Settings_Btn")->Click();
    w.Step();
    ASSERT_TRUE(w.Find("Settings/Screen")->ActiveInHierarchy());
    ExpectCleanLayout("the settings screen over the menu");
}

TEST_F(ShippedScreenLayout, TheMenuOnItsArmoryScreen) {
    // Base 1 built and the first-visit tutorial done: the armory tab is free.
    platform.store().SetInt("Territory_1", 1);
    ASSERT_NO_FATAL_FAILURE(StartGame(5, 3));
    ASSERT_NO_FATAL_FAILURE(RunUntilTheMenuShows());
    w.RunFor(1.0);  // the map's progress visit holds the tabs while it runs
    w.Get<Button>("MainMenu/TabBar/Armory_Btn")->Click();
    w.Step();
    ASSERT_TRUE(w.Find("MainMenu/ArmoryScreen")->ActiveInHierarchy());
    ExpectCleanLayout("the menu's armory screen");
}

// The first menu visit points at the armory tab through its masks.
TEST_F(ShippedScreenLayout, TheMenusArmoryTutorial) {
    ASSERT_NO_FATAL_FAILURE(StartGame(5, 1));
    ASSERT_NO_FATAL_FAILURE(RunUntilTheMenuShows());
    ASSERT_TRUE(w.Find("MainMenu/ArmouryTut")->ActiveInHierarchy());
    ExpectCleanLayout("the menu's armory tutorial");
}

// The daily reward offer, from level six for a player who has never claimed it.
TEST_F(ShippedScreenLayout, TheMenusDailyReward) {
    ASSERT_NO_FATAL_FAILURE(StartGame(6, 3));
    ASSERT_NO_FATAL_FAILURE(RunUntilTheMenuShows());
    w.Get<MainMenu>("MainMenu")->CheckRewardAvailable();
    ASSERT_TRUE(w.Find("MainMenu/DailyRewardPanel")->ActiveInHierarchy());
    ExpectCleanLayout("the menu's daily reward");
    w.Get<Button>("MainMenu/DailyRewardPanel/Card/ClaimReward_Btn")->Click();
    w.Step();
    ASSERT_TRUE(w.Find("MainMenu/DailyRewardPanel/Card/Day1/Claimed")->ActiveInHierarchy());
    ExpectCleanLayout("the menu's daily reward once claimed");
}

// The inventory from the top bar, holding both the grenade and the rocket.
TEST_F(ShippedScreenLayout, TheMenusInventory) {
    platform.store().SetInt("Territory_1", 1);
    platform.store().SetInt("Granade", 1);
    platform.store().SetInt("RPG", 1);
    ASSERT_NO_FATAL_FAILURE(StartGame(5, 3));
    ASSERT_NO_FATAL_FAILURE(RunUntilTheMenuShows());
    w.RunFor(1.0);
    w.Get<Button>("MainMenu/TopBar/Inventory_Btn")->Click();
    w.Step();
    ASSERT_TRUE(w.Find("MainMenu/InventoryPanel/Card/Granade")->ActiveInHierarchy());
    ASSERT_TRUE(w.Find("MainMenu/InventoryPanel/Card/RPG")->ActiveInHierarchy());
    ExpectCleanLayout("the menu's inventory");
}

}  // namespace
}  // namespace parapet::test
