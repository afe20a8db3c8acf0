/*
 * Plays Animators built from small JSON documents and checks which state they reach, what their
 * parameters read and which clip events call back. A test loads an object, sets parameters from
 * code, steps the world in frames of 1/60 s and then reads the animator. Clip events name methods
 * that a probe component on the same object registers, so the probe's records show when and how
 * often they fired. The AnimationSystem joins the world before the document is loaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/io/Registry.h"
#include "support/TestWorld.h"

namespace parapet {

// Receives the clip events: the arguments of SetMultiplier are kept in call order, so a test can
// check sequence as well as number, while Hide is just counted.
class AnimTestProbe : public Behaviour {
public:
    std::vector<int> multipliers;
    int hides = 0;
    // Behaviours set parameters in their creation step, before the animator's own creation step.
    void OnCreate() override {
        // The reshow test relies on this value: it reads true after loading, and false once the
        // object has been hidden and shown again.
        if (auto* a = gameObject().GetComponent<Animator>()) a->SetBool("IsWalk", true);
    }
    void SetMultiplier(int k) { multipliers.push_back(k); }
    void Hide() { ++hides; }
};

// These strings are what the documents below write under "method", so renaming one here means
// renaming it in the JSON too.
PARAPET_COMPONENT(AnimTestProbe, t) {
    t.Method("SetMultiplier", &AnimTestProbe::SetMultiplier).Method("Hide", &AnimTestProbe::Hide);
}

namespace {

struct AnimWorld {
    test::TestWorld w;
    AnimWorld() { w.world().AddSystem(std::make_unique<AnimationSystem>()); }
    /// One object "A" with an animator built from `animatorFields` (a JSON object body).
    void Load(const std::string& animatorFields) {
        // The fields are spliced in after a comma, so the argument needs at least one field and no
        // braces of its own around it.
        ASSERT_TRUE(w.Load(R"({"objects": [{"name": "A", "components": [{"type": "AnimTestProbe"},
            {"type": "Animator", )" + animatorFields + "}]}]}"));
    }
    Animator& anim() { return *w.Get<Animator>("A"); }
    AnimTestProbe& probe() { return *w.Get<AnimTestProbe>("A"); }
};

// One float serves all four parameter types: a bool is true when it is not 0, an int is cast from
// it, and a trigger is set only when it is not 0.
struct ConditionCase {
    const char* condition;
    const char* type;
    float value;
    bool moves;
};

// Bounds are strict: "greater": 2 stays at 2 and moves at 3. P is not declared in the document, so
// the Set call introduces it, and in the trigger case at 0 the condition tests a parameter that
// nothing has set.
TEST(Animator, TransitionConditionsByParameterType) {
    const ConditionCase cases[] = {
        {R"({"param": "P"})", "bool", 1, true},
        {R"({"param": "P"})", "bool", 0, false},
        {R"({"param": "P", "equals": false})", "bool", 0, true},
        {R"({"param": "P", "equals": 5})", "int", 5, true},
        {R"({"param": "P", "equals": 5})", "int", 4, false},
        {R"({"param": "P", "notEquals": 5})", "int", 4, true},
        {R"({"param": "P", "greater": 2})", "int", 2, false},
        {R"({"param": "P", "greater": 2})", "int", 3, true},
        {R"({"param": "P", "less": 2})", "int", 1, true},
        {R"({"param": "P", "greater": 0.5})", "float", 0.5f, false},
        {R"({"param": "P", "greater": 0.5})", "float", 0.6f, true},
        {R"({"param": "P", "less": 0.5})", "float", 0.4f, true},
        {R"({"param": "P"})", "trigger", 1, true},
        {R"({"param": "P"})", "trigger", 0, false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.condition + " at " + std::to_string(c.value));
        // A new world for each case keeps a parameter or state from one row out of the next.
        AnimWorld aw;
        aw.Load(R"("states": [{"name": "Idle"}, {"name": "Next"}],
                   "transitions": [{"from": "Idle", "to": "Next", "conditions": [)" +
                std::string(c.condition) + "]}]");
        Animator& a = aw.anim();
        std::string type = c.type;
        if (type == "bool") a.SetBool("P", c.value != 0);
        if (type == "int") a.SetInteger("P", static_cast<int>(c.value));
        if (type == "float") a.SetFloat("P", c.value);
        if (type == "trigger" && c.value != 0) a.SetTrigger("P");
        aw.w.Step(1);
        EXPECT_EQ(a.CurrentState(), c.moves ? "Next" : "Idle");
    }
}

TEST(Animator, TriggerStaysSetUntilATransitionConsumesIt) {
    AnimWorld aw;
    // "Any" includes Flash itself, which is what lets a second Hit restart the state. The way back
    // to Idle waits for IsAim, so Flash holds until the test sets it.
    aw.Load(R"("parameters": [{"name": "IsAim", "type": "bool"}, {"name": "Hit", "type": "trigger"}],
               "states": [{"name": "Idle"}, {"name": "Flash", "clip": "Flash"}],
               "clips": [{"name": "Flash", "duration": 0.5}],
               "transitions": [{"from": "Any", "to": "Flash", "conditions": [{"param": "Hit"}]},
                               {"from": "Flash", "to": "Idle", "conditions": [{"param": "IsAim"}]}])");
    Animator& a = aw.anim();
    a.SetTrigger("Unused");
    a.SetTrigger("Hit");
    EXPECT_TRUE(a.GetTrigger("Hit"));
    aw.w.Step(1);
    EXPECT_EQ(a.CurrentState(), "Flash");
    EXPECT_FALSE(a.GetTrigger("Hit"));
    EXPECT_TRUE(a.GetTrigger("Unused"));  // nothing tests it, so nothing consumes it

    // A trigger set again re-enters the state from the start.
    aw.w.Step(12);
    // Twelve frames are 0.2 s of a 0.5 s clip, about 0.4 of the way through. After the restart a
    // single frame is about 0.03, so the 0.1 limit tells a restart from playing on.
    EXPECT_GT(a.NormalizedTime(), 0.3f);
    a.SetTrigger("Hit");
    aw.w.Step(1);
    EXPECT_EQ(a.CurrentState(), "Flash");
    EXPECT_LT(a.NormalizedTime(), 0.1f);

    a.ResetTrigger("Unused");
    EXPECT_FALSE(a.GetTrigger("Unused"));
    a.SetBool("IsAim", true);
    aw.w.Step(1);
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_TRUE(a.GetBool("IsAim"));  // bools are not consumed
}

TEST(Animator, ExitTimeTransitionCarriesTheRestOfTheFrameIntoTheNextState) {
    AnimWorld aw;
    // No states are listed, so the clips themselves serve as states under their own names and the
    // first one is where play begins.
    aw.Load(R"("clips": [{"name": "Intro", "duration": 0.5},
                         {"name": "Idle", "duration": 1, "loop": true, "events": [{"time": 0, "method": "Hide"}]}],
               "transitions": [{"from": "Intro", "to": "Idle", "exitTime": 1}])");
    Animator& a = aw.anim();
    aw.w.Step(24);  // 0.4 s
    EXPECT_EQ(a.CurrentState(), "Intro");
    EXPECT_NEAR(a.NormalizedTime(), 0.8f, 1e-3);
    EXPECT_EQ(aw.probe().hides, 0);
    aw.w.Step(12);  // 0.6 s
    EXPECT_EQ(a.CurrentState(), "Idle");
    // 36 frames are 0.6 s. Intro takes 0.5 s of that and the remaining 0.1 s is played in the 1 s
    // Idle, giving 0.1. Dropping the remainder at the transition would leave Idle behind by part
    // of a frame.
    EXPECT_NEAR(a.NormalizedTime(), 0.1f, 1e-3);
    EXPECT_EQ(aw.probe().hides, 1);  // the event at the start of the entered state
}

TEST(Animator, EventsFireOncePerPassAndFollowGameTime) {
    AnimWorld aw;
    // The events are listed with the later one first, so the expected 2 before 3 shows that they
    // fire by time and not by document order.
    aw.Load(R"("clips": [{"name": "Multiplier", "duration": 1, "loop": true,
                          "events": [{"time": 0.75, "method": "SetMultiplier", "arg": 3},
                                     {"time": 0.25, "method": "SetMultiplier", "arg": 2}]}])");
    auto& got = aw.probe().multipliers;
    aw.w.Step(30);  // 0.5 s
    EXPECT_EQ(got, (std::vector<int>{2}));
    aw.w.Step(30);
    EXPECT_EQ(got, (std::vector<int>{2, 3}));
    aw.w.Step(60);  // the second loop fires both again
    EXPECT_EQ(got, (std::vector<int>{2, 3, 2, 3}));

    // Half speed game time: one real second plays half a pass.
    aw.w.world().clock.timeScale = 0.5f;
    aw.w.Step(60);
    EXPECT_EQ(got, (std::vector<int>{2, 3, 2, 3, 2}));
    aw.w.world().clock.timeScale = 1;

    // Long frames that jump over events still fire each one once per pass: 3 s in 0.3 s frames.
    got.clear();
    // Play stands halfway through a pass here, so the 3 s cover three passes' worth of events: 3,
    // 2, 3, 2, 3, 2, six calls in all.
    aw.w.Step(10, 0.3);
    EXPECT_EQ(got.size(), 6u);

    // At speed 0 clip time stands still, so a whole second adds no calls.
    aw.anim().speed = 0;
    aw.w.Step(60);
    EXPECT_EQ(got.size(), 6u);
}

// The event sits exactly on the clip's end, which must still count as reached. In 2 s a 0.5 s clip
// could run four times; without loop the event fires once, the normalized time goes on past 1, and
// ClipTime stays at the 0.5 s duration.
TEST(Animator, ClipWithoutLoopFiresItsEventsOnce) {
    AnimWorld aw;
    aw.Load(R"("clips": [{"name": "Banner", "duration": 0.5, "events": [{"time": 0.5, "method": "Hide"}]}])");
    aw.w.Step(120);
    EXPECT_EQ(aw.probe().hides, 1);
    EXPECT_GT(aw.anim().NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(aw.anim().ClipTime(), 0.5f);
}

TEST(Animator, ReshownObjectPlaysFromItsDefaultStateWithDefaultParameters) {
    AnimWorld aw;
    // Hide at time 0 marks each start of Fly, so the hide count tells how often the default state
    // was entered.
    aw.Load(R"("parameters": [{"name": "GunType", "type": "int", "value": 2}],
               "clips": [{"name": "Fly", "duration": 1, "events": [{"time": 0, "method": "Hide"}]}, {"name": "Rest"}])");
    Animator& a = aw.anim();
    EXPECT_TRUE(a.GetBool("IsWalk"));
    aw.w.Step(1);
    a.Play("Rest");
    a.SetInteger("GunType", 5);
    EXPECT_EQ(a.CurrentState(), "Rest");
    // An unknown name is refused by the return value.
    EXPECT_FALSE(a.Play("NoSuchState"));

    SceneObject* o = aw.w.Find("A");
    o->SetActive(false);
    aw.w.Step(1);
    o->SetActive(true);
    aw.w.Step(1);
    EXPECT_EQ(a.CurrentState(), "Fly");
    EXPECT_EQ(a.GetInteger("GunType"), 2);
    EXPECT_FALSE(a.GetBool("IsWalk"));  // set by code, not declared, so not a default
    // One call came from the first showing and one from the second.
    EXPECT_EQ(aw.probe().hides, 2);

    // A disabled animator keeps its parameters readable but does not play.
    a.SetEnabled(false);
    a.SetBool("IsAim", true);
    aw.w.Step(90);
    EXPECT_TRUE(a.GetBool("IsAim"));
    EXPECT_EQ(aw.probe().hides, 2);
}

// The count goes up with each SetTrigger on a trigger, apart from whether the trigger is still
// set. Consuming it, resetting it or disabling the animator clears the trigger but leaves the
// count alone.
TEST(AnimatorTriggerCount, CountsEverySetAndIsNeverLowered) {
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<AnimationSystem>());
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Animator",
        "parameters": [{"name": "IsAim", "type": "bool"}, {"name": "Hit", "type": "trigger"}],
        "states": [{"name": "Idle"}, {"name": "Flinch"}],
        "transitions": [{"from": "Any", "to": "Flinch", "conditions": [{"param": "Hit"}]}]}]}]})"));
    Animator& a = *w.Get<Animator>("A");
    EXPECT_EQ(a.TriggerCount("Hit"), 0u);
    a.SetTrigger("Hit");
    a.SetTrigger("Hit");
    // Two sets before any step count as 2, though the one transition in the next step consumes
    // them together.
    EXPECT_EQ(a.TriggerCount("Hit"), 2u);
    w.Step(1);
    EXPECT_FALSE(a.GetTrigger("Hit")) << "consumed";
    EXPECT_EQ(a.TriggerCount("Hit"), 2u);
    a.SetTrigger("Hit");
    a.ResetTrigger("Hit");
    EXPECT_EQ(a.TriggerCount("Hit"), 3u);
    a.SetEnabled(false);  // returns to the declared parameters
    a.SetEnabled(true);
    EXPECT_EQ(a.TriggerCount("Hit"), 3u);
    // A name the document does not declare becomes a trigger on its first set and counts from 1.
    a.SetTrigger("New");
    EXPECT_EQ(a.TriggerCount("New"), 1u);
    a.SetTrigger("IsAim");  // a bool: not set, not counted
    EXPECT_EQ(a.TriggerCount("IsAim"), 0u);
    EXPECT_EQ(a.TriggerCount("Nothing"), 0u);
}

}  // namespace
}  // namespace parapet
