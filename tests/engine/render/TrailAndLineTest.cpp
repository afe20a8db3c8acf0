/*
 * Steps a moving object through game time and checks how long its trail gets, how it ages out, how
 * it restarts after deactivation and which triangles are built from it. The trail tests share a
 * fixture that loads one object with a TrailRenderer and adds a Mover, so a test sets a velocity,
 * steps the world and reads the points. The line test has its own world and checks how stored
 * positions map to world space.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/EffectTessellator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace parapet {
namespace {

/// Moves its object at a fixed velocity in game time.
class Mover : public Behaviour {
public:
    Vec3 velocity{0};
    void OnFrame() override { transform().Translate(velocity * world().clock.deltaTime, Space::World); }
};

class Trails : public test::RenderWorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Bullet", "components": [
            {"type": "TrailRenderer", "time": 0.3, "minVertexDistance": 0.1}]}]})"));
        trail = w.Get<TrailRenderer>("Bullet");
        mover = w.Find("Bullet")->AddComponent<Mover>();
        mover->velocity = {10, 0, 0};
    }
    TrailRenderer* trail = nullptr;
    Mover* mover = nullptr;
};

TEST_F(Trails, LengthIsSpeedTimesTrailTime) {
    w.RunFor(1.0);
    // 10 m/s for 0.3 s, give or take one frame's step at either end.
    EXPECT_NEAR(trail->Length(), 3.0f, 0.2f);
    double now = w.world().clock.time;
    // Points are aged by game clock, and the 1e-9 only absorbs rounding.
    for (auto& p : trail->Points()) EXPECT_LE(now - p.time, 0.3 + 1e-9);
    EXPECT_TRUE(test::Near3(trail->Polyline().back(), w.Find("Bullet")->transform.Position()));
}

TEST_F(Trails, TheTrailAgesOutWhenTheObjectStopsOrStopsEmitting) {
    w.RunFor(0.5);
    mover->velocity = Vec3(0);
    // Longer than the 0.3 s trail time, so points laid while moving have expired.
    w.RunFor(0.4);
    EXPECT_LT(trail->Length(), 0.01f);

    mover->velocity = {10, 0, 0};
    // The object moves again, so only the emitting flag can keep new points from appearing.
    trail->emitting = false;
    w.RunFor(0.5);
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(Trails, APooledBulletStartsWithoutAStreak) {
    w.RunFor(0.2);
    // At 10 m/s, 0.2 s lays about 2 units. This makes sure there is a streak to lose before the
    // object is switched off.
    ASSERT_GT(trail->Length(), 1.0f);
    w.Find("Bullet")->SetActive(false);
    w.Find("Bullet")->transform.SetPosition({-50, 0, 0});
    w.Find("Bullet")->SetActive(true);
    w.Step(1);
    // The object jumped from about x = 2 to x = -50, so points kept across the deactivation would
    // give a length above 50. The limit leaves room for one step of travel.
    EXPECT_LT(trail->Length(), 0.5f);
}

TEST_F(Trails, ATrailIsTwoTrianglesPerSegmentFacingTheCamera) {
    SceneObject* cam = w.world().CreateObject("Cam");
    cam->transform.SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    w.RunFor(0.2);
    std::vector<Vec3> points = trail->Polyline();
    ASSERT_GE(points.size(), 3u);
    EffectTessellator effects;
    effects.Build(*render, *camera);
    EXPECT_EQ(effects.Strips(), 1);
    // Six vertices per segment: 3 points make 2 segments and so 12 vertices. The world is not
    // stepped between Polyline and Build, so both see the same points.
    ASSERT_EQ(effects.Vertices().size(), (points.size() - 1) * 6);
    EXPECT_EQ(effects.BlendedEnd(), effects.Vertices().size()) << "strips blend by alpha";
    // The trail runs along X and the camera looks along Z, so the strip spreads across Y.
    for (const EffectVertex& v : effects.Vertices()) EXPECT_NEAR(v.z, 0, 1e-4f);

    camera->cullingMask = 0;
    effects.Build(*render, *camera);
    EXPECT_TRUE(effects.Vertices().empty()) << "a camera that draws no layer sees no trail";
}

TEST(LineRenderer, PointsInLocalOrWorldSpace) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Arc", "position": [0, 0, 5], "rotation": [0, 90, 0],
        "components": [{"type": "LineRenderer", "useWorldSpace": false, "positions": [[0, 0, 0], [0, 0, 2]]}]}]})"));
    auto* line = w.Get<LineRenderer>("Arc");
    ASSERT_EQ(line->PositionCount(), 2);
    // Turning (0, 0, 2) by 90 degrees about Y gives (2, 0, 0), and adding the object's position
    // (0, 0, 5) gives (2, 0, 5).
    EXPECT_TRUE(test::Near3(line->WorldPoint(1), {2, 0, 5}));
    // Changing the flag does not convert the stored positions: the same (0, 0, 2) is now read as a
    // world point.
    line->useWorldSpace = true;
    EXPECT_TRUE(test::Near3(line->WorldPoint(1), {0, 0, 2}));
    line->SetPositionCount(4);
    line->SetPosition(3, {1, 1, 1});
    line->SetPosition(9, {5, 5, 5});  // out of range: ignored
    EXPECT_EQ(line->PositionCount(), 4);
    EXPECT_EQ(line->GetPosition(3), Vec3(1, 1, 1));
    // Index 2 was never set, so growing the line from 2 to 4 points must fill the new ones with
    // zero.
    EXPECT_EQ(line->GetPosition(2), Vec3(0));
}

}  // namespace
}  // namespace parapet
