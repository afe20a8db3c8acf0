/*
 * Plays the staged parts of a battle in small scenes: the enemy spawner with its keys, the test
 * harness that spawns soldiers, and the weapon crates. A test builds its scene, steps once so the
 * components can set themselves up, then injects keys or calls the hit methods directly and steps
 * on. Results are read from the objects these parts share, chiefly the game manager, the loader
 * and the camera. The hit overlays and the harness's positions vary by chance, so those checks use
 * ranges.
 */
#include "game/staged/EnemySpawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/Bullet.h"
#include "game/enemies/EnemyControll.h"
#include "game/staged/DropWeponController.h"

namespace parapet {
namespace {

using test::BattleFixture;

// The spawner with sub-wave 1 (and 2) from containers of inactive soldiers and cover set 1 from a
// container standing at (5, 0, 5) with its points as children; every soldier starts with "Home"
// as its cover point.
std::string SpawnerScene(int firstWave, int secondWave, int points) {
    // Writes soldiers named W1S0, W1S1 and so on. The comma goes in front of each one but the
    // first, because JSON allows none at the end.
    auto soldiers = [](int wave, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + R"({"name": "W)" + std::to_string(wave) + "S" + std::to_string(i) +
                 R"(", "active": false, "components": [{"type": "EnemyControll", "coverPos": "#home",
                     "patrolPos": ["#home"]}]})";
        return s;
    };
    std::string pointDocs;
    // Starts at 1 because the container itself is the first point: three points mean Set1 with the
    // children P1 and P2.
    for (int i = 1; i < points; ++i)
        pointDocs += std::string(i > 1 ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                     std::to_string(i) + ", 0, 0]}";
    // Only cover set 1 is handed to the spawner, so the soldiers of sub-wave 2 find no points to
    // take.
    return R"(
        {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1]}]},
        {"id": "home", "name": "Home", "position": [0, 0, 40]},
        {"id": "c1", "name": "Wave1", "children": [)" + soldiers(1, firstWave) + R"(]},
        {"id": "c2", "name": "Wave2", "children": [)" + soldiers(2, secondWave) + R"(]},
        {"id": "p1", "name": "Set1", "position": [5, 0, 5], "children": [)" + pointDocs + R"(]},
        {"name": "Spawner", "components": [{"type": "EnemySpawner", "wave1EnemyContainer": "#c1",
            "wave2EnemyContainer": "#c2", "wave1Enemy_pos_Container": "#p1", "waveDealy": 10}]})";
}

class SpawnerTest : public BattleFixture {
protected:
    // Looked up at each call, because the spawner does not exist until Build has loaded the scene.
    EnemySpawner* spawner() { return EnemySpawner::Instance; }
    // The key is down for exactly one frame. The release is injected without a step, so the game
    // sees it in the next frame the test runs.
    void Press(const char* key) {
        input->InjectKey(key, true);
        w.Step(1);
        input->InjectKey(key, false);
    }
    // Soldiers start inactive, so the number of active ones is the number released so far.
    int ActiveIn(const std::string& container) {
        int n = 0;
        for (SceneObject* s : w.Find(container)->Children()) n += s->ActiveSelf() ? 1 : 0;
        return n;
    }
    std::string CoverOf(const std::string& soldier) {
        SceneObject* cover = w.Get<EnemyControll>(soldier)->coverPos.Get();
        // A soldier without a cover point gives an empty name, so a comparison fails cleanly
        // instead of following a null pointer.
        return cover ? cover->name : "";
    }
};

struct SubWaveCase {
    const char* what;
    int soldiers, points;
    std::vector<std::string> covers;  ///< the cover point of each soldier once released, in list order
};

class SubWaveTest : public SpawnerTest, public ::testing::WithParamInterface<SubWaveCase> {};

TEST_P(SubWaveTest, ReleasesOneSoldierPerFrameOntoTheSetFromItsEnd) {
    const SubWaveCase c = GetParam();
    Build(SpawnerScene(c.soldiers, 0, c.points));
    // The spawner fills its list of points in this first frame; without it the list checked next
    // would not be there.
    w.Step(1);
    ASSERT_EQ(spawner()->wave1Target_pos_list.size(), static_cast<size_t>(c.points)) << "the container and its points";
    EXPECT_EQ(spawner()->wave1Target_pos_list.front()->name, "Set1") << "point 0 is the container itself";
    Press("Space");
    // Press has already run one frame, so the first soldier is out when the loop begins; with
    // three soldiers the counts read 1, 2, 3.
    for (int frame = 1; frame <= c.soldiers; ++frame) {
        EXPECT_EQ(ActiveIn("Wave1"), frame) << "one soldier a frame";
        w.Step(1);
    }
    // Points are handed out from the end of the list. With four soldiers and two points the first
    // takes P1, the second Set1, and the other two keep Home.
    for (int i = 0; i < c.soldiers; ++i) EXPECT_EQ(CoverOf("W1S" + std::to_string(i)), c.covers[static_cast<size_t>(i)]) << i;
    // The size follows the points and not the soldiers: four soldiers on two points still give 6.
    EXPECT_EQ(gm()->wave1EnemyArray.size(), static_cast<size_t>(3 * c.points));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubWaveTest,
    ::testing::Values(SubWaveCase{"AsManyPointsAsSoldiers", 3, 3, {"P2", "P1", "Set1"}},
                      SubWaveCase{"MoreSoldiersThanPoints", 4, 2, {"P1", "Set1", "Home", "Home"}},
                      SubWaveCase{"TheContainerAlone", 2, 1, {"Set1", "Home"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SpawnerTest, AnEmptySubWaveGoesStraightToTheWaitBeforeTheNext) {
    Build(SpawnerScene(0, 1, 2));
    w.Step(1);
    Press("Space");
    // Together with the frame run by Press this stays just short of the 10 second delay; the 0.2
    // below carries it past.
    w.RunFor(9.9);
    EXPECT_EQ(ActiveIn("Wave2"), 0);
    w.RunFor(0.2);
    EXPECT_EQ(ActiveIn("Wave2"), 1) << "sub-wave 2 follows the empty first one after the wave delay";
    EXPECT_EQ(CoverOf("W2S0"), "Home") << "sub-wave 2 takes set 2, which is empty here";
}

TEST_F(SpawnerTest, GrenadeKeyReadiesOnPressAndThrowsOnReleaseFromWhereThePlayerStoodAtThePress) {
    Build(R"(
        {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
        {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1], "playerMovement": "#player"}]},
        {"name": "Camera", "components": [{"type": "CameraController"}]},
        {"id": "player", "name": "Player", "tag": "Player", "position": [1, 0, 2], "components": [{"type": "PlayerMovement"}]},
        {"name": "Spawner", "components": [{"type": "EnemySpawner"}]})");
    loader->granadeCount = 2;
    w.Step(1);
    // Press is not used here, because the key has to stay down over several steps while the player
    // is moved.
    input->InjectKey("G", true);
    w.Step(1);
    EXPECT_TRUE(gm()->isGranade) << "grenade mode on the press";
    EXPECT_FALSE(cam()->Granaded);
    // The grenade is already spent on the press, before anything has been thrown.
    EXPECT_EQ(loader->granadeCount, 1);
    // Moves the player while the key is held, so that the check at the end can tell the press
    // position from the current one.
    player()->transform().SetPosition(Vec3(4, 0, 9));
    input->InjectKey("G", false);
    w.Step(1);
    EXPECT_TRUE(cam()->Granaded) << "thrown on the release";
    EXPECT_EQ(player()->transform().Position(), Vec3(1, 0, 2));
}

// The battle with the player and the spawner, for the keys and the switches the spawner sets.
constexpr const char* kStagedBattle = R"(
    {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
    {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1], "playerMovement": "#player"}]},
    {"name": "Camera", "components": [{"type": "CameraController"}]},
    {"id": "player", "name": "Player", "tag": "Player", "position": [1, 0, 2],
     "components": [{"type": "PlayerMovement"}, {"type": "Animator"}]},
    {"id": "tint", "name": "Tint", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 0, 0, 0]}]},
    {"name": "Spawner", "components": [{"type": "EnemySpawner", "helathProgressImage": "#tint"}]})";

TEST_F(SpawnerTest, RocketAndEscapeKeys) {
    Build(kStagedBattle);
    loader->rpgCount = 1;
    w.Step(1);
    // A transition is under way, to show that it does not hold back the rocket key.
    gm()->isTransition = true;
    Press("R");
    EXPECT_TRUE(gm()->isRPG) << "R readies a rocket, whatever the battle was doing";
    EXPECT_EQ(loader->rpgCount, 0);
    EXPECT_FALSE(w.Get<Animator>("Player")->GetBool("IsRPG")) << "no launcher in the player's hands here";
    // Still empty after R, so the reason found below can only come from Escape.
    EXPECT_EQ(panel()->levelReason, "");
    Press("Escape");
    // Leaving by Escape reports the same reason text, "EnemyDead", though no enemy was killed
    // here.
    EXPECT_EQ(panel()->levelReason, "EnemyDead") << "Escape opens the fail screen";
}

TEST_F(SpawnerTest, EveryHitOnThePlayerReachesTheSpawnerEvenInCover) {
    Build(kStagedBattle);
    w.Step(1);
    ASSERT_TRUE(cam()->IsPlayerCover);
    for (int i = 0; i < 300; ++i) player()->ImpactHealth(10, Vec3(0));
    EXPECT_EQ(player()->totalHealth, 4500);
    // The overlays come by chance, so only a floor is checked: 0.3 stands for ten of them, far
    // below the expected 36. This scene lists no overlay objects, and the tint deepens all the
    // same.
    EXPECT_GT(w.Get<Image>("Tint")->color.w, 0.3f) << "about 36 overlays of 0.03";
}

TEST_F(SpawnerTest, APlayerHitSometimesShowsAnOverlayAndDeepensTheTint) {
    Build(R"(
        {"id": "splat", "name": "Splat", "active": false},
        {"id": "tint", "name": "Tint", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 0, 0, 0]}]},
        {"name": "Spawner", "components": [{"type": "EnemySpawner", "hitImpactVFx": ["#splat"], "helathProgressImage": "#tint"}]})");
    w.Step(1);
    // At 6 in 50 about 60 of the 500 hits show an overlay, and the limits of 30 and 90 leave wide
    // room for chance.
    for (int i = 0; i < 500; ++i) spawner()->PlayerImpact();
    const float alpha = w.Get<Image>("Tint")->color.w;
    // Adding 0.5 rounds to the nearest whole count, since the summed floats may land just below
    // it. Sixty overlays give an alpha of 1.8, so the count works only as long as the alpha is not
    // held at 1.
    const int shown = static_cast<int>(alpha / 0.03f + 0.5f);
    EXPECT_NEAR(alpha, shown * 0.03f, 1e-4f) << "0.03 per overlay shown";
    EXPECT_GT(shown, 30) << "about 6 hits in 50";
    EXPECT_LT(shown, 90);
    EXPECT_TRUE(w.Find("Splat")->ActiveSelf()) << "a single overlay is always the one shown";
}

TEST_F(SpawnerTest, TheHarnessSpawnsABlockOfFortySoldiersWithCoverPointsOfTheirOwnAndShowsTheJets) {
    // The template is inactive, so the soldiers made from it do not start out active by
    // themselves.
    w.AddTemplate("templates/Grunt", R"({"root": {"name": "Grunt", "active": false,
        "components": [{"type": "EnemyControll"}]}})");
    Build(R"(
        {"id": "jet1", "name": "Jet1", "active": false}, {"id": "jet2", "name": "Jet2", "active": false},
        {"id": "block", "name": "Block"}, {"id": "beat", "name": "Beat"},
        {"name": "Harness", "components": [{"type": "TestManager", "fighterJet": "#jet1", "fighterJet2": "#jet2",
            "enemyOBJ": "templates/Grunt", "enemyParent": "#block", "enemyPatrolPos": ["#beat"]}]})");
    w.Step(1);
    Press("H");
    // H shows the second jet alone; the first stays hidden until F.
    EXPECT_FALSE(w.Find("Jet1")->ActiveSelf());
    EXPECT_TRUE(w.Find("Jet2")->ActiveSelf());
    Press("F");
    EXPECT_TRUE(w.Find("Jet1")->ActiveSelf());
    // The whole block appears within the single frame that Press runs.
    Press("E");
    int soldiers = 0, points = 0;
    for (SceneObject* o : w.Find("Block")->Children()) {
        const Vec3 at = o->transform.Position();
        // Soldiers and their cover points are children of the same block, so the component is what
        // tells them apart.
        if (EnemyControll* e = o->GetComponent<EnemyControll>()) {
            ++soldiers;
            EXPECT_EQ(at.z, 78);
            // Soldiers stand on whole x values from -15 to 4. These are 20 places for 40 soldiers,
            // so some must share one and uniqueness cannot be expected.
            EXPECT_TRUE(at.x >= -15 && at.x <= 4 && at.x == std::floor(at.x)) << at.x;
            // Has to stop the test on failure, because the next lines follow the reference.
            ASSERT_TRUE(e->coverPos);
            EXPECT_EQ(e->coverPos->name, "pos");
            EXPECT_EQ(e->coverPos->Parent(), w.Find("Block"));
            ASSERT_EQ(e->patrolPos.size(), 1u);
            EXPECT_EQ(e->patrolPos[0]->name, "Beat");
        } else {
            ++points;
            EXPECT_EQ(at.z, 13);
            EXPECT_TRUE(at.x >= -7 && at.x <= 7) << at.x;
        }
    }
    EXPECT_EQ(soldiers, 40);
    EXPECT_EQ(points, 40);
}

// A crate of a weapon and claim points, with the camera, the battle and a player bullet.
class CrateTest : public BattleFixture {
protected:
    void BuildCrate(int type, int points) {
        // The round is inactive in its template, so each copy has to be switched on before it is
        // used.
        w.AddTemplate("templates/Round", R"({"root": {"id": "r", "name": "Round", "active": false,
            "components": [{"type": "Bullet", "isPlayer": true}, {"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}]}})");
        w.AddTemplate("templates/Flash", R"({"root": {"name": "Flash"}})");
        Build(R"(
            {"name": "Panel", "components": [{"type": "GamePlayPanel"}]},
            {"name": "GameManager", "components": [{"type": "GameManager", "enemyCount": [1]}]},
            {"name": "Camera", "components": [{"type": "CameraController"}]},
            {"id": "crate", "name": "Crate", "tag": "DropWepon", "position": [0, 5, 10],
             "components": [{"type": "BoxCollider", "size": [2, 2, 2]},
                            {"type": "DropWeponController", "weponType": )" + std::to_string(type) +
              R"(, "claimPoints": )" + std::to_string(points) + R"(, "hitVfxPrefab": "templates/Flash"}],
             "children": [{"name": "Model"}]})");
        // One frame for the crate and the battle to set themselves up before the first shot.
        w.Step(1);
    }
    DropWeponController* crate() { return w.Get<DropWeponController>("Crate"); }
    /// A player bullet at (0, 5, 0) meets the crate.
    void Shoot() {
        SceneObject* round = Instantiate(TemplateRef{"templates/Round"}, Vec3(0, 5, 0), Quat(1, 0, 0, 0));
        round->SetActive(true);
        // The hit is reported by hand instead of letting the bullet fly, so it takes effect within
        // Shoot and needs no physics step.
        round->GetComponent<Bullet>()->OnTriggerEnter(*w.Find("Crate")->GetComponent<BoxCollider>());
    }
};

TEST_F(CrateTest, FiftyPointsTakeTwoHitsAndAHitDuringTheCountdownIsIgnored) {
    BuildCrate(1, 50);
    Shoot();
    ASSERT_NE(crate()->hitVfx.Get(), nullptr);
    EXPECT_TRUE(crate()->hitVfx->ActiveSelf());
    // The crate is centred on z 10 with a depth of 2, so its face towards the bullet lies at z 9.
    EXPECT_EQ(crate()->hitVfx->transform.Position(), Vec3(0, 5, 9)) << "the crate's point nearest the bullet";
    w.Step(10);
    EXPECT_GT(crate()->claimPoints, 35) << "about one point a frame";
    // Falls into the running countdown and must not add a second 30 points to it.
    Shoot();
    w.Step(30);
    // One hit is worth 30 points: 50 less 30 leaves 20, where two counted hits would have brought
    // it to 0.
    EXPECT_EQ(crate()->claimPoints, 20) << "the second hit came during the countdown";
    EXPECT_FALSE(crate()->hit);
    EXPECT_EQ(w.LogCount("Wepon Collected"), 0);
    Shoot();
    // Only 20 points are left for a hit worth 30, and the count stops at 0 instead of going
    // negative.
    w.Step(30);
    EXPECT_EQ(crate()->claimPoints, 0);
    EXPECT_EQ(w.LogCount("Wepon Collected"), 1);
    // The collider is switched off on collection, so a collected crate no longer takes part in
    // collisions.
    EXPECT_FALSE(w.Find("Crate")->GetComponent<BoxCollider>()->Enabled());
}

TEST_F(CrateTest, ACrateOfNoPointsIsCollectedAtTheFirstHit) {
    BuildCrate(2, 0);
    // The reference turns false once the crate is destroyed, where a plain pointer would be left
    // dangling.
    Ref<SceneObject> held(w.Find("Crate"));
    Shoot();
    // Logged before any further frame has run: with nothing to count down, the hit itself collects
    // the crate.
    EXPECT_EQ(w.LogCount("Wepon Collected"), 1);
    w.RunFor(1.5);
    EXPECT_FALSE(held) << "it flies into the camera and goes";
}

TEST_F(CrateTest, TheMachineGunCrateSwitchesTheGunASecondLaterWithDamageTwenty) {
    BuildCrate(0, 0);
    Shoot();
    // Just under the one-second delay, so gun and damage must still be the old ones; the next 0.2
    // s carries it past.
    w.RunFor(0.9);
    EXPECT_EQ(loader->gunType, 0);
    EXPECT_EQ(loader->currGunDamage, 8);
    w.RunFor(0.2);
    // The crate's weponType 0 and the gunType 5 it leads to are separate numberings. The loader
    // and the camera each keep a gunType, and both have to change.
    EXPECT_EQ(loader->gunType, 5);
    EXPECT_EQ(cam()->gunType, 5);
    EXPECT_EQ(loader->currGunDamage, 20);
}

}  // namespace
}  // namespace parapet
