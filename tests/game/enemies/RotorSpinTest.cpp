/*
 * Checks that a spinning part turns about its own local axis at its speed in degrees per second,
 * even under a rotated parent.
 */
#include "game/enemies/RotorSpin.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace parapet {
namespace {

TEST(RotorSpinTest, TurnsAboutItsOwnAxisAtItsSpeed) {
    test::TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Heli", "rotation": [0, 90, 0], "children": [
        {"name": "Rotor", "components": [{"type": "RotorSpin", "speed": 90}]},
        {"name": "Tail", "components": [{"type": "RotorSpin", "axis": [1, 0, 0], "speed": 90}]}]}]})"));
    w.RunFor(0.5);
    const Vec3 rotor = w.Find("Heli/Rotor")->transform.LocalEulerAngles();
    // 90 degrees per second for 0.5 s gives 45; the tolerance covers one frame of 1/60 s, which is
    // 1.5 degrees.
    EXPECT_NEAR(rotor.y, 45, 1.6f);
    EXPECT_NEAR(rotor.x, 0, 1e-3f);
    const Vec3 tail = w.Find("Heli/Tail")->transform.LocalEulerAngles();
    EXPECT_NEAR(tail.x, 45, 1.6f) << "a positive turn about +x pitches down";
    EXPECT_NEAR(tail.y, 0, 1e-3f);
}

}  // namespace
}  // namespace parapet
