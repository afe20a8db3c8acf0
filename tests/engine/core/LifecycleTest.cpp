/*
 * Pins down when a world calls each lifecycle step of its components. Probe components append
 * "id.step" to one shared log, the test drives the world by creating, switching, destroying and
 * calling Frame, and the whole log is then compared, so a missing, extra or misplaced call fails.
 * The later tests look at handles, parenting and scene changes through the world itself. Since the
 * log outlives a test, each test that reads it clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace parapet {
namespace {

// Shared by the probes of every world in this process; its order is the order of the calls.
std::vector<std::string> events;

// Logs each step it is given under its id, so that several probes can be told apart in one log.
class Probe : public Behaviour {
public:
    explicit Probe(std::string id = "p") : id(std::move(id)) {}
    std::string id;
    void OnCreate() override { events.push_back(id + ".create"); }
    void OnActivate() override { events.push_back(id + ".activate"); }
    void OnDeactivate() override { events.push_back(id + ".deactivate"); }
    void OnFirstFrame() override { events.push_back(id + ".first"); }
    void OnFrame() override { events.push_back(id + ".frame"); }
    void OnLateFrame() override { events.push_back(id + ".late"); }
    void OnDestroy() override { events.push_back(id + ".destroy"); }
};

// Creates an object from inside a frame pass, on its first frame only, to show how the world
// treats a list that grows while it is being run.
class Spawner : public Behaviour {
public:
    int frames = 0;
    void OnFrame() override {
        if (frames++ == 0) {
            world().CreateObject("late")->AddComponent<Probe>("late");
        }
    }
};

TEST(Lifecycle, StepsRunInOrderAndDestroyRunsLast) {
    events.clear();
    World world;
    SceneObject* o = world.CreateObject("o");
    o->AddComponent<Probe>();
    // Creation and activation happen inside AddComponent, while the first-frame step waits for the
    // next Frame.
    EXPECT_EQ(events, (std::vector<std::string>{"p.create", "p.activate"}));
    world.Frame(1.0 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"p.create", "p.activate", "p.first", "p.frame", "p.late"}));

    events.clear();
    Ref<SceneObject> ref(o);
    // Destroy only marks the object: the next Frame still gives it its frame and late steps, then
    // deactivates and destroys it.
    world.Destroy(o);
    EXPECT_TRUE(ref);  // still whole until the end of the frame
    world.Frame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(events, (std::vector<std::string>{"p.frame", "p.late", "p.deactivate", "p.destroy"}));
}

TEST(Lifecycle, InactiveParentHoldsBackCreationUntilActivated) {
    events.clear();
    World world;
    SceneObject* parent = world.CreateObject("parent");
    // The parent is switched off before the child exists, so the probe is added to an object that
    // is inactive only through its parent.
    parent->SetActive(false);
    SceneObject* child = world.CreateObject("child", parent);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(events.empty());
    world.Frame(1.0 / 60);
    EXPECT_TRUE(events.empty());
    parent->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c.create", "c.activate"}));
    // Off and on again repeats only the activation steps; creation has run and does not run twice.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c.create", "c.activate", "c.deactivate", "c.activate"}));
}

// Adds the loaded step to the log; it is kept out of Probe so that the other tests' logs stay free
// of it.
class LoadProbe : public Probe {
public:
    using Probe::Probe;
    void OnLoaded() override { events.push_back(id + ".loaded"); }
};

TEST(Lifecycle, ABatchEndsWithTheLoadedStepForActiveAndInactiveObjectsAlike) {
    events.clear();
    World world;
    world.BeginBatch();
    SceneObject* shown = world.CreateObject("shown");
    shown->AddComponent<LoadProbe>("a");
    SceneObject* pooled = world.CreateObject("pooled");
    pooled->SetActive(false);
    pooled->AddComponent<LoadProbe>("b");
    EXPECT_TRUE(events.empty()) << "nothing runs while the batch is open";
    world.EndBatch();
    // Every loaded step comes before the first create, so a component can count on the whole batch
    // being loaded when it is created. The inactive "b" is loaded too, but its creation waits
    // until it is switched on.
    EXPECT_EQ(events, (std::vector<std::string>{"a.loaded", "b.loaded", "a.create", "a.activate"}));

    events.clear();
    pooled->SetActive(true);
    pooled->SetActive(false);
    pooled->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"b.create", "b.activate", "b.deactivate", "b.activate"}))
        << "the loaded step runs once, not again on activation";

    events.clear();
    world.CreateObject("code")->AddComponent<LoadProbe>("c");
    EXPECT_EQ(events, (std::vector<std::string>{"c.create", "c.activate"})) << "outside a document there is none";
}

TEST(Lifecycle, ObjectAddedDuringAPassRunsOnTheNextPass) {
    events.clear();
    World world;
    world.CreateObject("spawner")->AddComponent<Spawner>();
    world.Frame(1.0 / 60);
    // The new object is created and activated at once, in the middle of the pass, yet gets no
    // first, frame or late step in that same Frame.
    EXPECT_EQ(events, (std::vector<std::string>{"late.create", "late.activate"}));
    world.Frame(1.0 / 60);
    EXPECT_EQ(events,
              (std::vector<std::string>{"late.create", "late.activate", "late.first", "late.frame", "late.late"}));
}

/// On its frame step switches the listed components off and on again, in that order.
class Switcher : public Behaviour {
public:
    // Emptied after use, so the switching happens in one frame only and later frames show the
    // settled order.
    std::vector<Component*> off, on;
    void OnFrame() override {
        events.push_back("s.frame");
        for (Component* c : off) c->SetEnabled(false);
        for (Component* c : on) c->SetEnabled(true);
        off.clear();
        on.clear();
    }
};

// A frame pass goes over the enabled-and-active components in creation order, whatever is
// switched during it: a component switched on behind the pass waits for the next frame, one
// ahead of it runs in this pass, one switched off is skipped.
TEST(Lifecycle, ComponentsSwitchedDuringAPassRunInCreationOrder) {
    events.clear();
    World world;
    auto* a = world.CreateObject("a")->AddComponent<Probe>("a");
    auto* switcher = world.CreateObject("s")->AddComponent<Switcher>();
    auto* b = world.CreateObject("b")->AddComponent<Probe>("b");
    auto* c = world.CreateObject("c")->AddComponent<Probe>("c");
    // Uses up the first-frame steps, so that they do not appear in the logs compared below.
    world.Frame(1.0 / 60);
    a->SetEnabled(false);
    c->SetEnabled(false);
    events.clear();

    // Creation order is a, s, b, c: "a" lies behind the switcher in the pass, "b" and "c" ahead of
    // it.
    switcher->off = {b};
    switcher->on = {a, c};
    world.Frame(1.0 / 60);
    // "b" is switched off before its turn and gets no frame step. "a" comes on after its turn has
    // passed and misses the frame step, but the late pass starts afterwards and includes it. "c"
    // comes on before its turn and gets both.
    EXPECT_EQ(events, (std::vector<std::string>{"s.frame", "b.deactivate", "a.activate", "c.activate",
                                                "c.frame", "a.late", "c.late"}));
    events.clear();
    world.Frame(1.0 / 60);
    // "a" now runs first, in its creation place rather than in the order it was switched on; "b"
    // stays off.
    EXPECT_EQ(events, (std::vector<std::string>{"a.frame", "s.frame", "c.frame", "a.late", "c.late"}));
}

TEST(Lifecycle, StaleHandleAfterDestroyAndSlotReuse) {
    World world;
    SceneObject* a = world.CreateObject("a");
    Probe* probe = a->AddComponent<Probe>();
    // Handles to the object and to its component are both kept, because each must notice the
    // destruction by itself.
    Ref<SceneObject> objectRef(a);
    Ref<Probe> probeRef(probe);
    world.Destroy(a);
    world.Frame(1.0 / 60);
    // New objects take the freed slots; the old handles must still read as missing.
    for (int i = 0; i < 8; ++i) world.CreateObject("b")->AddComponent<Probe>();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(objectRef.Get(), nullptr);
}

TEST(Lifecycle, DestroyingAParentTakesChildrenAndDelayedDestroyWaits) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    // Only the parent is destroyed below, so this handle goes empty only if the destruction
    // reaches its children.
    Ref<SceneObject> child(world.CreateObject("child", parent));
    Ref<SceneObject> later(world.CreateObject("later"));
    world.Destroy(parent);
    world.Destroy(later.Get(), 0.5f);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(child);
    EXPECT_TRUE(later);
    for (int i = 0; i < 28; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(later);  // 0.4833 s
    world.Frame(1.0 / 60);
    EXPECT_FALSE(later);  // 0.5 s
}

TEST(Lifecycle, ParentingKeepsOrResetsTheWorldPose) {
    World world;
    SceneObject* parent = world.CreateObject("parent");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    SceneObject* a = world.CreateObject("a");
    a->transform.SetPosition({0, 0, 5});
    // Passing true keeps the world position, so the local one has to change to make up for the
    // parent's offset and turn.
    a->SetParent(parent, true);
    EXPECT_NEAR(glm::distance(a->transform.Position(), Vec3(0, 0, 5)), 0, 1e-4);
    SceneObject* b = world.CreateObject("b");
    b->transform.SetPosition({0, 0, 5});
    // Passing false keeps the local values, which now count from the parent: 10 + 5 = 15 along X.
    b->SetParent(parent, false);
    // Local (0,0,5) under a parent turned 90 degrees to the right lands at +X.
    EXPECT_NEAR(glm::distance(b->transform.Position(), Vec3(15, 0, 0)), 0, 1e-4);
    EXPECT_EQ(world.Find("parent/b"), b);
}

TEST(Lifecycle, KeptObjectsSurviveASceneChange) {
    World world;
    world.Scenes().SetBuildList({"zero", "one"});
    // Stands in for real scene files: each index builds one object named after it, so a lookup by
    // name tells which scene is present.
    world.Scenes().SetBuilder([](World& w, int index) {
        w.CreateObject("scene" + std::to_string(index));
        return true;
    });
    // Builds scene 0 at once, without a Frame, unlike LoadScene below.
    world.Scenes().LoadSceneNow(0);
    SceneObject* kept = world.CreateObject("kept");
    // Only the root is marked; its child must survive through its parent.
    kept->keepAcrossScenes = true;
    world.CreateObject("child", kept);
    EXPECT_TRUE(world.Scenes().LoadScene(1));
    EXPECT_NE(world.Find("scene0"), nullptr);  // replaced only at the end of the frame
    world.Frame(1.0 / 60);
    EXPECT_EQ(world.Find("scene0"), nullptr);
    EXPECT_NE(world.Find("scene1"), nullptr);
    EXPECT_NE(world.Find("kept/child"), nullptr);
    // The build list has two entries, so index 5 is refused.
    EXPECT_FALSE(world.Scenes().LoadScene(5));
}

}  // namespace
}  // namespace parapet
