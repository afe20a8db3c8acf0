/*
 * Drops, pushes and teleports rigid bodies in small JSON scenes and compares the result with
 * hand-worked motion at a fixed step of 0.02 s. Most tests build a PhysicsScene, run a number of
 * steps, then read the Transform or the Rigidbody velocity, so they check that the solver's state
 * is written back to both. Two parameterised suites repeat one scenario, for solid and trigger
 * colliders and for each force mode listed. The last test runs one pile-up twice and demands
 * exactly equal floats.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/math/MathTestUtil.h"
#include "PhysicsTestSupport.h"

namespace parapet::test {
namespace {

constexpr const char* kBallOverGround = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Ball", "position": [0, 5, 0], "components": [
        {"type": "Rigidbody", "mass": 2},
        {"type": "SphereCollider", "radius": 0.5}]}
]})";

class RigidbodyFall : public ::testing::TestWithParam<bool> {};

// A body whose only collider is a trigger is moved outside Bullet; it must move the same way.
TEST_P(RigidbodyFall, FallsUnderGravityOneStepAtATime) {
    std::string json = kBallOverGround;
    // The 13 characters replaced are exactly the radius entry, so the rest of the JSON stays
    // intact. The text must match the entry in kBallOverGround, or find fails and replace throws.
    if (GetParam()) json.replace(json.find(R"("radius": 0.5)"), 13, R"("radius": 0.5, "isTrigger": true)");
    PhysicsScene s(json);
    ASSERT_TRUE(s.loaded);
    // Confirms that the edited JSON really produced the collider kind this parameter asks for;
    // otherwise both runs could test the same path.
    ASSERT_EQ(s.Get<Collider>("Ball")->isTrigger, GetParam());
    s.Steps(25);
    // Bullet integrates velocity first, then position: after n steps of dt the drop is
    // g dt^2 n (n + 1) / 2.
    const float dt = 0.02f, g = 9.81f;
    const int n = 25;
    // The drop is 9.81 * 0.0004 * 325 = 1.275 m, leaving the ball near y = 3.725, still well clear
    // of the ground, so no contact disturbs the formula.
    EXPECT_NEAR(s.Find("Ball")->transform.Position().y, 5 - g * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(s.Get<Rigidbody>("Ball")->velocity.y, -g * dt * n, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(SolidOrTrigger, RigidbodyFall, ::testing::Bool());

TEST(Rigidbody, FallingBallComesToRestOnTheGround) {
    PhysicsScene s(kBallOverGround);
    std::vector<std::string> log;
    s.Find("Ball")->AddComponent<ContactLog>(&log);
    // Four seconds of simulation; the 4.5 m fall takes a little under one, and the rest is time to
    // settle.
    s.Steps(200);
    Vec3 p = s.Find("Ball")->transform.Position();
    // The ground box is 1 m thick and centred at -0.5, so its top is at y = 0 and a resting ball's
    // centre sits one radius above it.
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_LT(glm::length(s.Get<Rigidbody>("Ball")->velocity), 0.05f);
    // Lying on the ground must not count as a new hit at every step.
    EXPECT_EQ(Count(log, "Ball hit Ground"), 1);
}

TEST(Rigidbody, PhysicsAddedAfterTheSceneTakesItsBodiesIn) {
    TestWorld w;
    ASSERT_TRUE(w.Load(kBallOverGround));
    auto system = std::make_unique<PhysicsWorld>();
    // The raw pointer is taken before the move, because the unique_ptr is empty once the world
    // owns the system.
    PhysicsWorld* physics = system.get();
    w.world().AddSystem(std::move(system));
    w.RunFor(3);
    // Both objects were loaded before the system existed, so it has to pick up components that are
    // already in the world.
    EXPECT_EQ(physics->GetStats().colliders, 2);
    EXPECT_NEAR(w.Find("Ball")->transform.Position().y, 0.5f, 0.02f);
}

TEST(Rigidbody, KinematicBodyIgnoresGravityAndFollowsItsTransform) {
    PhysicsScene s(R"({"objects": [
        {"name": "Lift", "position": [0, 3, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "Floating", "position": [5, 3, 0], "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}
    ]})");
    s.Steps(50);
    EXPECT_TRUE(VecNear(s.Find("Lift")->transform.Position(), {0, 3, 0}));
    EXPECT_TRUE(VecNear(s.Find("Floating")->transform.Position(), {5, 3, 0}));

    // The move shows after one step, and the ten steps after it check that the body stays there
    // and doesn't drift on with leftover velocity.
    s.Get<Rigidbody>("Lift")->MovePosition({0, 4, 1});
    s.Steps(1);
    EXPECT_TRUE(VecNear(s.Find("Lift")->transform.Position(), {0, 4, 1}));
    s.Steps(10);
    EXPECT_TRUE(VecNear(s.Find("Lift")->transform.Position(), {0, 4, 1}));
}

TEST(Rigidbody, KinematicBodyPushesADynamicOne) {
    PhysicsScene s(R"({"objects": [
        {"name": "Pusher", "position": [-2, 0, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 0, 0], "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}
    ]})");
    Transform& pusher = s.Find("Pusher")->transform;
    // The pusher is moved through its Transform, not by MovePosition, so physics has to notice the
    // change and turn it into a push. It ends at x = 0.5, which means the crate must have got
    // beyond 1.4.
    for (int i = 0; i < 50; ++i) {
        pusher.SetPosition(pusher.Position() + Vec3(0.05f, 0, 0));
        s.Steps(1);
    }
    // The pusher has travelled 2.5 m and must have moved the crate ahead of it.
    EXPECT_GT(s.Find("Crate")->transform.Position().x, pusher.Position().x + 0.9f);
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one 0.02 s step, for a push of 10 on a 2 kg body
};

class RigidbodyForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(RigidbodyForce, ModeScalesThePushAsDocumented) {
    PhysicsScene s(R"({"objects": [{"name": "Body", "components": [
        {"type": "Rigidbody", "mass": 2, "useGravity": false}, {"type": "SphereCollider"}]}]})");
    auto* rb = s.Get<Rigidbody>("Body");
    // The push is added once, before the first step. The second step adds nothing, so an unchanged
    // speed shows that the push was used up and not applied again.
    rb->AddForce({10, 0, 0}, GetParam().mode);
    s.Steps(1);
    EXPECT_NEAR(rb->velocity.x, GetParam().expectedSpeed, 1e-4f);
    s.Steps(1);  // Force and Acceleration last one step only
    EXPECT_NEAR(rb->velocity.x, GetParam().expectedSpeed, 1e-4f);
}

// Force and Impulse divide by the 2 kg mass, while Force and Acceleration are scaled by the 0.02 s
// step. The speeds are therefore 0.1, 0.2, 5 and 10 m/s.
INSTANTIATE_TEST_SUITE_P(Modes, RigidbodyForce,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST(Rigidbody, DragAndFrozenAxes) {
    PhysicsScene s(R"({"objects": [
        {"name": "Draggy", "components": [
            {"type": "Rigidbody", "useGravity": false, "drag": 5, "velocity": [10, 0, 0]}, {"type": "SphereCollider"}]},
        {"name": "Rail", "position": [0, 10, 0], "components": [
            {"type": "Rigidbody", "constraints": 12, "velocity": [1, 2, 3]}, {"type": "SphereCollider"}]}
    ]})");
    s.Steps(1);
    // Drag takes the fraction drag * dt off the velocity in a step: 10 * (1 - 0.1) = 9 m/s.
    EXPECT_NEAR(s.Get<Rigidbody>("Draggy")->velocity.x, 10 * (1 - 5 * 0.02f), 1e-4f);
    // Ten steps in all with the one above, so the rail body has slid for 0.2 s at 1 m/s.
    s.Steps(9);
    // Frozen in y and z (bits 4 and 8), the rail body slides along x only, gravity or not.
    EXPECT_TRUE(VecNear(s.Find("Rail")->transform.Position(), {10 * 0.02f, 10, 0}, 1e-4f));
}

TEST(Rigidbody, BodyOnAChildObjectWritesItsWorldPoseBack) {
    PhysicsScene s(R"({"objects": [{"name": "Holder", "position": [10, 0, 0], "rotation": [0, 90, 0],
        "scale": [2, 2, 2], "children": [
            {"name": "Stone", "position": [0, 5, 0], "components": [
                {"type": "Rigidbody", "useGravity": false, "velocity": [0, 0, 1]}, {"type": "SphereCollider"}]}]}]})");
    s.Steps(50);
    // The parent's scale of 2 turns the local height of 5 into 10. The velocity is in world axes:
    // one second moves the stone 1 m along world z, whereas a local velocity would have been
    // turned onto x by the parent's yaw.
    EXPECT_TRUE(VecNear(s.Find("Holder/Stone")->transform.Position(), {10, 10, 1}, 1e-4f));
}

TEST(Rigidbody, TeleportingADynamicBodyMovesIt) {
    PhysicsScene s(kBallOverGround);
    s.Steps(5);
    s.Find("Ball")->transform.SetPosition({3, 8, 0});
    // The five steps before left a downward speed. Clearing it makes the next step start from
    // rest, so the expected drop is one step's worth, about 0.004 m.
    s.Get<Rigidbody>("Ball")->velocity = Vec3(0);
    s.Steps(1);
    Vec3 p = s.Find("Ball")->transform.Position();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.y, 8 - 9.81f * 0.02f * 0.02f, 1e-4f);
}

// Folds the three final positions into one vector. The different weights 1, 3 and 7 make it
// unlikely that a change in one body is cancelled by a change in another.
Vec3 RunTumble() {
    PhysicsScene s(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "A", "position": [0, 1, 0], "rotation": [10, 20, 30], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "B", "position": [0.3, 2.2, 0.1], "rotation": [40, 0, 5], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider", "size": [1, 0.5, 2]}]},
        {"name": "C", "position": [-0.2, 3.5, 0], "components": [
            {"type": "Rigidbody", "velocity": [1, 0, 0]}, {"type": "SphereCollider"}]}
    ]})");
    s.Steps(100);
    return s.Find("A")->transform.Position() + s.Find("B")->transform.Position() * 3.0f +
           s.Find("C")->transform.Position() * 7.0f;
}

TEST(Rigidbody, SameSceneSameResultBitForBit) {
    Vec3 first = RunTumble();
    Vec3 second = RunTumble();
    // Exact comparison is intended here: a tolerance would hide small differences in solver order
    // or in state carried over between worlds.
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(first.z, second.z);
}

}  // namespace
}  // namespace parapet::test
