/*
 * Fires small, fast spheres at thin colliders to check that contacts are found along the whole
 * path of a step and not just at its end points. The parameterised test fills speed, trigger flag
 * and collider offset into a JSON scene, then reads the contacts that ContactLog components on
 * shot and wall write into one shared log. A trigger must report the wall and fly on, while a
 * solid shot must stop in front of it. The last test checks that one step reports several
 * colliders in path order.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/math/MathTestUtil.h"
#include "PhysicsTestSupport.h"

namespace parapet::test {
namespace {

struct FastCase {
    float speed;   // metres per second
    bool trigger;  // a trigger bullet must report the wall; a solid one must stop at it
    bool offCentre = false;  // the collider sits off the body's origin (a compound body)
};

class Tunnelling : public ::testing::TestWithParam<FastCase> {};

// A 0.2 m wall across z = 10. The projectile starts where none of its fixed-step positions
// (2 m or 10 m apart) falls inside the wall.
TEST_P(Tunnelling, FastProjectileNeverPassesAThinWall) {
    const FastCase& c = GetParam();
    std::string json = R"({"objects": [
        {"name": "Wall", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]},
        {"name": "Shot", "position": [0, 0, 0.3], "components": [
            {"type": "Rigidbody", "useGravity": false, "velocity": [0, 0, SPEED]},
            {"type": "SphereCollider", "radius": 0.05, "isTrigger": TRIGGER, "center": [0, CENTRE, 0]}]}
    ]})";
    // The upper-case placeholders are not valid JSON until replaced. The search is case-sensitive,
    // so CENTRE does not match the lower-case center key.
    json.replace(json.find("SPEED"), 5, std::to_string(c.speed));
    json.replace(json.find("TRIGGER"), 7, c.trigger ? "true" : "false");
    json.replace(json.find("CENTRE"), 6, c.offCentre ? "0.5" : "0");
    PhysicsScene s(json);
    ASSERT_TRUE(s.loaded);
    std::vector<std::string> log;
    auto* shotLog = s.Find("Shot")->AddComponent<ContactLog>(&log);
    s.Find("Wall")->AddComponent<ContactLog>(&log);
    s.Steps(30);

    if (c.trigger) {
        EXPECT_EQ(Count(log, "Shot enter Wall"), 1);
        EXPECT_EQ(Count(log, "Wall enter Shot"), 1);
        // The wall fills z from 9.9 to 10.1. The shot's positions run 0.3, 2.3 and on to 8.3, 10.3
        // at 100 m/s, or straight from 0.3 to 10.3 at 500 m/s.
        EXPECT_GT(s.Find("Shot")->transform.Position().z, 10.1f);  // a trigger flies on
    } else {
        EXPECT_EQ(Count(log, "Shot hit Wall"), 1);
        EXPECT_EQ(Count(log, "Wall hit Shot"), 1);
        EXPECT_LT(s.Find("Shot")->transform.Position().z, 9.9f);
        ASSERT_EQ(shotLog->collisions.size(), 1u);
        // From the shot's side the normal points back out of the wall, against the direction of
        // flight.
        EXPECT_TRUE(VecNear(shotLog->collisions[0].normal, {0, 0, -1}, 1e-2f));
        EXPECT_NEAR(shotLog->collisions[0].point.z, 9.9f, 0.06f);
        // The contact must follow the collider's centre, 0.5 m above the body's origin in the
        // compound case.
        EXPECT_NEAR(shotLog->collisions[0].point.y, c.offCentre ? 0.5f : 0, 0.06f);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, Tunnelling,
                         ::testing::Values(FastCase{100, true}, FastCase{100, false}, FastCase{500, true},
                                           FastCase{500, false}, FastCase{100, false, true}, FastCase{500, false, true},
                                           FastCase{500, true, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // speed is cast to int to lose its decimal point, giving names such
                             // as 500SolidOffCentre.
                             return std::to_string(int(info.param.speed)) + (info.param.trigger ? "Trigger" : "Solid") +
                                    (info.param.offCentre ? "OffCentre" : "");
                         });

TEST(Tunnelling, FastTriggerReportsEveryColliderAlongItsStep) {
    PhysicsScene s(R"({"objects": [
        {"name": "Near", "position": [0, 0, 4], "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}]},
        {"name": "Far", "layer": 10, "position": [0, 0, 7], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.1, "height": 1.8}]},
        {"name": "Shot", "position": [0, 0, 0.5], "components": [
            {"type": "Rigidbody", "useGravity": false, "velocity": [0, 0, 500]},
            {"type": "SphereCollider", "radius": 0.05, "isTrigger": true}]}
    ]})");
    std::vector<std::string> log;
    s.Find("Shot")->AddComponent<ContactLog>(&log);
    // This single step carries the shot from z = 0.5 to 10.5, through both targets.
    s.Steps(1);
    // Comparing the whole log also checks the order and that neither target is reported twice.
    EXPECT_EQ(log, (std::vector<std::string>{"Shot enter Near", "Shot enter Far"}));
    EXPECT_GE(s.physics->GetStats().sweeps, 1);
}

}  // namespace
}  // namespace parapet::test
