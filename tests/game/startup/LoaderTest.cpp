/*
 * Runs the Loader through app starts and checks what it stores, logs, sends and opens. Most tests
 * prepare the store or the outside services first, then call Start(), which loads the start scene,
 * and then step frames; the analytics answer comes on the first of them and lets progress load and
 * the next scene open. Opened scenes are recorded by build index: 0 is the start scene, 1 the
 * menu, and slot n lies at n + 1. The gun copies run alongside and end in the "LoadGun" marker.
 */
#include "game/startup/Loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FramePacer.h"
#include "engine/store/FileWriter.h"
#include "engine/store/Files.h"
#include "game/startup/GunDetails.h"
#include "game/startup/LoaderFixture.h"

namespace parapet {
namespace {

// Up to level 30 the slot is the level. The later cases fit a place within each block of thirty,
// where places 1 to 10 use slots 11 to 20: level 61 is place 1, so slot 11 and scene 12, and level
// 41 is place 11, so slot 11 as well.
TEST(LevelSlot, TableAndSceneIndexAgree) {
    struct Case {
        int level, slot, scene;
    } cases[] = {{1, 1, 2},    {4, 4, 5},    {10, 10, 11}, {29, 29, 30}, {30, 30, 31}, {31, 11, 12}, {40, 20, 21},
                 {41, 11, 12}, {50, 20, 21}, {51, 21, 22}, {59, 29, 30}, {60, 30, 31}, {61, 11, 12}, {90, 30, 31}};
    for (auto c : cases) {
        EXPECT_EQ(Loader::LevelSlot(c.level), c.slot) << "level " << c.level;
        EXPECT_EQ(Loader::LevelSceneIndex(c.level), c.scene) << "level " << c.level;
    }
    // The build list has thirty level scenes after the start scene and the menu, so a slot outside
    // 1 to 30 would point at the menu or past the list.
    for (int level = 1; level <= 400; ++level) {
        ASSERT_EQ(Loader::LevelSceneIndex(level), Loader::LevelSlot(level) + 1) << "level " << level;
        ASSERT_GE(Loader::LevelSlot(level), 1);
        ASSERT_LE(Loader::LevelSlot(level), 30);
    }
}

using LoaderTest = test::LoaderFixture;

/// Makes the run one on a simulated clock, as headless and screenshot runs are, while it lives.
class SimulatedRun {
public:
    // The clock member exists before this body hands out its address, and the destructor takes the
    // address back before the member goes, even when an ASSERT leaves the test early. Create it
    // before Start(), so that the whole start runs on it.
    SimulatedRun() { PacingClock::SetCurrent(&clock_); }
    ~SimulatedRun() { PacingClock::SetCurrent(nullptr); }

private:
    SimulatedPacingClock clock_;
};

TEST_F(LoaderTest, FirstLaunchStoresDefaultsCopiesGunsAndOpensLevelOne) {
    SimulatedRun simulated;
    Start();
    EXPECT_EQ(platform.store().GetString("version"), PARAPET_VERSION);
    EXPECT_FALSE(platform.store().HasKey("Level"));  // progress waits for the analytics answer
    w.Step(1);
    EXPECT_EQ(platform.store().GetInt("Level"), 1);
    EXPECT_EQ(platform.store().GetInt("coin"), 500);
    // A 0 alone would not prove that the star count was written, so the key is checked too.
    EXPECT_TRUE(platform.store().HasKey("star"));
    EXPECT_EQ(platform.store().GetInt("star"), 0);
    EXPECT_TRUE(loader->IsHalvaneEnabled);
    // Level 1 opens its own scene, index 2, without passing through the menu.
    EXPECT_EQ(scenes, (std::vector<int>{0, 2}));
    EXPECT_EQ(loader->currGunDamage, 8);
    EXPECT_FLOAT_EQ(loader->currGunRateFire, 0.2f);
    EXPECT_EQ(loader->currGunMagazineCount, 30);
    // Together with the step above this makes nine frames, one short of the frame on which the
    // marker is due.
    w.Step(8);
    EXPECT_FALSE(platform.store().HasKey("LoadGun"));
    w.Step(1);
    // A simulated run waits for the copies on the tenth frame: the marker comes at that frame.
    EXPECT_EQ(platform.store().GetInt("LoadGun"), 1);
    for (int n = 0; n < kGunTableCount; ++n) EXPECT_TRUE(FileExists(GunFilePath(n))) << n;
    EXPECT_TRUE(loader->gameObject().keepAcrossScenes);
    EXPECT_EQ(Loader::instance, loader);  // survived the scene change
}

TEST_F(LoaderTest, InAPlayersRunTheGunCopiesNeverHoldUpAFrame) {
    // A disk so slow that no copy is written while the frames below run.
    FileWriter::Shared().Hold(true);
    Start();
    w.Step(20);
    EXPECT_FALSE(FileExists(GunFilePath(0))) << "the frames did not write the copies themselves";
    EXPECT_EQ(loader->currGunDamage, 8) << "the equipped gun reads its copy on its way to the disk";
    EXPECT_FALSE(platform.store().HasKey("LoadGun")) << "not before the copies are on disk";
    // Flush brings the held copies to the disk; the next frame finds them finished and sets the
    // marker.
    FileWriter::Shared().Flush();
    w.Step(1);
    EXPECT_EQ(platform.store().GetInt("LoadGun"), 1);
}

TEST_F(LoaderTest, AGunCopyThatCannotBeWrittenLeavesTheCopyToTheNextStart) {
    // A folder where gun 3's copy should go: its atomic replace fails.
    std::filesystem::create_directories(GunFilePath(3));
    // The file keeps the folder from being empty, so it cannot be replaced as an empty one could.
    // The stream is a temporary and closes at the end of this statement.
    std::ofstream(std::filesystem::path(GunFilePath(3)) / "keep") << "x";
    SimulatedRun simulated;
    Start();
    w.Step(12);
    // Gun 9 follows the failing gun 3, so one failure does not stop the rest. Without the marker
    // the copying is tried again at the next start.
    EXPECT_TRUE(FileExists(GunFilePath(9))) << "the other copies are made";
    EXPECT_FALSE(platform.store().HasKey("LoadGun")) << "a failed copy is not reported as done";
}

TEST_F(LoaderTest, LoadingRulesForStoredValues) {
    auto& s = platform.store();
    // The stored version has to match the build's, or the start would wipe the values set below.
    s.SetString("version", PARAPET_VERSION);
    s.SetInt("Level", 0);
    s.SetInt("star", -3);
    s.SetInt("coin", -40);
    // 2 does not count as claimed while the 1 under "RPG" does, so the flag is more than a test
    // for nonzero. "Granade" and "GrenadeCount" are separate keys spelled differently; changing
    // either spelling would miss the saved value.
    s.SetInt("Granade", 2);
    s.SetInt("RPG", 1);
    s.SetInt("GrenadeCount", 4);
    s.SetInt("GunType", 2);
    // With the marker set the copy routine stays out, so a gun file found later can only come from
    // the read of the equipped gun, number 2.
    s.SetInt("LoadGun", 1);
    Start();
    w.Step(1);
    EXPECT_EQ(loader->currLevel, 1);
    EXPECT_EQ(s.GetInt("Level"), 1);
    EXPECT_EQ(loader->starCount, 0);
    EXPECT_EQ(s.GetInt("star"), 0);
    EXPECT_EQ(loader->coinCount, -40);  // taken as stored, without a range test
    EXPECT_FALSE(loader->granadeClaimed);
    EXPECT_TRUE(loader->rpgClaimed);
    EXPECT_EQ(loader->granadeCount, 4);
    EXPECT_EQ(loader->gunType, 2);
    EXPECT_EQ(loader->currGunDamage, 13);  // gun 2 at its shipped level
    FileWriter::Shared().Flush();
    EXPECT_TRUE(FileExists(GunFilePath(2)));  // the start-up read recreates a missing copy
    EXPECT_FALSE(FileExists(GunFilePath(0)));  // "LoadGun" was set: no copy routine
}

TEST_F(LoaderTest, RoutingBelowAndFromLevelFive) {
    // Levels below 5 open their own scene, so 4 gives 4 + 1 = 5; from 5 on the menu, index 1,
    // opens. A stored -6 is raised to 1 first, which opens scene 2 and is written back. Test level
    // 12 is routed like a real one, but the stored 3 stays.
    struct Case {
        int stored;
        std::optional<int> test;
        std::vector<int> scenes;
        int storedAfter;
    } cases[] = {
        {4, std::nullopt, {0, 5}, 4},
        {5, std::nullopt, {0, 1}, 5},
        {31, std::nullopt, {0, 1}, 31},
        {3, 12, {0, 1}, 3},  // the test level is played in memory only
        {-6, std::nullopt, {0, 2}, 1},
    };
    for (auto& c : cases) {
        // Each case has its own platform and world, so stored values and recorded scenes do not
        // carry over to the next.
        test::TestPlatform p;
        test::TestWorld tw;
        p.store().SetString("version", PARAPET_VERSION);
        p.store().SetInt("Level", c.stored);
        std::vector<int> seen;
        std::vector<std::string> build{"scenes/S", "scenes/M"};
        for (int i = 1; i <= 30; ++i) build.push_back("scenes/L");
        tw.library().Put("scenes/S", nlohmann::json::parse(R"({"objects": [{"name": "Loader", "components": [{"type": "Loader"}]}]})"));
        tw.library().Put("scenes/M", nlohmann::json::parse(R"({"objects": []})"));
        tw.library().Put("scenes/L", nlohmann::json::parse(R"({"objects": []})"));
        tw.world().Scenes().SetBuildList(build);
        UseDocumentScenes(tw.world(), tw.library());
        tw.world().Scenes().AddLoadedListener([&](int index) { seen.push_back(index); });
        tw.world().Scenes().LoadSceneNow(0);
        // The test level is set after the scene has created the Loader but before the first step,
        // because the analytics answer on that frame already picks the level.
        if (c.test) {
            Loader::instance->isTest = true;
            Loader::instance->LevelToTest = *c.test;
        }
        tw.Step(2);
        EXPECT_EQ(seen, c.scenes) << "stored level " << c.stored;
        EXPECT_EQ(p.store().GetInt("Level"), c.storedAfter) << "stored level " << c.stored;
        if (c.test) {
            EXPECT_EQ(Loader::instance->currLevel, *c.test);
        }
    }
}

TEST_F(LoaderTest, NewVersionWipesEveryKeyAndTheDownloadCache) {
    auto& s = platform.store();
    // A version that differs from the build's is enough to trigger the wipe. It happens within
    // Start(), before the analytics answer, so the first frame then finds an empty store and fills
    // in the first-launch values: level 1 and 500 coins.
    s.SetString("version", "0.0.1");
    s.SetInt("Level", 9);
    s.SetInt("coin", 12345);
    s.SetInt("Territory_3", 1);
    platform.outside().downloadCache.Store("Level_3", "{}");
    Start();
    EXPECT_FALSE(s.HasKey("Territory_3"));
    EXPECT_FALSE(platform.outside().downloadCache.Has("Level_3"));
    w.Step(1);
    EXPECT_EQ(loader->currLevel, 1);
    EXPECT_EQ(loader->coinCount, 500);
    EXPECT_EQ(scenes, (std::vector<int>{0, 2}));
}

TEST_F(LoaderTest, FailedAnalyticsCheckLoadsNothing) {
    // Set before Start(), so that the check made by the start already gets the failure. Progress
    // then stays unloaded and unwritten, and no scene follows the start scene.
    platform.outside().analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
    Start();
    w.Step(3);
    EXPECT_EQ(scenes, (std::vector<int>{0}));
    EXPECT_FALSE(platform.store().HasKey("Level"));
    EXPECT_FALSE(loader->IsHalvaneEnabled);
    EXPECT_EQ(w.LogCount("UnavailableOther"), 1);
}

TEST_F(LoaderTest, StartOverKeepsLaterProgressAtTheNextStart) {
    Start();
    w.Step(1);
    // The map's start-over: empty the store, level 1, then StartOverGame.
    platform.store().DeleteAll();
    // The level is set both in the Loader and in the store, as the map does, because DeleteAll
    // empties only the store.
    loader->currLevel = 1;
    platform.store().SetInt("Level", 1);
    loader->StartOverGame();
    w.Step(1);
    platform.store().SetInt("Level", 3);  // progress after the start-over
    platform.store().SetInt("coin", 77);

    // The next start of the app, on the same store.
    test::TestWorld next;
    next.library().Put("scenes/S", nlohmann::json::parse(R"({"objects": [{"name": "Loader", "components": [{"type": "Loader"}]}]})"));
    next.library().Put("scenes/L", nlohmann::json::parse(R"({"objects": []})"));
    std::vector<std::string> build{"scenes/S", "scenes/L"};
    for (int i = 1; i <= 30; ++i) build.push_back("scenes/L");
    // There is no separate menu here: index 1 holds the same empty level scene, so that the
    // indices still line up with the levels.
    next.world().Scenes().SetBuildList(build);
    UseDocumentScenes(next.world(), next.library());
    next.world().Scenes().LoadSceneNow(0);
    next.Step(1);
    // Loader::instance is now the Loader of the second world; the fixture's pointer still means
    // the first. Level 3 and 77 coins survive only if this start does not take the store for
    // another version's, although DeleteAll had removed "version" as well.
    EXPECT_EQ(Loader::instance->currLevel, 3);
    EXPECT_EQ(Loader::instance->coinCount, 77);
}

TEST_F(LoaderTest, OfflineStartShowsThePopUpAndRetryChecksAgainAfterASecond) {
    platform.outside().device.SetInternetReachableForTests(false);
    Start();
    SceneObject* popUp = loader->internetPopUp.Get();
    EXPECT_TRUE(popUp->ActiveSelf());
    w.Step(1);
    EXPECT_EQ(scenes, (std::vector<int>{0, 2}));  // loading goes on behind the pop-up
    loader->OnTapConnection();
    EXPECT_FALSE(popUp->ActiveSelf());
    // The tap hides the pop-up at once and the new check comes a second later: at 0.9 seconds it
    // is still hidden, at 0.9 + 0.15 = 1.05 it is back.
    w.RunFor(0.9);
    EXPECT_FALSE(popUp->ActiveSelf());
    w.RunFor(0.15);
    EXPECT_TRUE(popUp->ActiveSelf());
    platform.outside().device.SetInternetReachableForTests(true);
    loader->OnTapConnection();
    // With the connection restored, the same wait runs past the check and the pop-up stays away.
    w.RunFor(1.1);
    EXPECT_FALSE(popUp->ActiveSelf());
}

TEST_F(LoaderTest, AssetErrorRetryRoutesByLevel) {
    Start();
    w.Step(1);
    loader->AssetLoaderError();
    EXPECT_TRUE(loader->assetLoadErrorPopUp->ActiveSelf());
    // The retry closes the pop-up at once, but the scene opens on the next frame, hence the step
    // before each look at the scenes. The route follows the current level: 1 leads to scene 2, and
    // 7 to the menu.
    loader->OnTapAssetLoader();
    EXPECT_FALSE(loader->assetLoadErrorPopUp->ActiveSelf());
    w.Step(1);
    EXPECT_EQ(scenes.back(), 2);
    loader->currLevel = 7;
    loader->OnTapAssetLoader();
    w.Step(1);
    EXPECT_EQ(scenes.back(), 1);
    // The canvas is inactive in the fixture's scene, so it must have been switched on along the
    // way.
    EXPECT_TRUE(loader->loaderCanvas->ActiveSelf());
}

TEST_F(LoaderTest, LifecycleEventsNameTheLevel) {
    Start();
    w.Step(1);
    loader->currLevel = 7;
    // Drops the events sent by the start, so that only the calls below are counted.
    platform.outside().analytics.Recorder().ClearCaptured();
    loader->OnApplicationFocus(true);
    // Gaining focus and going into pause send nothing; only the opposite calls and quitting do.
    loader->OnApplicationPause(true);
    EXPECT_TRUE(platform.AnalyticsNames().empty());
    loader->OnApplicationFocus(false);
    loader->OnApplicationQuit();
    // Quitting repeats the progression name of losing focus, and only its event name tells the two
    // apart. The progression names have an underscore before the level and the event names do not,
    // so the texts must be kept exactly.
    EXPECT_EQ(platform.AnalyticsNames(),
              (std::vector<std::string>{"progression:app_focus_out_Level7", "event:app_focus_outLevel7",
                                        "progression:app_focus_out_Level7", "event:app_quitLevel7"}));
    platform.outside().analytics.Recorder().ClearCaptured();
    loader->OnApplicationPause(false);
    EXPECT_EQ(platform.AnalyticsNames(), (std::vector<std::string>{"social:activate_app"}));
}

TEST_F(LoaderTest, RewardedAdLoadLogsItsExactLines) {
    Start();
    // The request goes out during Start(), but its answer comes a frame later, so the failure line
    // is looked for only after a step.
    EXPECT_EQ(w.LogCount("Loading the rewarded ad."), 1);
    w.Step(1);
    EXPECT_EQ(w.LogCount("Rewarded ad failed to load an ad with error : No ad provider is available offline"), 1);
    EXPECT_FALSE(loader->_rewardedAd.has_value());

    // A failed load leaves no ad behind and does not block another try: once the ads can fill, a
    // direct call loads one by the next frame.
    platform.outside().ads.SetFillForTests(true);
    loader->LoadRewardedAd();
    w.Step(1);
    EXPECT_EQ(w.LogCount("Rewarded ad loaded with response : "), 1);
    EXPECT_TRUE(loader->_rewardedAd.has_value());
}

}  // namespace
}  // namespace parapet
