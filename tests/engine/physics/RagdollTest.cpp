#include <gtest/gtest.h>

#include "engine/physics/Ragdoll.h"
#include "tests/engine/math/MathTestUtil.h"
#include "PhysicsTestSupport.h"

namespace parapet::test {
namespace {

// A three-bone soldier standing on the ground: hips, a spine above them and a head on top,
// each bone with its own body and collider on the body-part layer.
constexpr const char* kSoldier = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Soldier", "position": [0, 1, 0], "children": [
        {"name": "Hips", "layer": 10, "components": [
            {"type": "Rigidbody", "mass": 10}, {"type": "BoxCollider", "size": [0.4, 0.3, 0.3]}],
         "children": [
            {"name": "Spine", "layer": 10, "position": [0, 0.4, 0], "components": [
                {"type": "Rigidbody", "mass": 8}, {"type": "CapsuleCollider", "radius": 0.15, "height": 0.6}],
             "children": [
                {"name": "Head", "layer": 10, "tag": "Head", "position": [0, 0.45, 0], "rotation": [0, 30, 0], "components": [
                    {"type": "Rigidbody", "mass": 3}, {"type": "SphereCollider", "radius": 0.12}]}]}]}]}
]})";

TEST(Ragdoll, OffMeansKinematicTriggersOnMeansAFallingBody) {
    PhysicsScene s(kSoldier);
    ASSERT_TRUE(s.loaded);
    Ragdoll ragdoll(*s.Find("Soldier"));
    ASSERT_EQ(ragdoll.Colliders().size(), 3u);
    ASSERT_EQ(ragdoll.Bodies().size(), 3u);
    EXPECT_TRUE(s.physics->IsCollisionIgnored(*s.Get<Collider>("Soldier/Hips"), *s.Get<Collider>("Soldier/Hips/Spine/Head")));

    ragdoll.SetRagdoll(false);
    for (auto& c : ragdoll.Colliders()) EXPECT_TRUE(c->isTrigger);
    for (auto& b : ragdoll.Bodies()) EXPECT_TRUE(b->isKinematic);
    s.Steps(25);
    EXPECT_TRUE(VecNear(s.Find("Hips")->transform.Position(), {0, 1, 0}));
    // Animated bones stay where the animation puts them, and the aim ray still finds them.
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast({0, 1.85f, -5}, {0, 0, 1}, 10, LayerMask::Of({10}), hit, true));
    EXPECT_EQ(hit.collider->gameObject().tag, "Head");

    ragdoll.SetRagdoll(true);
    EXPECT_TRUE(ragdoll.IsOn());
    for (auto& c : ragdoll.Colliders()) EXPECT_FALSE(c->isTrigger);
    for (auto& b : ragdoll.Bodies()) EXPECT_FALSE(b->isKinematic);
    Vec3 headToSpine = s.Find("Head")->transform.Position() - s.Find("Spine")->transform.Position();
    s.Steps(150);
    float hipsY = s.Find("Hips")->transform.Position().y;
    EXPECT_LT(hipsY, 0.5f);   // fell
    EXPECT_GT(hipsY, 0.05f);  // and lies on the ground, not in it
    for (const char* bone : {"Hips", "Spine", "Head"})
        EXPECT_GT(s.Find(bone)->transform.Position().y, -0.01f) << bone;
    // The joints hold the body together: the head stays about its length from the spine.
    float neck = glm::length(s.Find("Head")->transform.Position() - s.Find("Spine")->transform.Position());
    EXPECT_NEAR(neck, glm::length(headToSpine), 0.1f);
}

TEST(Ragdoll, RestorePosePutsTheRecordedLocalPosesBack) {
    PhysicsScene s(kSoldier);
    Ragdoll ragdoll(*s.Find("Soldier"));
    ragdoll.SetRagdoll(true);
    s.Steps(60);
    EXPECT_FALSE(VecNear(s.Find("Hips")->transform.Position(), {0, 1, 0}, 0.1f));

    ragdoll.SetRagdoll(false);
    ragdoll.RestorePose();
    EXPECT_TRUE(VecNear(s.Find("Hips")->transform.LocalPosition(), {0, 0, 0}));
    EXPECT_TRUE(VecNear(s.Find("Spine")->transform.LocalPosition(), {0, 0.4f, 0}));
    EXPECT_TRUE(SameRotation(s.Find("Head")->transform.LocalRotation(), FromEuler({0, 30, 0})));
    s.Steps(10);
    EXPECT_TRUE(VecNear(s.Find("Head")->transform.Position(), {0, 1.85f, 0}));
    for (auto& b : ragdoll.Bodies()) EXPECT_EQ(b->velocity, Vec3(0));

    // And it can fall again.
    ragdoll.SetRagdoll(true);
    s.Steps(60);
    EXPECT_LT(s.Find("Hips")->transform.Position().y, 0.5f);
}

TEST(Ragdoll, BonesDestroyedMeanwhileAreSkipped) {
    PhysicsScene s(kSoldier);
    Ragdoll ragdoll(*s.Find("Soldier"));
    s.w.world().Destroy(s.Find("Head"));
    s.w.Step();
    ragdoll.SetRagdoll(true);
    s.Steps(5);
    ragdoll.SetRagdoll(false);
    ragdoll.RestorePose();
    EXPECT_TRUE(VecNear(s.Find("Spine")->transform.LocalPosition(), {0, 0.4f, 0}));
}

}  // namespace
}  // namespace parapet::test
