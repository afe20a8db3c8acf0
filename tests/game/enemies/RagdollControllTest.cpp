/*
 * Plays small scenes with a real physics world to check how a character's bones pass between
 * animation and physics. Under animation each bone has a trigger collider and a kinematic body; as
 * a ragdoll it has a solid collider and a dynamic body. The first frame records the local bone
 * poses, EnableRagdollComponent hands the bones to physics, and ResetPositions restores the
 * recorded poses and the animated state. The last test borrows the same character for the material
 * highlighter.
 */
#include "game/enemies/RagdollControll.h"

#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/MaterialHighlighter.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

/// A character with two bones under its root, each with a collider and a body.
constexpr const char* kCharacter = R"({"objects": [
    {"id": "c", "name": "Character", "components": [
        {"type": "RagdollControll", "cols": ["#c/Hips", "#c/Hips/Spine"], "rbodies": ["#c/Hips", "#c/Hips/Spine"]},
        {"type": "MaterialHighlighter", "bodyRenderer": "#c/Hips", "normalMaterial": "Soldier", "hilightMaterial": "Aimed"}],
     "children": [
        {"name": "Hips", "position": [0, 1, 0], "rotation": [0, 10, 0], "components": [
            {"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "MeshRenderer", "material": "Soldier"}],
         "children": [
            {"name": "Spine", "position": [0, 0.5, 0], "components": [
                {"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody"}]}]}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Bare", "components": [{"type": "MaterialHighlighter"}]}
]})";

class RagdollControllTest : public ::testing::Test {
protected:
    // Uses EXPECT_TRUE because the fatal ASSERT macros return from the function and so do not
    // compile in a constructor.
    RagdollControllTest() {
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
        EXPECT_TRUE(w.Load(kCharacter));
        // Runs the first frame, in which the bone poses are recorded, so every test starts with
        // the start poses filled.
        w.Step();
        ragdoll = w.Get<RagdollControll>("Character");
    }

    void ExpectAnimated() {
        for (const char* bone : {"Character/Hips", "Character/Hips/Spine"}) {
            SCOPED_TRACE(bone);
            EXPECT_TRUE(w.Get<Collider>(bone)->isTrigger);
            EXPECT_TRUE(w.Get<Rigidbody>(bone)->isKinematic);
        }
    }

    test::TestWorld w;
    // Borrowed from the world in w, which holds the character.
    RagdollControll* ragdoll = nullptr;
};

TEST_F(RagdollControllTest, TheFirstFrameRecordsTheBonePosesAndLeavesTheAnimationInCharge) {
    ASSERT_EQ(ragdoll->startPositions.size(), 2u);
    ASSERT_EQ(ragdoll->startRotations.size(), 2u);
    // Entries follow the order of the component's lists, Hips then Spine, and are local: the Spine
    // gives 0.5, not its world height of 1.5.
    EXPECT_EQ(ragdoll->startPositions[0], Vec3(0, 1, 0));
    EXPECT_EQ(ragdoll->startPositions[1], Vec3(0, 0.5f, 0));
    EXPECT_NEAR(ToEuler(ragdoll->startRotations[0]).y, 10.0f, 1e-3f);
    ExpectAnimated();
}

TEST_F(RagdollControllTest, ARagdollFallsAndResetPositionsPutsTheBonesBackUnderTheAnimation) {
    ragdoll->EnableRagdollComponent();
    for (const char* bone : {"Character/Hips", "Character/Hips/Spine"}) {
        EXPECT_FALSE(w.Get<Collider>(bone)->isTrigger) << bone;
        EXPECT_FALSE(w.Get<Rigidbody>(bone)->isKinematic) << bone;
    }
    w.RunFor(1);
    SceneObject* hips = w.Find("Character/Hips");
    // The ground is 1 high and centred at -0.5, so its top is at y = 0 and the hips have room to
    // drop from 1.
    EXPECT_LT(hips->transform.LocalPosition().y, 0.9f) << "the ragdoll fell";

    ragdoll->ResetPositions();
    ExpectAnimated();
    EXPECT_NEAR(glm::distance(hips->transform.LocalPosition(), Vec3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(w.Find("Character/Hips/Spine")->transform.LocalPosition(), Vec3(0, 0.5f, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(ToEuler(hips->transform.LocalRotation()).y, 10.0f, 1e-3f);
    // Half a second more of physics would pull a dynamic body down again, so an unchanged height
    // proves the reset made the bones kinematic.
    w.RunFor(0.5);
    EXPECT_NEAR(hips->transform.LocalPosition().y, 1.0f, 1e-4f) << "kinematic bones stay put";
}

// The player's fallen body is an object switched on at his death and turned into a ragdoll in the
// same frame: its first frame must not stand it up again, and the pose it fell from is the one a
// reset brings back.
TEST(RagdollControllActivation, ARagdollSwitchedOnBeforeItsFirstFrameKeepsFalling) {
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<PhysicsWorld>());
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"id": "b", "name": "Body", "active": false, "position": [0, 1, 0], "components": [
            {"type": "RagdollControll", "cols": ["#b"], "rbodies": ["#b"]},
            {"type": "BoxCollider", "size": [0.5, 1.8, 0.4]}, {"type": "Rigidbody"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]}]})"));
    // This frame passes while the body is inactive, so its ragdoll component has not had a first
    // frame yet.
    w.Step();
    SceneObject* body = w.Find("Body");
    auto* ragdoll = body->GetComponent<RagdollControll>();
    body->SetActive(true);
    // No frame may run between SetActive and this call: the case under test is a ragdoll enabled
    // before its component first updates.
    ragdoll->EnableRagdollComponent();
    ragdoll->Push(Vec3(0, 0, -2));
    w.RunFor(2);
    EXPECT_FALSE(body->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(body->GetComponent<Collider>()->isTrigger);
    // The box is 1.8 tall and 0.4 deep. Standing on the ground its centre would be at 0.9, lying
    // on its back at 0.2, so the range 0.1 to 0.4 accepts a body that lies down.
    EXPECT_LT(body->transform.Position().y, 0.4f) << "the body did not fall over";
    EXPECT_GT(body->transform.Position().y, 0.1f) << "the body went through the ground";
    EXPECT_LT(body->transform.Position().z, -0.3f) << "the push sends it backwards";

    ragdoll->ResetPositions();
    EXPECT_NEAR(glm::distance(body->transform.LocalPosition(), Vec3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_TRUE(body->GetComponent<Rigidbody>()->isKinematic);
}

TEST_F(RagdollControllTest, TheHighlighterSwapsTheBodyLookAndIgnoresAMissingRenderer) {
    auto* h = w.Get<MaterialHighlighter>("Character");
    auto* body = w.Get<MeshRenderer>("Character/Hips");
    h->SetHilight();
    EXPECT_TRUE(body->highlight);
    EXPECT_EQ(body->material, "Aimed");
    h->DisableHilight();
    EXPECT_FALSE(body->highlight);
    EXPECT_EQ(body->material, "Soldier");

    // This highlighter has no renderer set in the scene, so both calls must get by without one.
    auto* bare = w.Get<MaterialHighlighter>("Bare");
    bare->SetHilight();
    bare->DisableHilight();
    EXPECT_FALSE(bare->bodyRenderer);
}

}  // namespace
}  // namespace parapet
