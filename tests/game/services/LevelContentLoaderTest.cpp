/*
 * Checks how a level number becomes an asset key and what happens once the catalogue has answered.
 * A test writes its level document first, then builds the scene and steps frames until the outcome
 * is logged. A template is instantiated and the battle panel opens; a missing or unsuitable
 * document shows the error pop-up and leaves the panel's text empty. The answer comes from a
 * worker thread, so the number of frames it takes is not fixed.
 */
#include "game/services/LevelContentLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

#include "engine/core/Transform.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "game/hud/GamePlayPanel.h"
#include "game/startup/Loader.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

/// A platform whose asset catalogue is a fresh folder holding only the level documents a test
/// writes into it.
class CataloguePlatform {
public:
    CataloguePlatform() {
        // The process id keeps test processes running side by side apart, and the counter
        // separates the fixtures within one process.
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("parapet-catalogue-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left, so that a stale document
        // cannot turn a missing level into a loaded one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "levels");
        DataFolder folders(dir_ / "data");
        ServicesOptions options;
        // Has to be read here, because folders is moved into the platform further down.
        options.cacheDir = folders.Cache() / "downloads";
        options.catalogueSource = (dir_ / "levels").string();
        auto services = std::make_unique<Services>(options);
        services->analytics.Events().SetDependencyResult(DependencyStatus::UnavailableOther);
        platform_ = std::make_unique<Platform>(std::make_unique<SettingsStore>(SettingsStore::OpenInMemory()),
                                               std::move(folders),
                                               TextAssets(TextAssets::DefaultRoot(PARAPET_SOURCE_DIR "/content")),
                                               std::move(services));
    }
    ~CataloguePlatform() {
        // The platform goes first, so that nothing of it still uses the folder while it is
        // deleted. The error_code form keeps a failed deletion from throwing out of the
        // destructor.
        platform_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The temporary stream closes at the end of the statement, so the document is completely on
    // disk when Put returns. Key "Level_11" becomes levels/Level_11.json.
    void Put(const std::string& key, const std::string& json) { std::ofstream(dir_ / "levels" / (key + ".json")) << json; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Platform> platform_;
};

class LevelContentLoaderTest : public ::testing::Test {
protected:
    // Declared before the world, so the platform is there when the world is made and outlives it.
    CataloguePlatform catalogue;
    test::TestWorld w;
    Loader* loader = nullptr;

    // A level scene: the start scene's Loader with its error pop-up, the battle panel, and the
    // content loader that has not had its first frame yet.
    void Build(int level) {
        // A failed ASSERT leaves only Build; the test that called it carries on.
        ASSERT_TRUE(w.Load(R"({"objects": [
          {"name": "Loader", "components": [{"type": "Loader", "assetLoadErrorPopUp": "#popUp"}],
           "children": [{"id": "popUp", "name": "AssetLoadErrorPopUp", "active": false}]},
          {"name": "GameManager", "components": [{"type": "GameManager"}]},
          {"id": "hud", "name": "HUD", "components": [{"type": "GamePlayPanel", "levelText": "#hud/LevelText"}],
           "children": [{"name": "LevelText", "components": [{"type": "Text"}]}]},
          {"name": "LevelContentLoader", "components": [{"type": "LevelContentLoader"}]}]})"));
        loader = Loader::instance;
        ASSERT_NE(loader, nullptr);
        // Set after loading but before the first step, which is when the content loader works out
        // its key from it.
        loader->currLevel = level;
    }

    // Frames until the catalogue has answered (it loads on a worker thread).
    void RunUntilAnswered() {
        // Gives up silently after 1000 rounds, at least two seconds of sleeping; the log counts
        // checked by the caller then fail.
        for (int i = 0; i < 1000; ++i) {
            w.Step();
            // "the asset." ends both the success and the failure message, so either outcome stops
            // the loop.
            if (w.LogCount("the asset.") > 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    LevelContentLoader* ContentLoader() { return w.Get<LevelContentLoader>("LevelContentLoader"); }
};

TEST_F(LevelContentLoaderTest, TheKeyNamesTheSlotOfTheCurrentLevel) {
    // Levels 1 to 30 have their own slots. The later rows fit a cycle of thirty whose first ten
    // places use slots 11 to 20 instead of 1 to 10: level 160 is tenth in its round and gets 20,
    // level 41 is eleventh and gets 11, level 51 gets 21.
    const std::pair<int, const char*> cases[] = {
        {1, "Level_1"}, {30, "Level_30"}, {31, "Level_11"}, {40, "Level_20"}, {41, "Level_11"},
        {51, "Level_21"}, {60, "Level_30"}, {61, "Level_11"}, {160, "Level_20"},
    };
    for (auto& [level, key] : cases) EXPECT_EQ(LevelContentLoader::KeyForLevel(level), key) << level;

    Build(160);
    w.Step();
    EXPECT_EQ(ContentLoader()->levelContentKey, "Level_20");
}

TEST_F(LevelContentLoaderTest, LoadedContentIsPlacedAtItsOwnPoseBeforeTheBattleStarts) {
    // Level 31 shares slot 11, so the document carries that key while the panel below still shows
    // the real level number.
    catalogue.Put("Level_11", R"({"root": {"name": "LevelContent", "position": [1, 2, 3],
                                           "children": [{"name": "Cover"}]}})");
    Build(31);
    RunUntilAnswered();
    SceneObject* content = w.Find("LevelContent");
    ASSERT_NE(content, nullptr);
    // The content stands at the top of the scene, so its position is the one written in the
    // document, not an offset from the loader.
    EXPECT_EQ(content->Parent(), nullptr);
    EXPECT_EQ(content->transform.Position(), Vec3(1, 2, 3));
    EXPECT_NE(content->FindChild("Cover"), nullptr);
    EXPECT_EQ(w.LogCount("Successfully loaded and instantiated the asset."), 1);
    // GameManager.Init ran and opened the battle panel for level 31.
    EXPECT_EQ(w.Get<Text>("HUD/LevelText")->text, "LVL 31");
    EXPECT_FALSE(loader->assetLoadErrorPopUp->ActiveSelf());
}

TEST_F(LevelContentLoaderTest, AMissingLevelShowsTheAssetErrorAndStartsNoBattle) {
    Build(7);
    RunUntilAnswered();
    EXPECT_EQ(w.LogCount("Failed to load the asset."), 1);
    EXPECT_EQ(w.LogCount("Successfully loaded"), 0);
    EXPECT_TRUE(loader->assetLoadErrorPopUp->ActiveSelf());
    // The text is filled when the battle opens, so an empty one shows that GameManager never got
    // that far.
    EXPECT_EQ(w.Get<Text>("HUD/LevelText")->text, "");
}

TEST_F(LevelContentLoaderTest, ADocumentThatIsNotATemplateCountsAsAFailedLoad) {
    // The file exists and is valid JSON but has no "root" to instantiate, so it takes the same
    // path as a missing level.
    catalogue.Put("Level_7", R"({"objects": []})");
    Build(7);
    RunUntilAnswered();
    EXPECT_EQ(w.LogCount("Failed to load the asset."), 1);
    EXPECT_TRUE(loader->assetLoadErrorPopUp->ActiveSelf());
    EXPECT_EQ(w.Get<Text>("HUD/LevelText")->text, "");
}

}  // namespace
}  // namespace parapet
