#include <gtest/gtest.h>

#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "support/TestWorld.h"

namespace parapet {

class DocProbe : public Behaviour {
public:
    int count = 3;
    float speed = 1.5f;
    std::string label;
    Vec3 offset{0};
    Ref<SceneObject> target;
    Ref<DocProbe> partner;
    std::vector<Ref<SceneObject>> spots;
    TemplateRef bullet;
    bool sawTargetAtCreate = false;
    int clicks = 0;
    std::string lastClicked;
    void OnCreate() override { sawTargetAtCreate = static_cast<bool>(target); }
    void Click() { ++clicks; }
    void ClickOn(SceneObject* button) { lastClicked = button ? button->name : ""; }
};

PARAPET_COMPONENT(DocProbe, t) {
    t.Field("count", &DocProbe::count)
        .Field("speed", &DocProbe::speed)
        .Field("label", &DocProbe::label)
        .Field("offset", &DocProbe::offset)
        .Field("target", &DocProbe::target)
        .Field("partner", &DocProbe::partner)
        .Field("spots", &DocProbe::spots)
        .Field("bullet", &DocProbe::bullet)
        .Method("Click", &DocProbe::Click)
        .Method("ClickOn", &DocProbe::ClickOn);
}

namespace {

TEST(Documents, BuildResolvesReferencesBeforeAnyBehaviourRuns) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "DocProbe", "count": 7, "label": "x",
            "target": "#b/Spot1", "partner": "#b", "spots": ["#b/Spot1", "#b/Spot2"], "offset": [1, 2, 3]}]},
        {"id": "b", "name": "B", "position": [0, 1, 0], "tag": "Enemy", "layer": 10,
         "components": [{"type": "DocProbe"}],
         "children": [{"name": "Spot1", "position": [1, 0, 0]}, {"name": "Spot2", "active": false}]}
    ]})"));
    auto* a = w.Get<DocProbe>("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 7);
    EXPECT_FLOAT_EQ(a->speed, 1.5f);  // default kept
    EXPECT_EQ(a->offset, Vec3(1, 2, 3));
    EXPECT_TRUE(a->sawTargetAtCreate);
    EXPECT_EQ(a->target->name, "Spot1");
    EXPECT_EQ(a->partner.Get(), w.Get<DocProbe>("B"));
    ASSERT_EQ(a->spots.size(), 2u);
    EXPECT_FALSE(a->spots[1]->ActiveSelf());
    EXPECT_EQ(a->target->transform.Position(), Vec3(1, 1, 0));
    EXPECT_EQ(w.Find("B")->Layer(), 10);
}

TEST(Documents, ContentErrorsAreReportedNotFatal) {
    test::TestWorld w;
    EXPECT_FALSE(w.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "NoSuchType"}, {"type": "DocProbe", "nosuch": 1, "target": "#missing"}]},
        {"name": "B", "components": [{"type": "DocProbe", "count": "not a number"}]}
    ]})"));
    EXPECT_NE(w.Get<DocProbe>("A"), nullptr);
    EXPECT_GE(w.LogCount("NoSuchType"), 1);
    EXPECT_GE(w.LogCount("#missing"), 1);
    EXPECT_GE(w.LogCount("nosuch"), 1);
}

TEST(Documents, TemplateInstancesHaveTheirOwnIdsAndOverrides) {
    test::TestWorld w;
    w.AddTemplate("templates/Soldier", R"({"root": {"id": "root", "name": "Soldier", "components": [
        {"type": "DocProbe", "count": 1, "target": "#head"}],
        "children": [{"id": "head", "name": "Head", "tag": "Head"}, {"name": "Gun"}]}})");
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "s1", "template": "templates/Soldier", "name": "Soldier_1", "position": [5, 0, 0]},
        {"id": "s2", "template": "templates/Soldier", "name": "Soldier_2",
         "overrides": {"": {"DocProbe": {"count": 9, "partner": "#s1"}}, "Gun": {"active": false}}},
        {"name": "Boss", "components": [{"type": "DocProbe", "target": "#s2/Head"}]}
    ]})"));
    auto* s1 = w.Get<DocProbe>("Soldier_1");
    auto* s2 = w.Get<DocProbe>("Soldier_2");
    ASSERT_TRUE(s1 && s2);
    EXPECT_EQ(s1->count, 1);
    EXPECT_EQ(s2->count, 9);
    EXPECT_EQ(s1->target->Parent(), &s1->gameObject());  // each copy points at its own head
    EXPECT_EQ(s2->target->Parent(), &s2->gameObject());
    EXPECT_EQ(s2->partner.Get(), s1);
    EXPECT_FALSE(w.Find("Soldier_2/Gun")->ActiveSelf());
    EXPECT_EQ(w.Get<DocProbe>("Boss")->target.Get(), s2->target.Get());

    SceneObject* copy = Instantiate(TemplateRef{"templates/Soldier"}, Vec3(0, 0, 9), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<DocProbe>()->target->name, "Head");
    EXPECT_EQ(copy->transform.Position(), Vec3(0, 0, 9));
    EXPECT_EQ(Instantiate(TemplateRef{"templates/Missing"}), nullptr);
}

TEST(Documents, DumpShowsFieldsAndMethodsBindByName) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "A", "components": [{"type": "DocProbe", "speed": 0.2,
        "bullet": "templates/Bullet", "target": "#self"}]}]})"));
    SceneObject* a = w.Find("A");
    Json dump = DumpObject(*a);
    Json c = dump["components"][0];
    EXPECT_EQ(c["type"], "DocProbe");
    EXPECT_EQ(c["speed"].dump(), "0.2");
    EXPECT_EQ(c["target"], "#A");
    EXPECT_EQ(c["bullet"], "templates/Bullet");

    auto* probe = a->GetComponent<DocProbe>();
    EXPECT_TRUE(SendMessage(*a, "Click"));
    EXPECT_TRUE(SendMessage(*a, "ClickOn", MethodArg{nullptr, a}));
    EXPECT_FALSE(SendMessage(*a, "click"));  // names are case-sensitive
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastClicked, "A");
}

TEST(Documents, NamesOutsideTheContentFolderAreRefused) {
    test::TestWorld w;
    EXPECT_EQ(w.library().Load("../etc/passwd"), nullptr);
    EXPECT_EQ(w.library().Load("/etc/passwd"), nullptr);
    EXPECT_EQ(w.library().Load("scenes/../../x"), nullptr);
}

TEST(Documents, AnOverrideMayLengthenAListOfReferences) {
    test::TestWorld w;
    w.AddTemplate("templates/Squad", R"({"root": {"id": "r", "name": "Squad", "components": [
        {"type": "DocProbe", "spots": ["#a"]}], "children": [{"id": "a", "name": "A"}]}})");
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "x", "name": "X"}, {"id": "y", "name": "Y"}, {"id": "z", "name": "Z"},
        {"template": "templates/Squad", "overrides": {"": {"DocProbe": {"spots": ["#x", "#y", "#z"]}}}}
    ]})"));
    auto* probe = w.Get<DocProbe>("Squad");
    ASSERT_EQ(probe->spots.size(), 3u);
    EXPECT_EQ(probe->spots[0]->name, "X");
    EXPECT_EQ(probe->spots[2]->name, "Z");
}

// A level changes what its shared base built: fields (with references into either document),
// children by path and properties; a reference that names nothing is a content error.
TEST(Documents, SceneOverridesChangeObjectsOfTheIncludedBase) {
    test::TestWorld w;
    w.AddTemplate("scenes/Base", R"({"objects": [
        {"id": "gm", "name": "GM", "components": [{"type": "DocProbe", "count": 3, "spots": ["#gm"]}],
         "children": [{"name": "Panel", "active": true}]}]})");
    ASSERT_TRUE(w.Load(R"({"include": ["scenes/Base"],
        "objects": [{"id": "w2", "name": "Wave2", "active": false}, {"id": "w3", "name": "Wave3"}],
        "overrides": {"#gm": {"DocProbe": {"count": 7, "target": "#w2", "spots": ["#w2", "#w3"]}, "position": [0, 0, 4]},
                      "#gm/Panel": {"active": false}}})"));
    auto* gm = w.Get<DocProbe>("GM");
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->count, 7);
    EXPECT_TRUE(gm->sawTargetAtCreate) << "overrides land before the creation steps";
    EXPECT_EQ(gm->target->name, "Wave2");
    ASSERT_EQ(gm->spots.size(), 2u);
    EXPECT_EQ(gm->spots[1]->name, "Wave3");
    EXPECT_EQ(gm->transform().Position(), Vec3(0, 0, 4));
    EXPECT_FALSE(w.Find("GM/Panel")->ActiveSelf());

    test::TestWorld bad;
    bad.AddTemplate("scenes/Base", R"({"objects": [{"id": "gm", "name": "GM", "components": [{"type": "DocProbe"}]}]})");
    EXPECT_FALSE(bad.Load(R"({"include": ["scenes/Base"], "overrides": {"#nobody": {"active": false},
        "#gm": {"DocProbe": {"count": 5}}}})"));
    EXPECT_GE(bad.LogCount("#nobody"), 1);
    EXPECT_EQ(bad.Get<DocProbe>("GM")->count, 5) << "the other overrides still apply";
}

}  // namespace
}  // namespace parapet
