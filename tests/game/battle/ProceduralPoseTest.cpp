/*
 * Checks that ProceduralPose moves the parts of a simple figure according to the bools and
 * triggers set on its Animator, and that it brings them back to rest. The Man helper builds the
 * figure and turns part rotations into signed numbers, so a test can ask which way a part went
 * without knowing exact angles. The usual course is to record the rest pose, set parameters, let
 * the world run, and compare. Returns to rest are compared exactly, so a small error left behind
 * by a pose would fail.
 */
#include "game/battle/ProceduralPose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// Poses() lists the parts in this order, so an index into its result can be turned back into a
// name here.
const char* const kParts[] = {"Torso", "Head", "Arms", "Rifle", "LeftLeg", "RightLeg", "LeftArm", "RightArm"};

/// A primitive character facing +Z: a kinematic body carries the torso, head, legs, free arms and
/// the arms group, which holds its rifle 25 degrees low and carries the rifle.
struct Man {
    test::TestWorld w;
    // The field strings are pasted into the JSON as they are. With withParts false no part is
    // referenced, although the objects still exist, so a test can name just the ones it wants
    // through poseFields. Loading is checked with EXPECT because ASSERT cannot be used in a
    // constructor.
    explicit Man(const std::string& poseFields = R"("followMotion": false)", const std::string& animatorFields = "",
                 bool withParts = true) {
        // The list ends with a comma, so poseFields must hold at least one field for the JSON to
        // stay valid.
        const std::string parts = withParts ? R"("torso": "#man/Body/Torso", "head": "#man/Body/Head",
            "arms": "#man/Body/Arms", "weapon": "#man/Body/Arms/Rifle", "leftLeg": "#man/Body/LeftLeg",
            "rightLeg": "#man/Body/RightLeg", "leftArm": "#man/Body/LeftArm", "rightArm": "#man/Body/RightArm", )"
                                            : "";
        EXPECT_TRUE(w.Load(R"({"objects": [{"id": "man", "name": "Man", "components": [
            {"type": "Animator")" + (animatorFields.empty() ? "" : ", " + animatorFields) + R"(},
            {"type": "ProceduralPose", )" + parts + poseFields + R"(}],
          "children": [{"name": "Body", "position": [0, 1, 0],
            "components": [{"type": "Rigidbody", "isKinematic": true}],
            "children": [
              {"name": "Torso", "position": [0, -0.1, 0]},
              {"name": "Head", "position": [0, 0.7, 0]},
              {"name": "Arms", "position": [0, 0.4, 0], "rotation": [25, 0, 0],
               "children": [{"name": "Rifle", "position": [0.15, -0.1, 0.3]}]},
              {"name": "LeftLeg", "position": [-0.1, -0.1, 0]},
              {"name": "RightLeg", "position": [0.1, -0.1, 0]},
              {"name": "LeftArm", "position": [-0.25, 0.4, 0]},
              {"name": "RightArm", "position": [0.25, 0.4, 0]}]}]}]})"));
    }
    Animator& anim() { return *w.Get<Animator>("Man"); }
    SceneObject& Part(const std::string& name) {
        // The rifle hangs under the arms, not directly under the body, so it needs a longer path
        // than the others.
        SceneObject* o = name == "Rifle" ? w.Find("Man/Body/Arms/Rifle") : w.Find("Man/Body/" + name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    /// How far the part's forward points up (the rifle raised is higher).
    float Lift(const std::string& name) { return Part(name).transform.Forward().y; }
    /// How far the part's downward axis points forward (a leg or a hanging arm swung forward).
    float Reach(const std::string& name) { return -Part(name).transform.Up().z; }
    /// How far the part's top leans forward.
    float Lean(const std::string& name) { return Part(name).transform.Up().z; }
    /// How far the part is rolled onto its side.
    float Roll(const std::string& name) { return std::abs(Part(name).transform.Right().y); }

    // Holds local values, so a part that is only carried along by its parent counts as unmoved.
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    std::vector<Pose> Poses() {
        std::vector<Pose> out;
        for (const char* p : kParts) out.push_back({Part(p).transform.LocalPosition(), Part(p).transform.LocalRotation()});
        return out;
    }
};

void ExpectSamePoses(const std::vector<Man::Pose>& a, const std::vector<Man::Pose>& b) {
    // Stops here on a difference in size, because the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(kParts[i]);
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
    }
}

// Gives 0 for values within the dead zone, its edges included, so small drift does not count as a
// movement. With a zone of 0.05, 0.06 gives 1, -0.06 gives -1 and 0.05 gives 0.
int Sign(float v, float deadZone) { return v > deadZone ? 1 : v < -deadZone ? -1 : 0; }

// The signs describe the change from the rest pose, not the absolute angle.
struct HeldCase {
    const char* name;
    std::function<void(Animator&)> set;
    int rifleLift;  // +1 raised, -1 dipped, 0 at rest
    int torsoLean;  // +1 forward
    int headLook;   // +1 down
    bool rolled;    // the rifle on its side
};

// The last case sets aim and reload together and expects the same signs as reload alone, so
// reloading wins over aiming.
TEST(ProceduralPose, HeldPosesTurnEachPartTheirWay) {
    const HeldCase cases[] = {
        {"Nothing", [](Animator&) {}, 0, 0, 0, false},
        {"AimBool", [](Animator& a) { a.SetBool("IsAim", true); }, 1, 0, 0, false},
        {"AimTrigger", [](Animator& a) { a.SetTrigger("Aim"); }, 1, 0, 0, false},
        {"CoverToFireTrigger", [](Animator& a) { a.SetTrigger("CoverToFire"); }, 1, 0, 0, false},
        {"ReloadBool", [](Animator& a) { a.SetBool("IsReload", true); }, -1, 1, 1, true},
        {"ReloadTrigger", [](Animator& a) { a.SetTrigger("Reload"); }, -1, 1, 1, true},
        {"AimAndReload", [](Animator& a) { a.SetBool("IsAim", true); a.SetBool("IsReload", true); }, -1, 1, 1, true},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Man m;
        // The starting values are needed because the rifle rests 25 degrees low: its lift is about
        // -0.42 before anything is set.
        const float rifle = m.Lift("Rifle");
        const float torso = m.Lean("Torso");
        const float head = m.Lean("Head");
        c.set(m.anim());
        // Poses blend in over time, so the signs are read after half a second and not on the next
        // frame.
        m.w.RunFor(0.5);
        EXPECT_EQ(Sign(m.Lift("Rifle") - rifle, 0.05f), c.rifleLift);
        EXPECT_EQ(Sign(m.Lean("Torso") - torso, 0.02f), c.torsoLean);
        EXPECT_EQ(Sign(m.Lean("Head") - head, 0.05f), c.headLook);
        // The measure is the sine of the roll, so 0.2 stands for roughly 12 degrees.
        EXPECT_EQ(m.Roll("Rifle") > 0.2f, c.rolled);
        EXPECT_NEAR(m.Reach("LeftLeg"), 0, 1e-6) << "no gait without walk or run";
    }
}

// Behind cover the player crouches: torso and head come down, the legs turn forward; running
// lifts the crouch, and the pose returns to rest when cover is left.
TEST(ProceduralPose, TheCoverIdleCrouchesUntilRunningOrLeavingCover) {
    Man m;
    const std::vector<Man::Pose> rest = m.Poses();
    const float torsoY = m.Part("Torso").transform.LocalPosition().y;
    const float headY = m.Part("Head").transform.LocalPosition().y;
    m.anim().SetBool("IsCoverIdle", true);
    m.w.RunFor(0.5);
    // Torso and head must drop by the same 0.45, the torso from -0.1 to -0.55 and the head from
    // 0.7 to 0.25, so the figure keeps its shape.
    EXPECT_NEAR(m.Part("Torso").transform.LocalPosition().y, torsoY - 0.45f, 1e-4f);
    EXPECT_NEAR(m.Part("Head").transform.LocalPosition().y, headY - 0.45f, 1e-4f);
    // A reach of 0.8 means the leg has swung forward by more than about 53 degrees.
    EXPECT_GT(m.Reach("LeftLeg"), 0.8f);
    EXPECT_GT(m.Reach("RightLeg"), 0.8f);

    // IsCoverIdle is left on, so standing up shows that the run overrides the crouch and not that
    // cover has ended.
    m.anim().SetBool("IsRun", true);
    m.w.RunFor(0.5);
    EXPECT_NEAR(m.Part("Torso").transform.LocalPosition().y, torsoY, 1e-4f) << "a run stands up";
    m.anim().SetBool("IsRun", false);
    m.anim().SetBool("IsCoverIdle", false);
    m.w.RunFor(0.5);
    ExpectSamePoses(m.Poses(), rest);
}

// The aim a soldier gets on reaching cover is a trigger: it holds until the soldier moves again.
TEST(ProceduralPose, AnAimTriggerHoldsUntilWalkingBegins) {
    Man m;
    const float rest = m.Lift("Rifle");
    m.anim().SetTrigger("Aim");
    // Read early to catch the rifle on its way. The value must lie clearly between rest and fully
    // raised, which a sudden jump would fail.
    m.w.RunFor(0.1);
    const float halfway = m.Lift("Rifle") - rest;
    // The trigger is set once and no bool backs it, so a rifle still raised after two more seconds
    // shows that the aim is held.
    m.w.RunFor(2);
    const float raised = m.Lift("Rifle") - rest;
    // Rising from 25 degrees low to level changes the lift by about 0.42, so 0.3 leaves room
    // without accepting a half-raised rifle.
    EXPECT_GT(raised, 0.3f) << "25 degrees up from 25 degrees low";
    EXPECT_GT(halfway, 0.05f);
    EXPECT_LT(halfway, raised - 0.05f) << "the aim blends in";
    m.anim().SetBool("IsWalk", true);
    m.w.RunFor(0.5);
    EXPECT_LT(std::abs(m.Lift("Rifle") - rest), 0.1f) << "lowered again, give or take the walking bob";
}

// The two flags start true and are cleared by the first frame that breaks the rule, so they speak
// for the whole sample.
struct GaitSample {
    float amplitude = 0;
    int crossings = 0;
    float torsoLean = 0;
    bool legsOpposite = true;
    bool armsAgainstLegs = true;
};

GaitSample SampleGait(const std::string& param) {
    Man m;
    m.anim().SetBool(param, true);
    // Lets the gait blend in first, so the amplitude and crossings come from the full swing.
    m.w.RunFor(0.3);
    GaitSample s;
    float last = m.Reach("LeftLeg");
    for (int i = 0; i < 180; ++i) {
        m.w.Step(1);
        const float left = m.Reach("LeftLeg");
        const float right = m.Reach("RightLeg");
        s.amplitude = std::max(s.amplitude, std::abs(left));
        // Counts each time the left leg passes the vertical. A full swing there and back gives
        // two, so more crossings in the same 180 frames mean faster steps.
        if ((left > 0) != (last > 0)) ++s.crossings;
        // Frames with the leg within 0.1 of the vertical are ignored, because there the signs are
        // about to change and say little about the direction.
        if (std::abs(left) > 0.1f && Sign(left, 0) == Sign(right, 0)) s.legsOpposite = false;
        // The arm and leg of the same side must point opposite ways, as in a normal walk.
        if (std::abs(left) > 0.1f && Sign(left, 0) == Sign(m.Reach("LeftArm"), 0)) s.armsAgainstLegs = false;
        last = left;
    }
    s.torsoLean = m.Lean("Torso");
    return s;
}

TEST(ProceduralPose, LegsSwingInTurnAndHarderAndFasterWhenRunning) {
    const GaitSample walk = SampleGait("IsWalk");
    const GaitSample run = SampleGait("IsRun");
    EXPECT_GT(walk.amplitude, 0.3f);
    // Compared with the walk and not with a fixed number, so both gaits can be tuned as long as
    // the run stays clearly wider.
    EXPECT_GT(run.amplitude, walk.amplitude + 0.15f);
    EXPECT_GE(walk.crossings, 3);
    EXPECT_GT(run.crossings, walk.crossings);
    EXPECT_TRUE(walk.legsOpposite);
    EXPECT_TRUE(run.legsOpposite);
    EXPECT_TRUE(walk.armsAgainstLegs);
    EXPECT_TRUE(run.armsAgainstLegs);
    EXPECT_NEAR(walk.torsoLean, 0, 1e-6);
    EXPECT_GT(run.torsoLean, 0.05f);
}

TEST(ProceduralPose, WithFollowMotionTheLegsSwingOnlyWhileTheObjectMoves) {
    Man m("\"followMotion\": true");
    const auto rest = m.Poses();
    m.anim().SetBool("IsRun", true);
    // IsRun is on for a full second but the figure stands still, so with followMotion the
    // parameter alone may not move any part.
    m.w.RunFor(1);
    ExpectSamePoses(m.Poses(), rest);

    SceneObject* man = m.w.Find("Man");
    float amplitude = 0;
    for (int i = 1; i <= 60; ++i) {
        // The object is moved by hand before each step, so the pose sees a change of position on
        // every frame.
        man->transform.SetPosition({0, 0, 0.05f * static_cast<float>(i)});  // 3 m/s
        m.w.Step(1);
        amplitude = std::max(amplitude, std::abs(m.Reach("LeftLeg")));
    }
    EXPECT_GT(amplitude, 0.5f);

    // The movement stops while IsRun stays on. The legs must settle because of the standstill, not
    // because a parameter was cleared.
    m.w.RunFor(0.5);
    ExpectSamePoses(m.Poses(), rest);
}

// One row follows one measurement of one trigger. Shoot has two rows because it both slides the
// rifle back and kicks it up.
struct OneShotCase {
    const char* trigger;
    std::function<float(Man&)> measure;
    int firstSign;     // which way the part goes first
    bool swingsBack;   // then goes past rest the other way
};

TEST(ProceduralPose, OneShotsPlayAndSettleBackToRest) {
    const OneShotCase cases[] = {
        {"Shoot", [](Man& m) { return m.Part("Rifle").transform.LocalPosition().z; }, -1, false},  // slides back
        {"Shoot", [](Man& m) { return m.Lift("Rifle"); }, 1, false},                         // kicks up
        {"Fire", [](Man& m) { return m.Lift("Rifle"); }, 1, false},
        {"Hit", [](Man& m) { return m.Lean("Head"); }, -1, false},  // the head snaps back
        {"HeadHit", [](Man& m) { return m.Lean("Torso"); }, -1, false},
        {"Throw", [](Man& m) { return m.Reach("RightArm"); }, -1, true},  // back swing, then through
    };
    for (const OneShotCase& c : cases) {
        SCOPED_TRACE(c.trigger);
        Man m;
        m.w.Step(2);
        const auto rest = m.Poses();
        // Differences are taken from this value, since measures such as the rifle's lift are not
        // zero at rest.
        const float base = c.measure(m);
        m.anim().SetTrigger(c.trigger);
        // Both extremes start at 0, the rest value, so a part that never goes one way leaves that
        // side at exactly 0.
        float lo = 0, hi = 0;
        int loAt = -1, hiAt = -1;
        for (int i = 0; i < 45; ++i) {
            m.w.Step(1);
            const float d = c.measure(m) - base;
            if (d < lo) {
                lo = d;
                loAt = i;
            }
            if (d > hi) {
                hi = d;
                hiAt = i;
            }
        }
        // Puts the expected first direction into a positive number. For Throw the sign is -1, so
        // first is the depth of the back swing, -lo, and other is the forward swing, hi.
        const float first = c.firstSign > 0 ? hi : -lo;
        const float other = c.firstSign > 0 ? -lo : hi;
        EXPECT_GT(first, 0.03f);
        if (c.swingsBack) {
            EXPECT_GT(other, 0.2f);
            // Both swings being large is not enough: the frame of the first peak must come before
            // the frame of the opposite one, so a throw that went forward first would fail.
            EXPECT_LT(c.firstSign > 0 ? hiAt : loAt, c.firstSign > 0 ? loAt : hiAt);
        } else {
            // A part that only kicks must come back without passing its rest position, apart from
            // rounding.
            EXPECT_LT(other, 1e-4f);
        }
        ExpectSamePoses(m.Poses(), rest);
    }
}

// The battle sets "Shoot" on a soldier whose animator has no state that consumes it, and a state
// machine may consume a trigger before the pose looks: every SetTrigger must still kick.
TEST(ProceduralPose, EverySetTriggerKicksWhetherOrNotAStateConsumesIt) {
    // The first animator has no states, so nothing takes the trigger. The second goes from any
    // state to Fire on Shoot and so uses it up.
    const char* const animators[] = {
        "",
        R"("states": [{"name": "Idle"}, {"name": "Fire"}],
           "transitions": [{"from": "Any", "to": "Fire", "conditions": [{"param": "Shoot"}]}])",
    };
    for (const char* fields : animators) {
        SCOPED_TRACE(fields);
        Man m(R"("followMotion": false)", fields);
        // Makes the state machine run, without which the second animator would not consume the
        // trigger and both cases would be alike.
        m.w.world().AddSystem(std::make_unique<AnimationSystem>());
        const float rest = m.Part("Rifle").transform.LocalPosition().z;
        for (int shot = 0; shot < 3; ++shot) {
            SCOPED_TRACE(shot);
            m.anim().SetTrigger("Shoot");
            float back = 0;
            for (int i = 0; i < 30; ++i) {
                m.w.Step(1);
                back = std::max(back, rest - m.Part("Rifle").transform.LocalPosition().z);
            }
            EXPECT_GT(back, 0.04f);
            // The rifle must be exactly at rest before the next shot. An offset left over from one
            // kick would add up over the three.
            EXPECT_EQ(m.Part("Rifle").transform.LocalPosition().z, rest);
        }
    }
}

// The act takes the whole figure because one case changes the body and the others change the
// animator.
struct AsideCase {
    const char* name;
    std::function<void(Man&)> act;
};

TEST(ProceduralPose, NothingMovesWhileTheAnimatorIsOffFrozenOrTheBodyIsARagdoll) {
    const AsideCase cases[] = {
        {"AnimatorDisabled", [](Man& m) { m.anim().SetEnabled(false); }},
        {"AnimatorFrozen", [](Man& m) { m.anim().speed = 0; }},
        {"BodyDynamic", [](Man& m) { m.w.Get<Rigidbody>("Man/Body")->isKinematic = false; }},
    };
    for (const AsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        Man m;
        m.anim().SetBool("IsRun", true);
        m.anim().SetBool("IsAim", true);
        m.w.RunFor(0.3);
        // Applied after 0.3 s of running and aiming, so the parts are away from rest. The poses
        // are recorded right after it, before another step can run.
        c.act(m);
        const auto before = m.Poses();
        // Guards the comparison: had the leg been at rest, a figure that stayed still would prove
        // little.
        EXPECT_GT(std::abs(m.Reach("LeftLeg")), 0.05f) << "caught mid-stride";
        // Triggers are set as well as the held bools, so neither kind of pose may move a part
        // while posing is suspended.
        m.anim().SetTrigger("Shoot");
        m.anim().SetTrigger("Hit");
        m.w.RunFor(0.5);
        ExpectSamePoses(m.Poses(), before);
    }
}

// Posing resumes when the animator is back, without replaying what was set while it was off.
TEST(ProceduralPose, TriggersSetWhileTheAnimatorWasOffDoNotReplay) {
    Man m;
    m.w.Step(2);
    const Vec3 rifle = m.Part("Rifle").transform.LocalPosition();
    m.anim().SetEnabled(false);
    m.anim().SetTrigger("Shoot");
    m.w.Step(5);
    m.anim().SetEnabled(true);
    // Watches each of 20 frames instead of only the last, since a replayed kick could have come
    // and gone by the end.
    for (int i = 0; i < 20; ++i) {
        m.w.Step(1);
        EXPECT_EQ(m.Part("Rifle").transform.LocalPosition(), rifle);
    }
    // A new shot must kick again. This shows that the stillness before it came from dropping the
    // old trigger and not from posing that never resumed.
    m.anim().SetTrigger("Shoot");
    m.w.Step(4);
    EXPECT_LT(m.Part("Rifle").transform.LocalPosition().z, rifle.z - 0.02f);
}

TEST(ProceduralPose, ClearingEveryParameterRestoresTheRestPoseExactly) {
    Man m;
    const auto rest = m.Poses();
    Animator& a = m.anim();
    for (const char* b : {"IsRun", "IsAim", "IsReload"}) a.SetBool(b, true);
    for (const char* t : {"Shoot", "Hit", "Throw"}) a.SetTrigger(t);
    // Short enough that the one-shots are still playing on top of the held poses, so all of them
    // act together.
    m.w.RunFor(0.25);
    const auto posed = m.Poses();
    int moved = 0;
    for (size_t i = 0; i < rest.size(); ++i)
        moved += posed[i].rotation != rest[i].rotation || posed[i].position != rest[i].position;
    // All eight parts in kParts differ from rest at this moment, so the exact return checked below
    // covers each of them.
    EXPECT_EQ(moved, 8) << "every part takes part";

    // Only the bools need clearing. The one-shots end by themselves within the second that
    // follows.
    for (const char* b : {"IsRun", "IsAim", "IsReload"}) a.SetBool(b, false);
    m.w.RunFor(1);
    ExpectSamePoses(m.Poses(), rest);
}

TEST(ProceduralPose, MissingPartsAreSkipped) {
    // Names only the right leg and the rifle. The other parts are in the scene but unknown to the
    // pose.
    Man m(R"("rightLeg": "#man/Body/RightLeg", "weapon": "#man/Body/Arms/Rifle", "followMotion": false)", "", false);
    const auto rest = m.Poses();
    Animator& a = m.anim();
    for (const char* b : {"IsRun", "IsAim", "IsReload"}) a.SetBool(b, true);
    for (const char* t : {"Shoot", "Hit", "Throw"}) a.SetTrigger(t);
    m.w.RunFor(0.3);
    const auto posed = m.Poses();
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string part = kParts[i];
        SCOPED_TRACE(part);
        const bool referenced = part == "RightLeg" || part == "Rifle";
        // Checks both directions: the two named parts must turn, and the six others must keep
        // their rotation. Local rotations make this possible for the rifle, whose parent stays
        // still.
        EXPECT_EQ(posed[i].rotation != rest[i].rotation, referenced);
    }

    // A part destroyed on the way is skipped from then on.
    m.w.world().Destroy(&m.Part("Rifle"));
    // Shoot acts on the weapon, which has just been destroyed, so this asks for a movement of a
    // part that is gone. The right leg must go on with its stride, as IsRun is still set.
    a.SetTrigger("Shoot");
    const float before = m.Reach("RightLeg");
    m.w.RunFor(0.3);
    EXPECT_NE(m.Reach("RightLeg"), before);
}

TEST(ProceduralPose, WithoutAnAnimatorNothingIsPosed) {
    test::TestWorld w;
    // The leg rests at 10 degrees and not at zero, so a pose that reset it to no rotation would be
    // noticed too.
    ASSERT_TRUE(w.Load(R"({"objects": [{"id": "m", "name": "M", "components": [
        {"type": "ProceduralPose", "leftLeg": "#m/Leg", "followMotion": false}],
        "children": [{"name": "Leg", "rotation": [10, 0, 0]}]}]})"));
    const Quat rest = w.Find("M/Leg")->transform.LocalRotation();
    w.RunFor(0.5);
    EXPECT_EQ(w.Find("M/Leg")->transform.LocalRotation(), rest);
}

}  // namespace
}  // namespace parapet
