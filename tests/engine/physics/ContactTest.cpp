#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/math/MathTestUtil.h"
#include "PhysicsTestSupport.h"

namespace parapet::test {
namespace {

// A kinematic ball carried through a static trigger zone, one step at a time.
constexpr const char* kZoneAndMover = R"({"objects": [
    {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]},
    {"name": "Mover", "position": [-3, 0, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.25}],
     "children": [{"name": "Hand", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}]}]}
]})";

void Carry(PhysicsScene& s, SceneObject& mover, float fromX, float toX, float step) {
    for (float x = fromX; x <= toX + 1e-4f; x += step) {
        mover.transform.SetPosition({x, 0, 0});
        s.Steps(1);
    }
}

TEST(Contacts, TriggerEntersOncePerPairAndExitsWhenApart) {
    PhysicsScene s(kZoneAndMover);
    ASSERT_TRUE(s.loaded);
    std::vector<std::string> log;
    SceneObject& mover = *s.Find("Mover");
    s.Find("Zone")->AddComponent<ContactLog>(&log);
    mover.AddComponent<ContactLog>(&log);
    s.Find("Mover/Hand")->AddComponent<ContactLog>(&log);

    Carry(s, mover, -3, 0, 0.25f);
    // Two pairs: the zone with the mover's ball and with the hand. The hand's pair is also told
    // to the mover, which carries the body.
    EXPECT_EQ(Count(log, "Zone enter Mover"), 1);
    EXPECT_EQ(Count(log, "Zone enter Hand"), 1);
    EXPECT_EQ(Count(log, "Mover enter Zone"), 2);
    EXPECT_EQ(Count(log, "Hand enter Zone"), 1);
    EXPECT_EQ(Count(log, "Zone exit Mover"), 0);

    Carry(s, mover, 0.25f, 3, 0.25f);
    EXPECT_EQ(Count(log, "Zone enter Mover"), 1);
    EXPECT_EQ(Count(log, "Zone exit Mover"), 1);
    EXPECT_EQ(Count(log, "Zone exit Hand"), 1);
    EXPECT_EQ(Count(log, "Hand exit Zone"), 1);

    // Back in: a new touch is a new enter.
    Carry(s, mover, 0, 0, 1);
    EXPECT_EQ(Count(log, "Zone enter Mover"), 2);
}

// Colliders and bodies switched off leave their physics behind for the next ones to reuse: what
// joins later must touch with its own size and pose, never the last owner's.
TEST(Contacts, CollidersSwitchedOffAndOnTouchWithTheirOwnShapes) {
    PhysicsScene s(R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]},
        {"name": "Small", "position": [1.5, 0, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.2, "isTrigger": true}]},
        {"name": "Large", "active": false, "position": [1.5, 0, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 1.5, "isTrigger": true}]}
    ]})");
    ASSERT_TRUE(s.loaded);
    std::vector<std::string> log;
    s.Find("Zone")->AddComponent<ContactLog>(&log);
    SceneObject& small = *s.Find("Small");
    SceneObject& large = *s.Find("Large");
    s.Steps(2);
    EXPECT_TRUE(log.empty()) << "the small ball is 1 m clear of the zone";

    for (int round = 0; round < 2; ++round) {
        small.SetActive(false);
        large.SetActive(true);
        s.Steps(2);
        EXPECT_EQ(Count(log, "Zone enter Large"), round + 1) << "the large ball reaches the zone";
        large.SetActive(false);
        small.SetActive(true);
        s.Steps(2);
        EXPECT_EQ(Count(log, "Zone enter Small"), round) << "the small ball keeps its own size";
        // Moved into the zone, a reused body follows its new pose.
        small.transform.SetPosition({0.5f, 0, 0});
        s.Steps(2);
        EXPECT_EQ(Count(log, "Zone enter Small"), round + 1);
        small.transform.SetPosition({1.5f, 0, 0});
        s.Steps(2);
    }
}

// A pool's switched-off objects, prepared ahead, join with the shapes and collision objects made
// for them: a shot that switches one on makes none. A box must be found by its size too, whatever
// Bullet does with its margin, also when a ragdoll bone turns from a trigger into a solid; what
// was made for an object goes when the object does.
TEST(Contacts, PreparedObjectsJoinWithWhatWasMadeForThem) {
    const char* colliders[] = {
        R"({"type": "SphereCollider", "radius": 0.05, "isTrigger": true})",
        R"({"type": "BoxCollider", "size": [0.5, 1.86, 0.34], "isTrigger": true})",
        R"({"type": "CapsuleCollider", "radius": 0.2, "height": 1.1, "direction": 0, "isTrigger": true})",
    };
    for (const char* collider : colliders) {
        SCOPED_TRACE(collider);
        PhysicsScene s(std::string(R"({"objects": [{"name": "Pooled", "active": false, "scale": [1, 1.5, 1],
            "components": [{"type": "Rigidbody", "isKinematic": true}, )") + collider + "]}]}");
        ASSERT_TRUE(s.loaded);
        SceneObject& pooled = *s.Find("Pooled");
        s.physics->Prepare(pooled);
        s.physics->Prepare(pooled);
        EXPECT_EQ(s.physics->GetStats().spareShapes, 1) << "made once, however often prepared";
        EXPECT_EQ(s.physics->GetStats().spareObjects, 1);
        pooled.SetActive(true);
        s.Steps(1);
        EXPECT_EQ(s.physics->GetStats().spareShapes, 0) << "the prepared shape is the one taken";
        EXPECT_EQ(s.physics->GetStats().spareObjects, 0);
        pooled.GetComponent<Collider>()->isTrigger = false;
        s.Steps(1);
        EXPECT_EQ(s.physics->GetStats().spareShapes, 0) << "rebuilt as a solid with its own shape";
        pooled.SetActive(false);
        EXPECT_EQ(s.physics->GetStats().spareShapes, 1);
        // Gone with its object, so that the pools of level after level do not pile up.
        s.w.world().Destroy(&pooled);
        s.Steps(1);
        EXPECT_EQ(s.physics->GetStats().spareShapes, 0);
        EXPECT_EQ(s.physics->GetStats().spareObjects, 0);
    }
}

TEST(Contacts, StaticCollidersNeverTouchEachOther) {
    PhysicsScene s(R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Wall", "components": [{"type": "BoxCollider"}]}
    ]})");
    std::vector<std::string> log;
    s.Find("Zone")->AddComponent<ContactLog>(&log);
    s.Steps(3);
    EXPECT_TRUE(log.empty());
}

TEST(Contacts, CollisionEnterCarriesPointNormalAndRelativeVelocity) {
    PhysicsScene s(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Ball", "position": [1, 0.6, 2], "components": [
            {"type": "Rigidbody", "useGravity": false, "velocity": [0, -3, 0]}, {"type": "SphereCollider", "radius": 0.5}]}
    ]})");
    std::vector<std::string> log;
    auto* ballLog = s.Find("Ball")->AddComponent<ContactLog>(&log);
    auto* groundLog = s.Find("Ground")->AddComponent<ContactLog>(&log);
    s.Steps(10);
    ASSERT_EQ(ballLog->collisions.size(), 1u);
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    const Collision& ball = ballLog->collisions[0];
    EXPECT_TRUE(VecNear(ball.normal, {0, 1, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(ball.point, {1, 0, 2}, 0.02f));
    EXPECT_TRUE(VecNear(ball.relativeVelocity, {0, 3, 0}, 1e-3f));
    EXPECT_EQ(ball.rigidbody, nullptr);
    const Collision& ground = groundLog->collisions[0];
    EXPECT_TRUE(VecNear(ground.normal, {0, -1, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(ground.relativeVelocity, {0, -3, 0}, 1e-3f));
    EXPECT_EQ(ground.rigidbody, s.Get<Rigidbody>("Ball"));
    EXPECT_EQ(&ground.gameObject(), s.Find("Ball"));
}

/// Destroys whatever enters it, at once switching its collider off too.
class Shredder : public Behaviour {
public:
    int enters = 0;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        world().Destroy(&other.gameObject());
        other.SetEnabled(false);
    }
};

/// Switches its own collider off on contact; a behaviour after it must then hear nothing.
class SwitchOffSelf : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { gameObject().GetComponent<Collider>()->SetEnabled(false); }
};

constexpr const char* kBulletTemplate = R"({"name": "%s", "position": [%s], "components": [
    {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.1}]})";

std::string Bullet(const std::string& name, const std::string& position) {
    std::string json = kBulletTemplate;
    json.replace(json.find("%s"), 2, name);
    json.replace(json.find("%s"), 2, position);
    return json;
}

TEST(Contacts, DestroyingTheOtherObjectInsideOnTriggerEnter) {
    PhysicsScene s(R"({"objects": [
        {"name": "Shredder", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]},
        )" + Bullet("B1", "-0.5, 0, 0") + "," + Bullet("B2", "0.5, 0, 0") + "," + Bullet("B3", "0, 0.5, 0") + "]}");
    ASSERT_TRUE(s.loaded);
    auto* shredder = s.Find("Shredder")->AddComponent<Shredder>();
    std::vector<std::string> log;
    std::vector<Ref<SceneObject>> bullets;
    for (const char* name : {"B1", "B2", "B3"}) {
        bullets.emplace_back(s.Find(name));
        s.Find(name)->AddComponent<ContactLog>(&log);
    }
    s.Steps(1);
    EXPECT_EQ(shredder->enters, 3);
    // A bullet hears of the contact only if its side was told before the shredder's.
    EXPECT_LE(log.size(), 3u);
    s.w.Step();
    for (auto& b : bullets) EXPECT_FALSE(b);
    EXPECT_EQ(s.physics->GetStats().colliders, 1);
    EXPECT_EQ(s.physics->GetStats().touchingPairs, 0);
    // From inside the shredder (which a ray from within does not hit) through where B2 was.
    RaycastHit hit;
    EXPECT_FALSE(s.physics->Raycast({0.5f, 0, -1}, {0, 0, 1}, 3, LayerMask::All, hit, true));
}

TEST(Contacts, SwitchingAColliderOffInsideACallbackSilencesTheRestOfItsPairs) {
    PhysicsScene s(R"({"objects": [
        {"name": "ZoneA", "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "ZoneB", "components": [{"type": "SphereCollider", "isTrigger": true}]},
        )" + Bullet("Bullet", "0, 0, 0") + "]}");
    std::vector<std::string> log;
    s.Find("Bullet")->AddComponent<SwitchOffSelf>();
    s.Find("Bullet")->AddComponent<ContactLog>(&log);
    s.Find("ZoneA")->AddComponent<ContactLog>(&log);
    s.Find("ZoneB")->AddComponent<ContactLog>(&log);
    s.Steps(3);
    // Whichever pair goes first, the bullet switches itself off in its first callback: its
    // own log never hears, and at most the zone told before it does.
    EXPECT_EQ(Count(log, "Bullet enter ZoneA") + Count(log, "Bullet enter ZoneB"), 0);
    EXPECT_LE(Count(log, "ZoneA enter Bullet") + Count(log, "ZoneB enter Bullet"), 1);
    EXPECT_FALSE(s.Get<Collider>("Bullet")->Enabled());
}

TEST(Contacts, LayerMatrixAndIgnoredPairsKeepCollidersApart) {
    const char* scene = R"({"objects": [
        {"name": "Zone", "layer": 8, "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Probe", "layer": 9, "components": [
            {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"}]}
    ]})";
    {
        PhysicsScene s(scene);
        s.physics->SetLayerCollision(8, 9, false);
        std::vector<std::string> log;
        s.Find("Zone")->AddComponent<ContactLog>(&log);
        s.Steps(2);
        EXPECT_TRUE(log.empty());
        s.physics->SetLayerCollision(9, 8, true);
        s.Steps(2);
        EXPECT_EQ(Count(log, "Zone enter Probe"), 1);
    }
    {
        PhysicsScene s(scene);
        std::vector<std::string> log;
        s.Find("Zone")->AddComponent<ContactLog>(&log);
        s.physics->IgnoreCollision(*s.Get<Collider>("Zone"), *s.Get<Collider>("Probe"));
        EXPECT_TRUE(s.physics->IsCollisionIgnored(*s.Get<Collider>("Probe"), *s.Get<Collider>("Zone")));
        s.Steps(2);
        EXPECT_TRUE(log.empty());
    }
}

TEST(Contacts, DeactivatingAColliderEndsItsPairsWithoutAnExit) {
    PhysicsScene s(kZoneAndMover);
    std::vector<std::string> log;
    s.Find("Zone")->AddComponent<ContactLog>(&log);
    s.Find("Mover")->transform.SetPosition({0, 0, 0});
    s.Steps(1);
    EXPECT_EQ(Count(log, "Zone enter Mover"), 1);
    s.Find("Mover")->SetActive(false);
    s.Steps(1);
    EXPECT_EQ(Count(log, "Zone exit Mover"), 0);
    s.Find("Mover")->SetActive(true);
    s.Steps(1);
    EXPECT_EQ(Count(log, "Zone enter Mover"), 2);
}

}  // namespace
}  // namespace parapet::test
