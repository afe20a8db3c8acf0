#include <gtest/gtest.h>

#include "RenderTestSupport.h"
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
    for (auto& p : trail->Points()) EXPECT_LE(now - p.time, 0.3 + 1e-9);
    EXPECT_TRUE(test::Near3(trail->Polyline().back(), w.Find("Bullet")->transform.Position()));
}

TEST_F(Trails, TheTrailAgesOutWhenTheObjectStopsOrStopsEmitting) {
    w.RunFor(0.5);
    mover->velocity = Vec3(0);
    w.RunFor(0.4);
    EXPECT_LT(trail->Length(), 0.01f);

    mover->velocity = {10, 0, 0};
    trail->emitting = false;
    w.RunFor(0.5);
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(Trails, APooledBulletStartsWithoutAStreak) {
    w.RunFor(0.2);
    ASSERT_GT(trail->Length(), 1.0f);
    w.Find("Bullet")->SetActive(false);
    w.Find("Bullet")->transform.SetPosition({-50, 0, 0});
    w.Find("Bullet")->SetActive(true);
    w.Step(1);
    EXPECT_LT(trail->Length(), 0.5f);
}

TEST(LineRenderer, PointsInLocalOrWorldSpace) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Arc", "position": [0, 0, 5], "rotation": [0, 90, 0],
        "components": [{"type": "LineRenderer", "useWorldSpace": false, "positions": [[0, 0, 0], [0, 0, 2]]}]}]})"));
    auto* line = w.Get<LineRenderer>("Arc");
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_TRUE(test::Near3(line->WorldPoint(1), {2, 0, 5}));
    line->useWorldSpace = true;
    EXPECT_TRUE(test::Near3(line->WorldPoint(1), {0, 0, 2}));
    line->SetPositionCount(4);
    line->SetPosition(3, {1, 1, 1});
    line->SetPosition(9, {5, 5, 5});  // out of range: ignored
    EXPECT_EQ(line->PositionCount(), 4);
    EXPECT_EQ(line->GetPosition(3), Vec3(1, 1, 1));
    EXPECT_EQ(line->GetPosition(2), Vec3(0));
}

}  // namespace
}  // namespace parapet
