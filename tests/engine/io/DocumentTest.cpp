/*
 * Builds object trees from JSON documents and checks that fields, references, templates, includes
 * and overrides end up on the right objects. A probe behaviour registers fields of many kinds and
 * two methods; the tests load a scene into a test world, look up the probe by object name and read
 * its members directly. References start with "#" and an id, optionally followed by a path of
 * child names, and are resolved before the creation steps run. Bad content makes Load return false
 * and logs an error, but the rest of the document is still built.
 */
#include <gtest/gtest.h>

#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "support/TestWorld.h"

namespace parapet {

// Carries fields of several kinds that a document can fill. The click members and
// sawTargetAtCreate are not registered below, so they only record what happened at run time.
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
    // Takes a snapshot during creation, because a later look at target could not tell whether the
    // reference was already set when the behaviour first ran.
    void OnCreate() override { sawTargetAtCreate = static_cast<bool>(target); }
    void Click() { ++clicks; }
    void ClickOn(SceneObject* button) { lastClicked = button ? button->name : ""; }
};

PARAPET_COMPONENT(DocProbe, t) {
    // The strings given here are the keys used in documents, dumps and SendMessage. They are
    // matched exactly, so renaming one breaks the content that uses it.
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
    // A refers to "#b" and its children although B comes later in the list, so references cannot
    // be resolved while the objects are still being read.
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
    // "#b" names an object, but the field wants a DocProbe, so the reference is resolved to that
    // component on the object.
    EXPECT_EQ(a->partner.Get(), w.Get<DocProbe>("B"));
    ASSERT_EQ(a->spots.size(), 2u);
    EXPECT_FALSE(a->spots[1]->ActiveSelf());
    // The world position adds the parent's: (0, 1, 0) + (1, 0, 0) = (1, 1, 0).
    EXPECT_EQ(a->target->transform.Position(), Vec3(1, 1, 0));
    EXPECT_EQ(w.Find("B")->Layer(), 10);
}

TEST(Documents, ContentErrorsAreReportedNotFatal) {
    test::TestWorld w;
    EXPECT_FALSE(w.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "NoSuchType"}, {"type": "DocProbe", "nosuch": 1, "target": "#missing"}]},
        {"name": "B", "components": [{"type": "DocProbe", "count": "not a number"}]}
    ]})"));
    // The probe on A survives an unknown component beside it, an unknown field and a dangling
    // reference: each is reported and left out without dropping its neighbours.
    EXPECT_NE(w.Get<DocProbe>("A"), nullptr);
    EXPECT_GE(w.LogCount("NoSuchType"), 1);
    EXPECT_GE(w.LogCount("#missing"), 1);
    EXPECT_GE(w.LogCount("nosuch"), 1);
}

TEST(Documents, TemplateInstancesHaveTheirOwnIdsAndOverrides) {
    test::TestWorld w;
    // The "#head" here belongs to the template and has to be resolved anew for each copy; a lookup
    // shared by the whole scene would make every soldier point at the same head.
    w.AddTemplate("templates/Soldier", R"({"root": {"id": "root", "name": "Soldier", "components": [
        {"type": "DocProbe", "count": 1, "target": "#head"}],
        "children": [{"id": "head", "name": "Head", "tag": "Head"}, {"name": "Gun"}]}})");
    // Override keys are paths below the instance: "" is its root and "Gun" a child. References
    // inside an override use the scene's ids, which is how the second soldier can name "#s1". From
    // outside, a part of an instance is reached as "#s2/Head", the instance's id followed by the
    // child's name.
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

    // A copy made at run time resolves its inner references in the same way and takes the given
    // position; a missing template gives null, so callers have to check the result.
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
    // A float holds 0.2 only roughly, and widening it to a double would print a long tail of
    // digits. The dump has to show the short form that was written in the document.
    EXPECT_EQ(c["speed"].dump(), "0.2");
    // Written as "#self" but dumped under the name of the object it led to.
    EXPECT_EQ(c["target"], "#A");
    EXPECT_EQ(c["bullet"], "templates/Bullet");

    auto* probe = a->GetComponent<DocProbe>();
    // The result tells whether a method of that name was found, so a misspelled name can be
    // noticed by the caller.
    EXPECT_TRUE(SendMessage(*a, "Click"));
    EXPECT_TRUE(SendMessage(*a, "ClickOn", MethodArg{nullptr, a}));
    EXPECT_FALSE(SendMessage(*a, "click"));  // names are case-sensitive
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastClicked, "A");
}

TEST(Documents, NamesOutsideTheContentFolderAreRefused) {
    test::TestWorld w;
    // Three ways to leave the folder: climbing at the start, an absolute path, and climbing in the
    // middle, where "scenes/../../x" ends one level above the root. Each gives null instead of a
    // document.
    EXPECT_EQ(w.library().Load("../etc/passwd"), nullptr);
    EXPECT_EQ(w.library().Load("/etc/passwd"), nullptr);
    EXPECT_EQ(w.library().Load("scenes/../../x"), nullptr);
}

TEST(Documents, AnOverrideMayLengthenAListOfReferences) {
    test::TestWorld w;
    w.AddTemplate("templates/Squad", R"({"root": {"id": "r", "name": "Squad", "components": [
        {"type": "DocProbe", "spots": ["#a"]}], "children": [{"id": "a", "name": "A"}]}})");
    // The template's list holds one reference and the override three. The list has to grow, and
    // its new entries are looked up among the scene's ids instead of the template's.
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
    // Keys under "overrides" are references into the included document. One entry may mix
    // component fields with properties of the object itself such as "position", and its values may
    // name objects of this scene: "#w2" is found even though that object is inactive.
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
    // The first override has no target and makes Load fail, while the second is still applied,
    // raising the count to 5.
    EXPECT_FALSE(bad.Load(R"({"include": ["scenes/Base"], "overrides": {"#nobody": {"active": false},
        "#gm": {"DocProbe": {"count": 5}}}})"));
    EXPECT_GE(bad.LogCount("#nobody"), 1);
    EXPECT_EQ(bad.Get<DocProbe>("GM")->count, 5) << "the other overrides still apply";
}


// Wrongly typed or out-of-range content is one content error naming its document and the JSON
// pointer of the value; nothing throws out of the build, and the rest of the document is built.
TEST(Documents, BadValuesAreOneContentErrorAtTheirPlaceAndTheRestIsBuilt) {
    // The limits are those of the receiving type, not of JSON: 1e39 is a valid double but beyond
    // the largest float, about 3.4e38, and 1e20 does not fit an int.
    struct Case {
        // Each scene also holds a sound object called "Rest", before or after the bad value, to
        // show that the build went on.
        const char* scene;
        const char* at;  ///< the document and JSON pointer the error names
    } cases[] = {
        {R"({"include": [5], "objects": [{"name": "Rest"}]})", "scene: /include/0: wants a text, not the number 5"},
        {R"({"include": "scenes/Base", "objects": [{"name": "Rest"}]})", "scene: /include: wants a list"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "layer": 1e20}]})", "scene: /objects/1/layer: the number 1e+20 is out of range"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "layer": 32}]})", "scene: /objects/1/layer: the number 32 is out of range (0 to 31)"},
        {R"({"objects": [{"name": "Rest"}, {"name": 5}]})", "scene: /objects/1/name: wants a text, not the number 5"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "position": [1, "up", 0]}]})", "scene: /objects/1/position/1: wants a number"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "scale": [1e300, 1, 1]}]})", "scene: /objects/1/scale/0: the number 1e+300 is out of range"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "components": [{"type": "DocProbe", "count": 1e20}]}]})",
         "scene: /objects/1/components/0/count: DocProbe.count: the number 1e+20 is out of range"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "components": [{"type": "DocProbe", "speed": 1e39}]}]})",
         "scene: /objects/1/components/0/speed"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "components": [{"type": "DocProbe", "spots": [3]}]}]})",
         "scene: /objects/1/components/0/spots/0: DocProbe.spots: wants a text"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "components": [{"type": "DocProbe", "enabled": "no"}]}]})",
         "scene: /objects/1/components/0/enabled: wants true or false"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "components": [{"type": 7}]}]})", "scene: /objects/1/components/0/type: wants a text"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "components": {"type": "DocProbe"}}]})", "scene: /objects/1/components: wants a list"},
        {R"({"objects": [{"name": "Rest"}, {"name": "A", "children": [{"name": "C", "active": 1}]}]})",
         "scene: /objects/1/children/0/active: wants true or false, not the number 1"},
        {R"({"objects": [{"name": "Rest"}, 12]})", "scene: /objects/1: an object entry wants an object"},
        {R"({"objects": [{"name": "Rest"}, {"template": 4}]})", "scene: /objects/1/template: wants a text"},
        {R"({"objects": [{"name": "Rest"}, {"id": "gm", "name": "A"}], "overrides": {"#gm": {"active": "yes"}}})",
         "scene: /overrides/#gm/active: wants true or false, not the text \"yes\""},
        {R"({"objects": [{"name": "Rest"}, {"id": "gm", "name": "A"}], "overrides": {"#gm": {"name": 5}}})",
         "scene: /overrides/#gm/name: wants a text, not the number 5"},
        {R"({"objects": [{"name": "Rest"}, {"id": "gm", "name": "A", "components": [{"type": "DocProbe"}]}],
             "overrides": {"#gm": {"DocProbe": {"label": false}}}})",
         "scene: /overrides/#gm/DocProbe/label: DocProbe.label: wants a text, not the flag false"},
        {R"({"objects": [{"name": "Rest"}, {"id": "gm", "name": "A"}], "overrides": {"#gm": 3}})",
         "scene: /overrides/#gm: an override wants an object"},
        {R"({"objects": [{"name": "Rest"}], "overrides": [1]})", "scene: /overrides: a scene's overrides want an object"},
    };
    for (const Case& c : cases) {
        // A new world for each case starts with an empty log, which the exact counts below depend
        // on.
        test::TestWorld w;
        EXPECT_FALSE(w.Load(c.scene)) << c.scene;
        // This count and the next belong together: the first proves that there is a single content
        // error, the second that it is the expected one. Some expected texts stop after the place,
        // so the reason is not checked for those.
        EXPECT_EQ(w.LogCount("Content: "), 1) << c.scene;
        EXPECT_EQ(w.LogCount(std::string("Content: ") + c.at), 1) << c.scene << "\n wanted " << c.at;
        EXPECT_NE(w.Find("Rest"), nullptr) << "the rest of the document is built: " << c.scene;
    }
}

// A bad value inside a template names the template's document and the pointer within it.
TEST(Documents, ABadValueInATemplateNamesTheTemplate) {
    test::TestWorld w;
    w.AddTemplate("templates/Crate", R"({"root": {"name": "Crate", "children": [{"name": "Lid", "layer": -1}]}})");
    EXPECT_FALSE(w.Load(R"({"objects": [{"template": "templates/Crate"}]})"));
    // The pointer starts at /root because it is counted within the template's own document; the
    // scene that uses the template is not named.
    EXPECT_EQ(w.LogCount("Content: templates/Crate: /root/children/0/layer: the number -1 is out of range (0 to 31)"), 1);
    // Lid is still built in spite of its bad layer; only the value is refused, not the object that
    // carries it.
    EXPECT_NE(w.Find("Crate/Lid"), nullptr);
}

}  // namespace
}  // namespace parapet
