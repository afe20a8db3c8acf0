#include <gtest/gtest.h>

#include <string>

#include "engine/io/Document.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/meta/MainMenu.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {
namespace {

// The shipped menu scene, built beside a Loader as it is when the start scene routes to it: its
// menu references reach the right objects, so the tabs, highlights, balances and tutorial
// guidance work on the real screen and not only on a fixture. The player is at level 6 with the
// first base built, so the map opens on a progress visit that frees the tabs when it ends.
class MenuSceneTest : public ::testing::Test {
protected:
    TestPlatform platform;
    TestWorld w;
    MainMenu* menu = nullptr;

    void Build(int mapTut) {
        platform.outside().analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
        ASSERT_TRUE(w.Load(R"({"objects": [{"id": "loader", "name": "Loader",
            "components": [{"type": "Loader", "loaderCanvas": "#loader/LoaderCanvas"}],
            "children": [{"name": "LoaderCanvas"}]}]})"));
        ASSERT_NE(Loader::instance, nullptr);
        Loader::instance->currLevel = 6;
        Loader::instance->coinCount = 980;
        Loader::instance->starCount = 12;
        platform.store().SetInt("MapTut", mapTut);
        platform.store().SetInt("Territory_1", 1);
        const Json* doc = w.library().Load("scenes/Menu");
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(BuildScene(w.world(), w.library(), *doc));
        EXPECT_EQ(w.LogCount("Content:"), 0);
        menu = w.Get<MainMenu>("MainMenu");
        ASSERT_NE(menu, nullptr);
        w.Step();
        platform.outside().analytics.Recorder().ClearCaptured();
    }
    /// Until the map's visit has ended (its star step and the second after play turns on).
    void FinishVisit() { w.RunFor(2.0); }
    bool Active(const std::string& path) {
        SceneObject* o = w.Find(path);
        return o && o->ActiveInHierarchy();
    }
    Button* Tab(const std::string& name) { return w.Get<Button>("MainMenu/TabBar/" + name); }
};

TEST_F(MenuSceneTest, EveryMenuReferenceIsSetInTheShippedScene) {
    Build(0);
    EXPECT_TRUE(menu->coinCountText && menu->starCountText && menu->armoryButton && menu->mapController &&
                menu->dummyBase && menu->armouryTut && menu->armouryMaskTut && menu->armouryMaskHide && menu->mapTut &&
                menu->mapMaskTut && menu->dailyRewardPanel);
    ASSERT_EQ(menu->menuSelection.size(), 2u);
    EXPECT_EQ(menu->menuSelection[0]->Parent()->name, "Armory_Btn");
    EXPECT_EQ(menu->menuSelection[1]->Parent()->name, "Map_Btn");
    EXPECT_FALSE(menu->armoryOBJs.empty());
    EXPECT_FALSE(menu->mapOBJs.empty());
    EXPECT_FALSE(menu->disableButtons.empty());
    for (auto* list : {&menu->armoryOBJs, &menu->mapOBJs})
        for (auto& o : *list) EXPECT_TRUE(o);
    for (auto& b : menu->disableButtons) EXPECT_TRUE(b);
    EXPECT_EQ(menu->armoryButton->gameObject().name, "Armory_Btn");
}

TEST_F(MenuSceneTest, OpensOnTheMapWithTheBalancesAndTheTabsSwitchScreens) {
    Build(0);
    EXPECT_EQ(w.Get<Text>("MainMenu/TopBar/CoinBalance/CoinCount")->text, "980");
    EXPECT_EQ(w.Get<Text>("MainMenu/TopBar/StarBalance/StarCount")->text, "12");
    EXPECT_TRUE(Active("MainMenu/MapScreen"));
    EXPECT_FALSE(Active("MainMenu/ArmoryScreen"));
    EXPECT_TRUE(Active("MainMenu/TabBar/Map_Btn/Selection"));
    EXPECT_FALSE(Active("MainMenu/TabBar/Armory_Btn/Selection"));
    EXPECT_FALSE(Active("MainMenu/DailyRewardPanel"));
    EXPECT_FALSE(Active("MainMenu/ArmouryTut"));

    FinishVisit();
    Tab("Armory_Btn")->Click();
    EXPECT_FALSE(Active("MainMenu/MapScreen"));
    EXPECT_FALSE(Active("TerritoryMap"));
    EXPECT_FALSE(Active("MapCanvas"));
    EXPECT_TRUE(Active("MainMenu/ArmoryScreen"));
    EXPECT_TRUE(Active("MainMenu/TabBar/Armory_Btn/Selection"));
    EXPECT_FALSE(Active("MainMenu/TabBar/Map_Btn/Selection"));

    Tab("Map_Btn")->Click();
    EXPECT_TRUE(Active("MainMenu/MapScreen"));
    EXPECT_TRUE(Active("TerritoryMap/DummyBase"));
    EXPECT_FALSE(Active("MainMenu/ArmoryScreen"));
    EXPECT_EQ(platform.AnalyticsNames(),
              (std::vector<std::string>{"progression:Armoury", "event:Armoury", "progression:Map", "event:Map"}));

    EXPECT_FALSE(Active("Loader/LoaderCanvas"));
}

TEST_F(MenuSceneTest, ArmoryTutorialPointsAtTheArmoryTabAndLocksTheMapTab) {
    Build(1);
    for (const char* name : {"ArmouryTut", "ArmouryMaskTut", "ArmouryMaskHide"})
        EXPECT_TRUE(Active(std::string("MainMenu/") + name)) << name;
    EXPECT_FALSE(Tab("Map_Btn")->interactable);
    FinishVisit();
    EXPECT_TRUE(Tab("Armory_Btn")->interactable);
    Tab("Armory_Btn")->Click();
    EXPECT_TRUE(Active("MainMenu/ArmoryScreen"));
    EXPECT_FALSE(Active("MainMenu/ArmouryTut"));
}

}  // namespace
}  // namespace parapet::test
