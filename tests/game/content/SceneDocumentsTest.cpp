#include <gtest/gtest.h>

#include "engine/io/Document.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// Every scene of the build list, and every template, builds without a content error: unknown
// types, misspelt fields and dangling references are caught here rather than at play time.
TEST(SceneDocuments, EveryShippedSceneAndTemplateBuildsCleanly) {
    test::TestPlatform platform;
    test::TestWorld probe;
    const Json* build = probe.library().Load("scenes/build");
    ASSERT_NE(build, nullptr);
    auto scenes = (*build)["scenes"].get<std::vector<std::string>>();
    ASSERT_EQ(scenes.size(), 32u);
    for (const std::string& name : scenes) {
        test::TestWorld w;
        const Json* doc = w.library().Load(name);
        ASSERT_NE(doc, nullptr) << name;
        EXPECT_TRUE(BuildScene(w.world(), w.library(), *doc)) << name;
        EXPECT_EQ(w.LogCount("Content:"), 0) << name;
    }
    namespace fs = std::filesystem;
    fs::path templates = fs::path(PARAPET_SOURCE_DIR) / "content" / "templates";
    if (!fs::exists(templates)) return;
    for (auto& entry : fs::recursive_directory_iterator(templates)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = "templates/" + fs::relative(entry.path(), templates).replace_extension().string();
        test::TestWorld w;
        EXPECT_NE(Instantiate(TemplateRef{name}), nullptr) << name;
        EXPECT_EQ(w.LogCount("Content:"), 0) << name;
    }
}

}  // namespace
}  // namespace parapet
