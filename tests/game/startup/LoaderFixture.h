#pragma once
#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "game/startup/Loader.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet::test {

/// A start scene with the Loader and a build list of start, menu and thirty level scenes that
/// hold nothing, on a fresh platform. Start() builds the start scene; the analytics answer then
/// arrives on the next frame.
class LoaderFixture : public ::testing::Test {
protected:
    LoaderFixture() = default;
    /// Text assets from `contentDir`/resources instead of the shipped ones.
    explicit LoaderFixture(const std::filesystem::path& contentDir) : platform(contentDir) {}

    TestPlatform platform;
    TestWorld w;

    void Start() {
        std::vector<std::string> build{"scenes/TestStart", "scenes/TestMenu"};
        for (int i = 1; i <= 30; ++i) build.push_back("scenes/TestLevel");
        w.library().Put("scenes/TestStart", nlohmann::json::parse(R"({"objects": [
            {"id": "loader", "name": "Loader", "components": [{"type": "Loader",
                "loaderCanvas": "#loader/LoaderCanvas", "internetPopUp": "#loader/InternetPopUp",
                "assetLoadErrorPopUp": "#loader/AssetLoadErrorPopUp"}],
             "children": [{"name": "LoaderCanvas", "active": false}, {"name": "InternetPopUp", "active": false},
                          {"name": "AssetLoadErrorPopUp", "active": false}]}]})"));
        w.library().Put("scenes/TestMenu", nlohmann::json::parse(R"({"objects": [{"name": "Menu"}]})"));
        w.library().Put("scenes/TestLevel", nlohmann::json::parse(R"({"objects": [{"name": "Battle"}]})"));
        w.world().Scenes().SetBuildList(build);
        UseDocumentScenes(w.world(), w.library());
        w.world().Scenes().AddLoadedListener([this](int index) { scenes.push_back(index); });
        w.world().Scenes().LoadSceneNow(0);
        loader = Loader::instance;
        ASSERT_NE(loader, nullptr);
    }

    Loader* loader = nullptr;
    std::vector<int> scenes;
};

/// A world holding nothing but a Loader with its default fields, on a fresh platform.
class BareLoaderFixture : public ::testing::Test {
protected:
    TestPlatform platform;
    TestWorld w;
    Loader* loader = nullptr;

    void SetUp() override {
        ASSERT_TRUE(w.Load(R"({"objects": [{"name": "L", "components": [{"type": "Loader"}]}]})"));
        loader = Loader::instance;
        ASSERT_NE(loader, nullptr);
    }
};

}  // namespace parapet::test
