#include <gtest/gtest.h>

#include "engine/io/Document.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

/// Content errors other than a required field without a value (the content check lists those).
int ContentErrors(const test::TestWorld& w) { return w.LogCount("Content:") - w.LogCount(" is required but "); }

// Every scene of the build list, and every template, builds without a content error: unknown
// types, misspelt fields, dangling references and runtime state set by content are caught here
// rather than at play time.
TEST(SceneDocuments, EveryShippedSceneAndTemplateBuildsCleanly) {
    test::TestPlatform platform;
    auto scenes = test::TestWorld::ShippedScenes();
    ASSERT_EQ(scenes.size(), 32u);
    for (const std::string& name : scenes) {
        test::TestWorld w;
        w.CheckFieldRoles();
        const Json* doc = w.library().Load(name);
        ASSERT_NE(doc, nullptr) << name;
        BuildScene(w.world(), w.library(), *doc, name);
        EXPECT_EQ(ContentErrors(w), 0) << name;
    }
    for (const std::string& name : test::TestWorld::ShippedTemplates()) {
        test::TestWorld w;
        w.CheckFieldRoles();
        EXPECT_NE(Instantiate(TemplateRef{name}), nullptr) << name;
        EXPECT_EQ(ContentErrors(w), 0) << name;
    }
}

}  // namespace
}  // namespace parapet
