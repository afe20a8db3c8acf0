/*
 * Checks rays, sphere overlaps and closest points against small scenes whose answers can be worked
 * out by hand. One group shares a row of objects along +z and varies the layers, triggers,
 * distances and poses. The table-driven groups build one "Target" from a JSON fragment per row and
 * compare the result with exact geometry. Queries go through the scene's PhysicsWorld, the free
 * functions in Physics or the collider itself, mostly without a step beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/math/MathTestUtil.h"
#include "PhysicsTestSupport.h"

namespace parapet::test {
namespace {

// Along +z from the origin: an ignore-raycast box, a body part on layer 10, a wall; a trigger
// and a switched-off collider in front of them all.
constexpr const char* kRange = R"({"objects": [
    {"name": "Trigger", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Off", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "enabled": false}]},
    {"name": "Glass", "layer": 2, "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
    {"name": "Head", "layer": 10, "position": [0, 0, 8], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.5}]},
    {"name": "Wall", "position": [0, 0, 12], "scale": [4, 4, 1], "components": [{"type": "BoxCollider"}]}
]})";

// One row of the mask table: what the ray may see, and the object it should meet first. The
// distance is read only when a hit is expected.
struct RayCase {
    const char* what;
    uint32_t mask;
    bool triggers;
    const char* expected;  // nullptr: no hit
    float distance;
};

class RaycastMask : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastMask, NearestHitAmongTheLayersAsked) {
    PhysicsScene s(kRange);
    ASSERT_TRUE(s.loaded);
    const RayCase& c = GetParam();
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must still come out in world units, so the
    // head at z = 8 with radius 0.5 is met at 7.5, not at 3.75.
    bool found = s.physics->Raycast({0, 0, 0}, {0, 0, 2}, 100, LayerMask(c.mask), hit, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(found) << c.what;
        // Without a hit there is no collider to look into, so the checks below must not run.
        return;
    }
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.what;
    // The ray starts at the origin and runs along z, so the hit's z equals its distance.
    EXPECT_TRUE(VecNear(hit.point, {0, 0, c.distance}, 1e-5f)) << c.what;
    EXPECT_TRUE(VecNear(hit.normal, {0, 0, -1}, 1e-5f)) << c.what;
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
}

// Each distance is the object's z less its half depth: 2 - 0.5 for the trigger, 5 - 0.5 for the
// glass, 12 - 0.5 for the wall. The switched-off box would be met at 2.5, before the glass, so the
// "every layer" row also shows that disabled colliders are passed over.
INSTANTIATE_TEST_SUITE_P(Masks, RaycastMask, ::testing::Values(
    RayCase{"default layers skip layer 2", LayerMask::Default.value, false, "Head", 7.5f},
    RayCase{"every layer", LayerMask::All.value, false, "Glass", 4.5f},
    RayCase{"triggers when asked", LayerMask::All.value, true, "Trigger", 1.5f},
    RayCase{"layer 10 only (1024)", 1024u, false, "Head", 7.5f},
    RayCase{"Of({0})", LayerMask::Of({0}).value, false, "Wall", 11.5f},
    RayCase{"nothing", LayerMask::None.value, true, nullptr, 0}));

TEST(Raycast, MaxDistanceAndRaysFromInside) {
    PhysicsScene s(kRange);
    RaycastHit hit;
    // The head's near side is at 7.5: a limit of 7.4 falls short, and one of exactly 7.5 still
    // counts as a hit.
    EXPECT_FALSE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, 7.4f, LayerMask::Default, hit));
    EXPECT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, 7.5f, LayerMask::Default, hit));
    // From inside the head the ray passes out of it and meets the wall.
    ASSERT_TRUE(s.physics->Raycast({0, 0, 8}, {0, 0, 1}, Physics::kInfinity, LayerMask::Default, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    // A direction of zero length gives no hit, even with every layer asked.
    EXPECT_FALSE(s.physics->Raycast({0, 0, 0}, {0, 0, 0}, 100, LayerMask::All, hit));
}

TEST(Raycast, AllHitsNearestFirst) {
    PhysicsScene s(kRange);
    // Four of the five objects are expected, in order of distance; the switched-off box stays out
    // although triggers are included.
    auto hits = s.physics->RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::All, true);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Glass", "Head", "Wall"}));
}

TEST(Raycast, SeesTransformsMovedSinceTheLastStep) {
    PhysicsScene s(kRange);
    // One step first, so that the physics has already run with the old poses; the changes below
    // are followed by queries with no step between.
    s.Steps(1);
    s.Find("Head")->transform.SetPosition({0, 0, 6});
    s.Find("Wall")->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Default, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);
    // From z = 7 the ray starts beyond the moved head, which ends at 6.5, and the wall is
    // inactive. A hit here would mean that an old pose or a removed collider was still being used.
    EXPECT_FALSE(s.physics->Raycast({0, 0, 7}, {0, 0, 1}, 100, LayerMask::Default, hit));
    s.Get<Collider>("Off")->SetEnabled(true);
    // Switched on again, the box at z = 3 is met at 2.5, ahead of the head at 5.5.
    ASSERT_TRUE(s.physics->Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Default, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Off");
}

struct ShapeRay {
    const char* json;
    Vec3 origin;
    Vec3 direction;
    float distance;
    Vec3 normal;
};

class RaycastShapes : public ::testing::TestWithParam<ShapeRay> {};

TEST_P(RaycastShapes, ExactDistanceAndNormal) {
    const ShapeRay& c = GetParam();
    // The fragment is pasted in after the name, so each row supplies members of the object without
    // the enclosing braces.
    PhysicsScene s(std::string(R"({"objects": [{"name": "Target", )") + c.json + "}]}");
    ASSERT_TRUE(s.loaded);
    RaycastHit hit;
    ASSERT_TRUE(s.physics->Raycast(c.origin, c.direction, 100, LayerMask::All, hit));
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_TRUE(VecNear(hit.normal, c.normal, 1e-4f));
}

const float kSqrtHalf = std::sqrt(0.5f);

// In the first row the ray runs 0.2 m beside the turned cube's edge, and a face at 45 degrees
// recedes by as much: 5 - 1.414 + 0.2 = 3.786. In the second the z scale of 3 stretches the centre
// offset as well as the box, giving a centre at 8 and a half depth of 1.5, so 6.5. In the last the
// capsule's cap is centred at x = -1.5; the ray passes 0.3 m outside that, and sqrt(0.25 - 0.09) =
// 0.4 puts the hit at 2.6.
INSTANTIATE_TEST_SUITE_P(Shapes, RaycastShapes, ::testing::Values(
    // A 2 m cube turned 45 degrees about y: an edge faces the ray, 1.414 m before its centre.
    ShapeRay{R"("position": [0, 0, 5], "rotation": [0, 45, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}])",
             {0.2f, 0, 0}, {0, 0, 1}, 5 - std::sqrt(2.0f) + 0.2f, {kSqrtHalf, 0, -kSqrtHalf}},
    ShapeRay{R"("position": [0, 0, 5], "scale": [1, 1, 3], "components": [{"type": "BoxCollider", "center": [0, 0, 1]}])",
             {0, 0, 0}, {0, 0, 1}, 5 + 3 - 1.5f, {0, 0, -1}},
    // The sphere takes the largest scale axis.
    ShapeRay{R"("position": [0, 3, 0], "scale": [1, 2, 1], "components": [{"type": "SphereCollider", "radius": 0.5}])",
             {0, -5, 0}, {0, 1, 0}, 7, {0, -1, 0}},
    ShapeRay{R"("position": [0, 0, 4], "components": [{"type": "SphereCollider", "radius": 1}])",
             {0.6f, 0, 0}, {0, 0, 1}, 4 - 0.8f, {0.6f, 0, -0.8f}},
    // A capsule along x, 4 m long with 0.5 m caps: the side, then the end cap.
    ShapeRay{R"("position": [0, 0, 3], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 0}])",
             {1, 0, 0}, {0, 0, 1}, 2.5f, {0, 0, -1}},
    ShapeRay{R"("position": [0, 0, 3], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 0}])",
             {-10, 0, 3}, {1, 0, 0}, 8, {-1, 0, 0}},
    ShapeRay{R"("position": [0, 0, 3], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4, "direction": 0}])",
             {-1.5f - 0.3f, 0, 0}, {0, 0, 1}, 3 - 0.4f, {-0.6f, 0, -0.8f}}));

TEST(OverlapSphere, FindsTouchingCollidersTriggersIncludedByLayer) {
    PhysicsScene s(kRange);
    // Keeps the order of the results, so the comparisons below check the order too.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        return out;
    };
    // Radius 3 about z = 5 reaches the trigger's far face (z 2.5) and the head (z 7.5), not the wall.
    EXPECT_EQ(names(s.physics->OverlapSphere({0, 0, 5}, 3, LayerMask::All)),
              (std::vector<std::string>{"Trigger", "Glass", "Head"}));
    // With the mask left out, the glass on layer 2 is skipped while the trigger is still reported.
    EXPECT_EQ(names(s.physics->OverlapSphere({0, 0, 5}, 3)), (std::vector<std::string>{"Trigger", "Head"}));
    // The sphere ends at z = 7.4, just short of the head's near side at 7.5.
    EXPECT_EQ(names(s.physics->OverlapSphere({0, 0, 5}, 2.4f, LayerMask::Of({10}))), std::vector<std::string>{});
    // About (3, 3, 12) the nearest point of the wall is its edge at (2, 2, 12), sqrt(2) away.
    EXPECT_EQ(names(s.physics->OverlapSphere({3, 3, 12}, std::sqrt(2.0f) + 1e-3f, LayerMask::All)),
              (std::vector<std::string>{"Wall"}));
    // One millimetre too short must find nothing. The sphere's bounding box still overlaps the
    // wall here, reaching down to about 1.59 in x and y, so a test by bounds alone would fail.
    EXPECT_TRUE(s.physics->OverlapSphere({3, 3, 12}, std::sqrt(2.0f) - 1e-3f, LayerMask::All).empty());
}

TEST(Physics, FreeFunctionsUseTheCurrentWorld) {
    PhysicsScene s(kRange);
    RaycastHit hit;
    // No world is passed, so this relies on the scene above having made its PhysicsWorld the
    // current one. Meeting the head first shows that the defaults skip both the trigger and the
    // glass.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Head");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 8}, 0.1f).size(), 1u);
    // The two are the head and the wall.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
}

// One row of the closest-point table. Both points are in world space, and a point inside the shape
// is its own answer.
struct NearestCase {
    const char* json;
    Vec3 point;
    Vec3 expected;
};

class ClosestPointTable : public ::testing::TestWithParam<NearestCase> {};

TEST_P(ClosestPointTable, ExactForEveryShape) {
    const NearestCase& c = GetParam();
    PhysicsScene s(std::string(R"({"objects": [{"name": "Target", )") + c.json + "}]}");
    ASSERT_TRUE(s.loaded);
    Collider& collider = *s.Get<Collider>("Target");
    // The member and the free function are held to the same answer.
    EXPECT_TRUE(VecNear(collider.ClosestPoint(c.point), c.expected, 1e-4f));
    EXPECT_TRUE(VecNear(Physics::ClosestPoint(collider, c.point), c.expected, 1e-4f));
}

// Scaled, the box spans 0 to 2 in x and -1 to 1 in y and z.
constexpr const char* kBox = R"("position": [1, 0, 0], "scale": [2, 1, 1], "components": [{"type": "BoxCollider", "size": [1, 2, 2]}])";
constexpr const char* kTurnedBox = R"("rotation": [0, 90, 0], "components": [{"type": "BoxCollider", "size": [4, 2, 2]}])";
// The centre offset adds to the position, giving a centre at y = 3; the largest scale axis gives a
// radius of 0.5 * 3 = 1.5.
constexpr const char* kSphere = R"("position": [0, 2, 0], "scale": [3, 1, 1], "components": [{"type": "SphereCollider", "radius": 0.5, "center": [0, 1, 0]}])";
// Lies along z: the inner segment runs from -1 to 1, and the caps bring the ends to -1.5 and 1.5.
constexpr const char* kCapsule = R"("components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 2}])";
// Radius by the larger of x and z scale (2), height by the y scale: 6 m long, caps of 1 m.
constexpr const char* kScaledCapsule = R"("scale": [2, 3, 1], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}])";

// Rows off a round part use 3-4-5 triangles. From the sphere's centre (0, 3, 0) to (4, 6, 0) is
// (4, 3), 5 long, so 1.5 m along it lies (1.2, 0.9), giving (1.2, 3.9, 0). The capsule's cap about
// z = 1 works likewise: (3, 4) shortened to 0.5 is (0.3, 0.4).
INSTANTIATE_TEST_SUITE_P(Shapes, ClosestPointTable, ::testing::Values(
    NearestCase{kBox, {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}},   // inside
    NearestCase{kBox, {5, 0, 0}, {2, 0, 0}},                     // off a face (box is 2 wide in x)
    NearestCase{kBox, {5, 3, -4}, {2, 1, -1}},                   // off a corner
    NearestCase{kTurnedBox, {0, 0, 5}, {0, 0, 2}},               // turned: its long side lies along z
    NearestCase{kTurnedBox, {3, 0, 0}, {1, 0, 0}},
    NearestCase{kSphere, {0, 3, 0}, {0, 3, 0}},                  // radius 1.5 about (0, 3, 0)
    NearestCase{kSphere, {0, 3, 5}, {0, 3, 1.5f}},
    NearestCase{kSphere, {4, 6, 0}, {1.2f, 3.9f, 0}},
    NearestCase{kCapsule, {0, 0, 0.9f}, {0, 0, 0.9f}},           // inside a cap
    NearestCase{kCapsule, {2, 0, 0.5f}, {0.5f, 0, 0.5f}},        // off the side
    NearestCase{kCapsule, {0, 0, 4}, {0, 0, 1.5f}},              // off the end
    NearestCase{kCapsule, {3, 0, 5}, {0.3f, 0, 1.0f + 0.4f}},    // toward a cap, off its axis
    NearestCase{kScaledCapsule, {0, 10, 0}, {0, 3, 0}},
    NearestCase{kScaledCapsule, {5, 1, 0}, {1, 1, 0}}));

}  // namespace
}  // namespace parapet::test
