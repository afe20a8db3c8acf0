#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// Each new trigger lights the image at the flash colour, which fades to clear over its seconds of
// real time, also while the game runs in slow motion; a trigger set again while it still shows
// starts the fade anew.
TEST(TriggerFlashTest, EachTriggerLightsTheImageAndItFadesInRealTime) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Hit", "components": [
        {"type": "Image", "color": [1, 0, 0, 0]}, {"type": "Animator"},
        {"type": "TriggerFlash", "trigger": "Hit", "color": [1, 0, 0, 0.5], "seconds": 0.5}]}]})"));
    auto* image = w.Get<Image>("Hit");
    auto* animator = w.Get<Animator>("Hit");
    w.Step(3);
    EXPECT_FLOAT_EQ(image->color.w, 0) << "nothing shows before the first trigger";

    w.world().clock.timeScale = 0.25f;
    animator->SetTrigger("Hit");
    w.Step();
    EXPECT_FLOAT_EQ(image->color.w, 0.5f);
    w.Step(15);  // a quarter second of real time, a sixteenth of game time
    EXPECT_NEAR(image->color.w, 0.25f, 0.02f) << "half the fade in a quarter second of real time";
    animator->SetTrigger("Hit");
    w.Step();
    EXPECT_FLOAT_EQ(image->color.w, 0.5f) << "a new trigger starts again";
    w.Step(36);
    EXPECT_FLOAT_EQ(image->color.w, 0);
    EXPECT_FLOAT_EQ(image->color.x, 1);
}

// The crosshair's bars follow the animator's flag: red while it is set, white otherwise.
TEST(BoolTintTest, TheImageTakesTheColourOfTheFlag) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"id": "cross", "name": "Cross", "components": [
        {"type": "Animator", "parameters": [{"name": "IsAim", "type": "bool", "value": false}]}], "children": [
        {"name": "Bar", "components": [{"type": "Image"}, {"type": "BoolTint", "animator": "#cross",
            "parameter": "IsAim", "onColor": [1, 0, 0, 1], "offColor": [1, 1, 1, 1]}]}]}]})"));
    auto* bar = w.Get<Image>("Cross/Bar");
    w.Step();
    EXPECT_EQ(bar->color, Color(1, 1, 1, 1));
    w.Get<Animator>("Cross")->SetBool("IsAim", true);
    w.Step();
    EXPECT_EQ(bar->color, Color(1, 0, 0, 1));
    w.Get<Animator>("Cross")->SetBool("IsAim", false);
    w.Step();
    EXPECT_EQ(bar->color, Color(1, 1, 1, 1));
}

// The off-screen arrows show while their layer object is active, and again everywhere once it is gone.
TEST(IndicatorLayerTest, TheArrowsFollowTheLayersActivation) {
    test::TestWorld w;
    if (!w.world().GetSystem<RenderSystem>()) w.world().AddSystem(std::make_unique<RenderSystem>());
    auto* render = w.world().GetSystem<RenderSystem>();
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "OffScreen", "components": [{"type": "IndicatorLayer"}]}]})"));
    w.Step();
    EXPECT_TRUE(render->IndicatorsVisible());
    w.Find("OffScreen")->SetActive(false);
    EXPECT_FALSE(render->IndicatorsVisible());
    w.Find("OffScreen")->SetActive(true);
    EXPECT_TRUE(render->IndicatorsVisible());
    w.world().Destroy(w.Find("OffScreen"));
    w.Step();
    EXPECT_TRUE(render->IndicatorsVisible());
}

}  // namespace
}  // namespace parapet
