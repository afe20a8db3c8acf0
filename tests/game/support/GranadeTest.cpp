/*
 * Tests a grenade from aim to blast. Trajectory computes the predicted arc from the hand's pose
 * and puts it into a LineRenderer, and a Granade thrown from the same pose under PhysicsWorld must
 * come down where that arc ends. The blast tests then drop grenades among differently set up
 * enemies and check damage, effect, sound, vibration, camera shake and removal. Components need a
 * step before their results can be read, so the tests step the world after loading a scene.
 */
#include "game/support/Granade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/io/Document.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/CameraController.h"
#include "game/enemies/Health.h"
#include "game/support/CameraShake.h"
#include "game/support/GranadePoint.h"
#include "game/support/Trajectory.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// The fall from 1.5 m takes sqrt(2 * 1.5 / 9.81) = 0.553 s, and 0.553 s at 15 m/s covers 8.295 m.
constexpr float kLevelRange = 8.30f;  // a level throw at 15 m/s from 1.5 m

// A small grenade: the landing is judged by its centre, so its radius is kept tiny.
constexpr const char* kGrenadeTemplate = R"({"root": {"name": "Grenade", "children": [{"id": "model", "name": "Model"}],
    "components": [
        {"type": "Rigidbody", "mass": 0.4},
        {"type": "SphereCollider", "radius": 0.03},
        {"type": "Granade", "granadeRenderer": "#model"}
    ]}})";

TEST(TrajectoryArc, LevelThrowIsAFallingHalfParabolaEndingOnTheGround) {
    // The arguments are speed, elevation in degrees, gravity, height of the hand above the ground,
    // and number of segments. Ten segments need eleven points, as both ends are included.
    const auto points = Trajectory::ArcPoints(15, 0, 9.81f, 1.5f, 10);
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points.front(), Vec3(0));
    // In the arc's own frame the ground lies at minus the hand's height.
    EXPECT_NEAR(points.back().z, kLevelRange, 0.005f);
    EXPECT_NEAR(points.back().y, -1.5f, 1e-3f);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, 0.0f);
        EXPECT_LT(points[i].y, points[i - 1].y);
        // The points are spaced evenly in distance along the ground, about 0.83 m apart, while the
        // drop between them grows.
        EXPECT_NEAR(points[i].z - points[i - 1].z, kLevelRange / 10, 1e-3f);
    }
}

// Without a usable arc the result is still a non-empty list of finite points. Zero or negative
// segments give the single starting point. A hand 1 m under the ground aiming down has no landing
// ahead, as both solutions for the time, (-7.5 ± 6.05) / 9.81 s, are negative; it keeps its 4 + 1
// points, all at the hand.
TEST(TrajectoryArc, DegenerateArcsStayAtTheHand) {
    struct Case {
        const char* what;
        float elevation, height;
        int resolution;
        size_t count;
    };
    const Case cases[] = {
        {"no segments", 30, 1.5f, 0, 1},
        {"negative segments", 30, 1.5f, -3, 1},
        {"below the ground aiming down", -30, -1.0f, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto points = Trajectory::ArcPoints(15, c.elevation, 9.81f, c.height, c.resolution);
        ASSERT_EQ(points.size(), c.count);
        for (const Vec3& p : points) {
            // Checked apart from the equality below so that a NaN from the range formula is
            // reported as such.
            EXPECT_TRUE(std::isfinite(p.y));
            EXPECT_EQ(p, Vec3(0));
        }
    }
}

class TrajectoryFixture : public ::testing::Test {
protected:
    // Loads a hand and an arc that follows it, then runs one frame so that the arc has been drawn
    // before a test reads it. ASSERT_TRUE leaves this function alone on failure, so arc and line
    // stay null in that case.
    void Build(Vec3 handPosition, Vec3 handEuler, int resolution) {
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
        const std::string doc = R"({"objects": [
            {"id": "hand", "name": "Hand", "position": [)" + Join(handPosition) + R"(], "rotation": [)" +
                                Join(handEuler) + R"(]},
            {"name": "Arc", "rotation": [0, 0, 0], "components": [
                {"type": "LineRenderer"},
                {"type": "Trajectory", "resolution": )" + std::to_string(resolution) + R"(, "gunpoint": "#hand"}]}
        ]})";
        ASSERT_TRUE(w.Load(doc));
        w.Step(1);
        arc = w.Get<Trajectory>("Arc");
        line = w.Get<LineRenderer>("Arc");
    }
    static std::string Join(Vec3 v) {
        return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
    }
    // The line stores its points in the arc object's own frame, so the last one is converted to
    // world space before it is compared with scene positions.
    Vec3 PredictedLanding() const { return line->WorldPoint(line->PositionCount() - 1); }

    test::TestWorld w;
    Trajectory* arc = nullptr;
    LineRenderer* line = nullptr;
};

TEST_F(TrajectoryFixture, ArcFollowsTheHandsYawAndLandsAtTheRange) {
    Build({2, 1.5f, 3}, {0, 90, 0}, 10);
    ASSERT_NE(arc, nullptr);
    EXPECT_FLOAT_EQ(arc->velocity, 15.0f);  // the default grenade speed without a battle controller
    EXPECT_NEAR(arc->g, 9.81f, 1e-4f);
    EXPECT_EQ(line->PositionCount(), 11);
    EXPECT_FALSE(line->useWorldSpace);
    // The arc object itself is turned to the hand's yaw, which lets the points stay in the plane x
    // = 0 of its frame.
    EXPECT_NEAR(arc->transform().EulerAngles().y, 90, 1e-3f);
    // Yaw 90 throws along +x.
    const Vec3 landing = PredictedLanding();
    EXPECT_NEAR(landing.x, 2 + kLevelRange, 0.01f);
    EXPECT_NEAR(landing.y, 0, 1e-3f);
    EXPECT_NEAR(landing.z, 3, 1e-3f);
}

// Negative pitch raises the hand. With 30 degrees the vertical speed is 7.5 m/s and the flight
// lasts (7.5 + 9.26) / 9.81 = 1.71 s, which at 12.99 m/s along the ground gives about 22.2 m,
// above the 20 m asked for below.
TEST_F(TrajectoryFixture, RaisedHandReadsAsElevation) {
    Build({0, 1.5f, 0}, {-30, 0, 0}, 20);
    // Euler angles may come back a full turn off. Adding 720 before fmod brings 30 and -330 alike
    // to 30.
    EXPECT_NEAR(std::fmod(arc->angle + 720.0f, 360.0f), 30.0f, 1e-3f);
    EXPECT_NEAR(std::sin(arc->rads), 0.5f, 1e-4f);
    // A raised hand throws farther than a level one; the arc first climbs.
    EXPECT_GT(PredictedLanding().z, 20.0f);
    EXPECT_GT(line->GetPosition(1).y, 0.0f);
}

TEST_F(TrajectoryFixture, ResolutionZeroDrawsOnePointAtTheHand) {
    // Pitch and yaw are set so that an arc object left unplaced, or a point pushed out along the
    // aim, would show up in the distance below.
    Build({1, 2, 3}, {-20, 45, 0}, 0);
    ASSERT_EQ(line->PositionCount(), 1);
    const Vec3 p = line->WorldPoint(0);
    EXPECT_NEAR(glm::distance(p, Vec3(1, 2, 3)), 0, 1e-4f);
}

// The grenade the camera throws flies under physics where the arc says it will.
class GrenadeThrowFixture : public ::testing::TestWithParam<Vec3> {};

TEST_P(GrenadeThrowFixture, ThrownGrenadeLandsWhereTheArcPredicts) {
    test::TestPlatform platform;
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<PhysicsWorld>());
    w.AddTemplate("templates/Grenade", kGrenadeTemplate);
    const Vec3 hand = GetParam();
    // The ground box is 1 m thick and centred at y = -0.5, so its top is at y = 0, the level at
    // which the arc ends.
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
        {"id": "hand", "name": "Hand", "position": [0, 1.5, 0], "rotation": [)" +
                       std::to_string(hand.x) + ", " + std::to_string(hand.y) + R"(, 0]},
        {"name": "Arc", "components": [{"type": "LineRenderer"}, {"type": "Trajectory", "resolution": 30, "gunpoint": "#hand"}]}
    ]})"));
    w.Step(1);
    auto* line = w.Get<LineRenderer>("Arc");
    // Read before the throw, so the prediction cannot be influenced by the flight.
    const Vec3 predicted = line->WorldPoint(line->PositionCount() - 1);

    SceneObject* handObject = w.Find("Hand");
    SceneObject* g = Instantiate(TemplateRef{"templates/Grenade"}, handObject->transform.Position(),
                                 handObject->transform.Rotation());
    ASSERT_NE(g, nullptr);
    auto* grenade = g->GetComponent<Granade>();
    // The same speed as the arc's default of 15; with any other value the two paths would part.
    grenade->InitGranade(15);
    // Stops at the frame of the blast, so the position read below is the landing point. The limit
    // of 600 frames, 10 s, keeps a grenade that never goes off from hanging the test.
    for (int i = 0; i < 600 && !grenade->Exploded(); ++i) w.Step(1);
    ASSERT_TRUE(grenade->Exploded());
    const Vec3 landed = g->transform.Position();
    // Within what the physics steps account for: contact is found at a step, and one 1/50 s step
    // at 15 m/s covers 0.3 m.
    EXPECT_NEAR(landed.x, predicted.x, 0.4f);
    EXPECT_NEAR(landed.z, predicted.z, 0.4f);
    EXPECT_LT(landed.y, 0.1f);
}

// Level, raised by 30 degrees, lowered by 20, and raised by 10 facing backwards, so both signs of
// pitch and of yaw are covered.
INSTANTIATE_TEST_SUITE_P(Throws, GrenadeThrowFixture,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(-30, 40, 0), Vec3(20, -70, 0), Vec3(-10, 180, 0)));

// Compares the flight with the computed range directly, without a Trajectory, so an error shared
// by arc and throw would still be noticed. The identity rotation throws along +z, hence x stays
// near 0.
TEST(GrenadeThrow, LevelThrowAtTheDefaultSpeedLandsAboutEightPointThreeMetresOut) {
    test::TestPlatform platform;
    test::TestWorld w;
    w.world().AddSystem(std::make_unique<PhysicsWorld>());
    w.AddTemplate("templates/Grenade", kGrenadeTemplate);
    ASSERT_TRUE(w.Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]}
    ]})"));
    SceneObject* g = Instantiate(TemplateRef{"templates/Grenade"}, Vec3(0, 1.5f, 0), Quat(1, 0, 0, 0));
    auto* grenade = g->GetComponent<Granade>();
    grenade->InitGranade(15);
    for (int i = 0; i < 300 && !grenade->Exploded(); ++i) w.Step(1);
    ASSERT_TRUE(grenade->Exploded());
    EXPECT_NEAR(g->transform.Position().z, kLevelRange, 0.4f);
    EXPECT_NEAR(g->transform.Position().x, 0, 1e-3f);
}

// Enemies around a grenade that drops onto the ground at the origin, radius 5.
class GrenadeBlastFixture : public ::testing::Test {
protected:
    GrenadeBlastFixture() {
        auto backend = std::make_unique<NullAudioBackend>();
        // The raw pointer is taken before the move, because the audio system owns the backend
        // afterwards.
        sound = backend.get();
        w.world().AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
        w.world().AddSystem(std::make_unique<PhysicsWorld>());
        w.AddTemplate("templates/Grenade", kGrenadeTemplate);
        w.AddTemplate("templates/BlastVFX", R"({"root": {"name": "BlastVFX"}})");
        // Distances decide who is hit within radius 5. AtTheEdge has its centre at 5.2 m but its
        // surface at 5.2 - 0.3 = 4.9 m, so it counts. Outside begins at 6 - 0.3 = 5.7 m. Untagged
        // has health but no "Enemy" tag, and NoHealth has the tag but nothing to damage.
        EXPECT_TRUE(w.Load(R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
            {"name": "Near", "tag": "Enemy", "position": [3, 1, 0],
             "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}, {"type": "Health", "totalHealth": 5000}]},
            {"name": "TwoColliders", "tag": "Enemy", "position": [0, 1, -2], "components": [
                {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
                {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "center": [0, 0.8, 0]},
                {"type": "Health", "totalHealth": 5000}]},
            {"name": "AtTheEdge", "tag": "Enemy", "position": [0, 0.05, 5.2],
             "components": [{"type": "SphereCollider", "radius": 0.3}, {"type": "Health", "totalHealth": 5000}]},
            {"name": "Outside", "tag": "Enemy", "position": [-6, 1, 0],
             "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}, {"type": "Health", "totalHealth": 5000}]},
            {"name": "Untagged", "position": [1, 1, 1],
             "components": [{"type": "BoxCollider"}, {"type": "Health", "totalHealth": 5000}]},
            {"name": "NoHealth", "tag": "Enemy", "position": [-1, 1, 1], "components": [{"type": "BoxCollider"}]},
            {"name": "Cover", "tag": "NonHit", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 2]}]},
            {"name": "Sound", "components": [{"type": "AudioManager"}]},
            {"name": "Cam", "active": false, "components": [{"type": "CameraController", "coverParent": "#coverParent"}]},
            {"id": "coverParent", "name": "CoverParent", "position": [0, 1.6, -3], "components": [{"type": "CameraShake"}]}
        ]})"));
        // The camera controller sits on an inactive object: only its shake request is used.
        CameraController::instance = w.Get<CameraController>("Cam");
        w.Step(1);
    }
    // The static pointer refers to a component inside w, which is destroyed right after this body;
    // left set, it would dangle into the next test.
    ~GrenadeBlastFixture() override { CameraController::instance = nullptr; }
    // Gives the damage taken so far, or -1 for an object without Health, so that a missing
    // component cannot pass for an undamaged one.
    int Lost(const char* name) {
        auto* h = w.Get<Health>(name);
        return h ? h->totalHealth - h->currHealth : -1;
    }

    test::TestPlatform platform;
    test::TestWorld w;
    // Not owned: it points into the audio system held by w.
    NullAudioBackend* sound = nullptr;
};

TEST_F(GrenadeBlastFixture, BlastHitsEachEnemyHealthInTheRadiusOnce) {
    // InitGranade is not called, so the grenade simply falls 0.3 m to the ground beside the
    // enemies.
    SceneObject* g = Instantiate(TemplateRef{"templates/Grenade"}, Vec3(0, 0.3f, 0), Quat(1, 0, 0, 0));
    auto* grenade = g->GetComponent<Granade>();
    grenade->granadeVFX = TemplateRef{"templates/BlastVFX"};
    for (int i = 0; i < 120 && !grenade->Exploded(); ++i) w.Step(1);
    ASSERT_TRUE(grenade->Exploded());

    struct Expect {
        const char* name;
        int lost;
    };
    // TwoColliders loses 1000 and not 2000: the blast finds both of its colliders, but they lead
    // to one Health, which is charged once.
    const Expect expects[] = {{"Near", 1000}, {"TwoColliders", 1000}, {"AtTheEdge", 1000}, {"Outside", 0}, {"Untagged", 0}};
    for (const Expect& e : expects) EXPECT_EQ(Lost(e.name), e.lost) << e.name;

    // Stopped where it hit, hidden, its collider off, the effect left behind, the device shaken.
    ASSERT_TRUE(grenade->rigid);
    EXPECT_TRUE(grenade->rigid->isKinematic);
    EXPECT_FALSE(g->FindChild("Model")->ActiveSelf());
    EXPECT_FALSE(g->GetComponent<Collider>()->Enabled());
    SceneObject* vfx = w.world().Find("BlastVFX");
    ASSERT_NE(vfx, nullptr);
    EXPECT_NEAR(glm::distance(vfx->transform.Position(), g->transform.Position()), 0, 1e-4f);
    const auto& vibrations = platform.outside().vibration.Records();
    ASSERT_FALSE(vibrations.empty());
    EXPECT_EQ(vibrations.back().ms, 500);
    ASSERT_FALSE(sound->Played().empty());
    EXPECT_EQ(sound->Played().back().name, "Blast");
    // The shake arrives by way of the CameraController instance, whose coverParent is this object.
    auto* shake = w.Get<CameraShake>("CoverParent");
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_FLOAT_EQ(shake->RunningStrength(), 2.5f);
    EXPECT_FLOAT_EQ(shake->duration, 1.0f);

    // It goes off once however long it lies there, and is gone 2 s after the blast.
    const Ref<SceneObject> ref(g);
    w.RunFor(1.9);
    ASSERT_TRUE(ref);
    // A second blast while the hidden grenade lies there would bring the loss to 2000.
    EXPECT_EQ(Lost("Near"), 1000);
    // 1.9 + 0.2 = 2.1 s after the blast, past the 2 s delay; g must not be used from here on.
    w.RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(GrenadeBlastFixture, NonHitSurfaceLetsTheGrenadeBounceOn) {
    // Dropped onto the "NonHit" cover: it bounces off it and only the ground sets it off.
    SceneObject* g = Instantiate(TemplateRef{"templates/Grenade"}, Vec3(0, 2.5f, 0), Quat(1, 0, 0, 0));
    auto* grenade = g->GetComponent<Granade>();
    // No step has run since the grenade was created, so the test fills this reference itself
    // before setting the velocity.
    grenade->rigid = g->GetComponent<Rigidbody>();
    // The cover's top is at y = 2.1 and its edge at x = 1. The grenade falls 0.37 m in about 0.27
    // s and moves 0.82 m sideways meanwhile, so it touches the cover before it can slip past.
    grenade->rigid->velocity = Vec3(3, 0, 0);
    for (int i = 0; i < 180 && !grenade->Exploded(); ++i) w.Step(1);
    ASSERT_TRUE(grenade->Exploded());
    // A blast on the cover would leave it above y = 2; here it has to be near the ground and
    // beyond the cover's edge.
    EXPECT_LT(g->transform.Position().y, 0.2f);
    EXPECT_GT(g->transform.Position().x, 1.0f);
}

}  // namespace
}  // namespace parapet
