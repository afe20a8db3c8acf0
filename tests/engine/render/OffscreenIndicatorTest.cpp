/*
 * Tests where the marker for a target goes: on the target while it is on screen, otherwise on a
 * padded screen edge with an arrow angle. The table checks the placement function alone with
 * screen-space points. The fixture then runs the same behaviour through a world with a main
 * camera, where placements are refreshed by stepping, and covers switching markers off and hiding
 * them through a layer object.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/OffscreenIndicator.h"

namespace parapet {
namespace {

TEST(PlaceIndicator, OnScreenPointsStayAndOthersGoToThePaddedEdge) {
    const Vec2 screen{1280, 720};
    struct Case {
        Vec3 point;
        bool onScreen;
        Vec2 position;
        float angle;
    };
    // A negative z means behind the camera, and an angle of -1 means the angle is not checked.
    // With padding 40 the reach from the centre (640, 360) is 600 by 320. The point (1920, 1080)
    // is offset by (1280, 720); the smaller scale, 320 / 720, applies to both axes and gives x 640
    // + 568.9 = 1208.9 at y 680.
    const Case cases[] = {
        {{700, 300, 10}, true, {700, 300}, -1},
        {{5000, 360, 10}, false, {1240, 360}, 90},   // far right
        {{640, -900, 10}, false, {640, 40}, 0},      // above
        {{-2000, 360, 10}, false, {40, 360}, 270},   // left
        {{1920, 1080, 10}, false, {1208.9f, 680}, -1},  // down-right: meets the bottom edge first
        // Behind the camera the projection is mirrored: a point shown at the right really lies to
        // the left, so its arrow goes to the left edge.
        {{1000, 360, -5}, false, {40, 360}, 270},
        {{640, 360, -5}, false, {640, 680}, 180},    // straight behind: point down
    };
    for (const Case& c : cases) {
        IndicatorPlacement p = PlaceIndicator(c.point, screen, 40);
        EXPECT_EQ(p.onScreen, c.onScreen) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(p.position.x, c.position.x, 0.5f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(p.position.y, c.position.y, 0.5f) << c.point.x << "," << c.point.y;
        if (c.angle >= 0) {
            EXPECT_NEAR(p.angle, c.angle, 0.01f) << c.point.x << "," << c.point.y;
        }
    }
}

class Indicators : public test::RenderWorldTest {
protected:
    void SetUp() override {
        // The expected positions below, such as 640 for the centre, depend on this size.
        Screen::width = 1280;
        Screen::height = 720;
        ASSERT_TRUE(w.Load(R"({"objects": [
            {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "Enemy", "position": [0, 0, 20], "components": [{"type": "OffscreenIndicator", "offset": [0, 0, 0]}]}
        ]})"));
        marker = w.Get<OffscreenIndicator>("Enemy");
    }
    OffscreenIndicator* marker = nullptr;
};

TEST_F(Indicators, TheMarkerFollowsItsEnemyAgainstTheMainCamera) {
    w.Step(1);
    ASSERT_TRUE(marker->HasPlacement());
    EXPECT_TRUE(marker->IsOnScreen());
    EXPECT_NEAR(marker->Placement().position.x, 640, 0.5f);

    w.Find("Enemy")->transform.SetPosition({60, 0, 20});  // far to the right
    w.Step(1);
    EXPECT_FALSE(marker->IsOnScreen());
    EXPECT_NEAR(marker->Placement().position.x, 1280 - marker->edgePadding, 0.5f);
    EXPECT_NEAR(marker->Placement().angle, 90, 1);

    w.Find("Enemy")->transform.SetPosition({-5, 0, -20});  // behind, a little to the left
    w.Step(1);
    EXPECT_FALSE(marker->IsOnScreen());
    EXPECT_LT(marker->Placement().position.x, 640);
}

TEST_F(Indicators, ASwitchedOffMarkerIsNoLongerPlaced) {
    w.Step(1);
    marker->SetEnabled(false);
    // The old placement must go at once, without a step. Moving the enemy and stepping then shows
    // that it is not placed again.
    EXPECT_FALSE(marker->HasPlacement());
    w.Find("Enemy")->transform.SetPosition({60, 0, 20});
    w.Step(1);
    EXPECT_FALSE(marker->HasPlacement());
    EXPECT_EQ(render->Indicators().Count(), 0u);
}

TEST_F(Indicators, TheLayerObjectGatesDrawing) {
    SceneObject* layer = w.world().CreateObject("OffScreenLayer");
    render->indicatorLayer = layer;
    EXPECT_TRUE(render->IndicatorsVisible());
    layer->SetActive(false);
    EXPECT_FALSE(render->IndicatorsVisible());
}

}  // namespace
}  // namespace parapet
