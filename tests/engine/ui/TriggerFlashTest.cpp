#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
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

}  // namespace
}  // namespace parapet
