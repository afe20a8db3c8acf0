#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Document.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

/// The required-field errors a build logged, one line each.
std::vector<std::string> RequiredFieldErrors(test::TestWorld& w) {
    std::vector<std::string> lines;
    for (auto& r : w.trace().Records())
        if (r["kind"] == "log") {
            std::string text = r["text"].get<std::string>();
            if (text.find(" is required but ") != std::string::npos) lines.push_back(text);
        }
    return lines;
}

// Every shipped scene and template gives each field that a behaviour needs in play a value that
// resolves: the list names every object path and field that does not.
TEST(RequiredContent, EveryShippedSceneAndTemplateSetsWhatItsBehavioursNeed) {
    test::TestPlatform platform;
    std::vector<std::string> problems;
    for (const std::string& name : test::TestWorld::ShippedScenes()) {
        test::TestWorld w;
        w.CheckFieldRoles();
        const Json* doc = w.library().Load(name);
        ASSERT_NE(doc, nullptr) << name;
        BuildScene(w.world(), w.library(), *doc, name);
        for (auto& line : RequiredFieldErrors(w)) problems.push_back("building " + name + ": " + line);
    }
    for (const std::string& name : test::TestWorld::ShippedTemplates()) {
        test::TestWorld w;
        w.CheckFieldRoles();
        EXPECT_NE(Instantiate(TemplateRef{name}), nullptr) << name;
        for (auto& line : RequiredFieldErrors(w)) problems.push_back(line);
    }
    std::string listing;
    for (auto& p : problems) listing += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " required fields without a usable value:\n" << listing;
}

}  // namespace
}  // namespace parapet
