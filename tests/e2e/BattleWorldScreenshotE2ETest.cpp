#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BattleScript.h"
#include "e2e/Picture.h"

// Screenshots of the first battle in the fire view, one per gun (kept with the run's output).
namespace parapet::test {
namespace {

/// The lower part of the view, where the first-person gun hangs, left of the HUD's reload column.
constexpr Region kGunArea{320, 430, 1090, 720};

/// Steps out of cover with the fire control and holds the screen, the aim on the ground in front
/// of the soldiers, so that the rifles hold their fire and the machine gun fires on.
std::vector<std::string> FireViewScript(const RunFolder& f) {
    std::vector<json> script;
    HoldFire(script, 1.0, 3.0);
    KeepAiming(script, "Ground", 1.1, 3.0);
    WriteScript(f.path() / "script.jsonl", script);
    return {"--level", "1", "--script", (f.path() / "script.jsonl").string(), "--trace", (f.path() / "trace.jsonl").string()};
}

struct GunLook {
    long dark = 0;   ///< near-black metal
    long olive = 0;  ///< the machine gun's ammunition box
    long flame = 0;  ///< bright yellow of a muzzle flash
};

GunLook Measure(const Picture& p) {
    GunLook look;
    look.dark = p.CountNear(kGunArea, 18, 18, 20, 18);
    look.olive = p.CountNear(kGunArea, 70, 84, 42, 22);
    for (int y = kGunArea.y0 - 200; y < kGunArea.y1; ++y)
        for (int x = kGunArea.x0; x < kGunArea.x1; ++x) {
            const unsigned char* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            // Yellow, not the white of the crosshair and the HUD's labels.
            if (c[0] >= 250 && c[1] >= 215 && c[2] < 200) ++look.flame;
        }
    return look;
}

// The stored gun decides the first-person gun: the black carbine hangs at the lower right and
// holds its fire off target; the mounted machine gun sits in the middle with its olive ammunition
// box and its flame burns while the screen is held.
TEST(BattleWorldScreenshotE2E, TheFirstPersonGunIsTheStoredGun) {
    GunLook looks[2];
    const int guns[2] = {0, 5};
    for (int i = 0; i < 2; ++i) {
        RunFolder f("gun" + std::to_string(guns[i]));
        SeedStore(f, {{"GunType", guns[i]}});
        Picture p;
        GameRun run = Shoot(f, "battle-gun" + std::to_string(guns[i]), 150, p, FireViewScript(f));
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        looks[i] = Measure(p);
    }
    EXPECT_GT(looks[0].dark, 20000) << "the carbine's black body";
    EXPECT_LT(looks[0].olive, 1000);
    EXPECT_LT(looks[0].flame, 50) << "the carbine fired at the ground";
    EXPECT_GT(looks[1].olive, 5000) << "the machine gun's ammunition box";
    EXPECT_LT(looks[1].dark, looks[0].dark / 3) << "the carbine is still shown";
    EXPECT_GT(looks[1].flame, 40) << "the machine gun's flame";
}

// In cover the player sees his own soldier crouched behind the sandbags, not the first-person gun:
// the rifles come up with the arms in the fire view only.
TEST(BattleWorldScreenshotE2E, InCoverTheFirstPersonRifleIsPutAway) {
    RunFolder f("cover-gun");
    Picture p;
    GameRun run = Shoot(f, "battle-cover", 150, p, {"--level", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // The soldier's dark helmet, under the fire hint's shade, is all that is near black; the carbine
    // alone is four times as much.
    EXPECT_LT(Measure(p).dark, 8000) << "the carbine hangs in the cover view";
}

}  // namespace
}  // namespace parapet::test
