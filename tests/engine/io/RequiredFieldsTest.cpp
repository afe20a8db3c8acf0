/*
 * Loads small scenes through a test world and counts the content errors logged for a component
 * whose required fields are missing, empty or point at nothing usable. One probe component
 * registers required, optional and state fields, and the case table splices its JSON into a fixed
 * scene. The later tests write their own scenes to bring in overrides, included bases and
 * templates. Each test that loads a scene calls CheckFieldRoles before the load.
 */
#include <gtest/gtest.h>

#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "support/TestWorld.h"

namespace parapet {

// Has one member for each shape of required value: an object, a component, a list of objects and a
// template. The last two members are the contrast, one optional and one runtime state.
class NeedyProbe : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<NeedyProbe> partner;
    std::vector<Ref<SceneObject>> spots;
    TemplateRef bullet;
    Ref<SceneObject> optional;
    int hits = 0;
};

// These names are the JSON keys in the scenes below and also appear in the expected errors, so
// renaming one means changing both.
PARAPET_COMPONENT(NeedyProbe, t) {
    t.Required("target", &NeedyProbe::target)
        .Required("partner", &NeedyProbe::partner)
        .Required("spots", &NeedyProbe::spots)
        .Required("bullet", &NeedyProbe::bullet)
        .Field("optional", &NeedyProbe::optional)
        .State("hits", &NeedyProbe::hits);
}

namespace {

// A run of JSON members without braces or an outer comma, so that Scene can splice it in and a
// case can append one more member. The partner path leads to the object carrying the probe, which
// makes the probe its own partner.
constexpr const char* kFullProbe = R"("target": "#b", "partner": "#a/Gun", "spots": ["#b"], "bullet": "templates/Shot")";

// The text before the splice ends in a comma, so fields must hold at least one member. The probe
// sits on Gun under A, hence the path A/Gun in the errors; B carries no component.
std::string Scene(const std::string& fields) {
    return R"({"objects": [{"id": "a", "name": "A", "children": [{"name": "Gun", "components": [{"type": "NeedyProbe", )" +
           fields + R"(}]}]}, {"id": "b", "name": "B"}]})";
}

struct RequiredCase {
    const char* name;
    std::string fields;
    const char* error;  ///< the content error expected, or nullptr for none
};

class RequiredFields : public ::testing::TestWithParam<RequiredCase> {};

// Each required field without a usable value is one content error that names the document, the
// object path, the component and the field; a complete component loads cleanly.
TEST_P(RequiredFields, AreReportedWithTheObjectPath) {
    const RequiredCase& c = GetParam();
    test::TestWorld w;
    w.CheckFieldRoles();
    w.AddTemplate("templates/Shot", R"({"root": {"name": "Shot"}})");
    // Puts a document in the library that is not a template, so one case can show that a name
    // which exists there is still refused as a bullet.
    w.library().Put("scenes/Broken", Json::object());
    bool clean = w.Load(Scene(c.fields));
    if (!c.error) {
        EXPECT_TRUE(clean);
        EXPECT_EQ(w.LogCount("Content:"), 0);
        return;
    }
    EXPECT_FALSE(clean);
    // The total and the exact text must both count one, so a case that also upset a second field
    // would fail here.
    EXPECT_EQ(w.LogCount("Content:"), 1);
    EXPECT_EQ(w.LogCount(c.error), 1) << "expected: " << c.error;
}

// GoogleTest builds the test names from the lambda's result, so each case name must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredFields,
    ::testing::Values(
        RequiredCase{"AllSet", kFullProbe, nullptr},
        RequiredCase{"TargetUnset", R"("partner": "#a/Gun", "spots": ["#b"], "bullet": "templates/Shot")",
                     "scene: A/Gun: NeedyProbe.target is required but unset"},
        RequiredCase{"TargetWrittenNull", R"("target": null, "partner": "#a/Gun", "spots": ["#b"], "bullet": "templates/Shot")",
                     "NeedyProbe.target is required but unset"},
        // B has no NeedyProbe: the reference resolves to an object but to nothing the field can hold.
        RequiredCase{"PartnerDangling", R"("target": "#b", "partner": "#b", "spots": ["#b"], "bullet": "templates/Shot")",
                     "scene: A/Gun: NeedyProbe.partner is required but dangling"},
        RequiredCase{"SpotsEmpty", R"("target": "#b", "partner": "#a/Gun", "spots": [], "bullet": "templates/Shot")",
                     "NeedyProbe.spots is required but empty"},
        RequiredCase{"SpotEntryUnset", R"("target": "#b", "partner": "#a/Gun", "spots": ["#b", null], "bullet": "templates/Shot")",
                     "NeedyProbe.spots is required but entry 1 is unset"},
        RequiredCase{"BulletEmpty", R"("target": "#b", "partner": "#a/Gun", "spots": ["#b"], "bullet": "")",
                     "NeedyProbe.bullet is required but unset"},
        RequiredCase{"BulletNamesNoTemplate", R"("target": "#b", "partner": "#a/Gun", "spots": ["#b"], "bullet": "templates/Nope")",
                     "NeedyProbe.bullet is required but \"templates/Nope\" names no template"},
        RequiredCase{"BulletNamesASceneNotATemplate",
                     R"("target": "#b", "partner": "#a/Gun", "spots": ["#b"], "bullet": "scenes/Broken")",
                     "\"scenes/Broken\" names no template"},
        RequiredCase{"StateSetByContent", std::string(kFullProbe) + R"(, "hits": 3)",
                     "scene: A/Gun: NeedyProbe.hits is runtime state that content cannot set"}),
    [](const auto& info) { return std::string(info.param.name); });

// A level's overrides and an instance's overrides may supply what the base or the template leaves
// unset: the check looks at the built result.
TEST(RequiredFieldsCheck, LooksAtTheResultAfterOverrides) {
    test::TestWorld w;
    w.CheckFieldRoles();
    w.AddTemplate("templates/Shot", R"({"root": {"name": "Shot"}})");
    // The template's probe lacks a target; the overrides on G1 below supply it.
    w.AddTemplate("templates/Gunner", R"({"root": {"id": "r", "name": "Gunner", "components": [
        {"type": "NeedyProbe", "partner": "#r", "spots": ["#r"], "bullet": "templates/Shot"}]}})");
    // The base lacks both target and spots, and the level's overrides for "#gm" fill in the two.
    w.library().Put("scenes/Base", Json::parse(R"({"objects": [{"id": "gm", "name": "Gm",
        "components": [{"type": "NeedyProbe", "partner": "#gm", "bullet": "templates/Shot"}]}]})"));
    EXPECT_TRUE(w.Load(R"({"include": ["scenes/Base"], "objects": [
        {"id": "spot", "name": "Spot"},
        {"name": "G1", "template": "templates/Gunner", "overrides": {"": {"NeedyProbe": {"target": "#spot"}}}}],
        "overrides": {"#gm": {"NeedyProbe": {"target": "#spot", "spots": ["#spot"]}}}})"));
    EXPECT_EQ(w.LogCount("Content:"), 0);
}

// Errors name the document that wrote the component: the included base, or the template.
TEST(RequiredFieldsCheck, NamesTheDocumentThatBuiltTheComponent) {
    test::TestWorld w;
    w.CheckFieldRoles();
    // Neither this probe nor the one in the base sets a field, so each gives four errors: target,
    // partner, spots and bullet.
    w.AddTemplate("templates/Gunner", R"({"root": {"name": "Gunner", "components": [{"type": "NeedyProbe"}]}})");
    w.library().Put("scenes/Base", Json::parse(R"({"objects": [{"name": "Gm", "components": [{"type": "NeedyProbe"}]}]})"));
    EXPECT_FALSE(w.Load(R"({"include": ["scenes/Base"], "objects": [{"name": "Squad", "children": [
        {"name": "G1", "template": "templates/Gunner"}]}]})"));
    EXPECT_EQ(w.LogCount("scenes/Base: Gm: NeedyProbe.target is required but unset"), 1);
    EXPECT_EQ(w.LogCount("templates/Gunner: Squad/G1: NeedyProbe.target is required but unset"), 1);
    // Two probes with four required fields each make 8.
    EXPECT_EQ(w.LogCount("Content:"), 8);

    // The log still holds the errors from the load, so the copy's own errors are counted as a
    // difference.
    int before = w.LogCount("Content:");
    SceneObject* copy = Instantiate(TemplateRef{"templates/Gunner"});
    ASSERT_NE(copy, nullptr);
    // A copy made from code has no parent, so its path is just the template's root name, not
    // Squad/G1.
    EXPECT_EQ(w.LogCount("templates/Gunner: Gunner: NeedyProbe.bullet is required but unset"), 1);
    EXPECT_EQ(w.LogCount("Content:") - before, 4);
}

// Runtime state is still part of the dump, and the optional field stays optional.
TEST(RequiredFieldsCheck, StateIsDumpedAndRolesAreRegistered) {
    const TypeInfo* info = ComponentRegistry::Get().Find("NeedyProbe");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FindField("target")->role, FieldRole::Required);
    EXPECT_EQ(info->FindField("optional")->role, FieldRole::Editor);
    EXPECT_EQ(info->FindField("hits")->role, FieldRole::State);
    test::TestWorld w;
    w.CheckFieldRoles();
    w.AddTemplate("templates/Shot", R"({"root": {"name": "Shot"}})");
    ASSERT_TRUE(w.Load(Scene(kFullProbe)));
    auto* probe = w.Get<NeedyProbe>("A/Gun");
    // Set from code after the load, because content that sets this field is an error.
    probe->hits = 4;
    EXPECT_EQ(DumpComponent(*probe)["hits"], 4);
}

}  // namespace
}  // namespace parapet
