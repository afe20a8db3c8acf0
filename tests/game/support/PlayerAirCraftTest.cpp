/*
 * Runs the player's air strike on a battle built by EnemyFixture: a jet with four missiles crosses
 * the soldiers of one wave's list and drops a missile for each. BuildBattle sets the whole scene
 * up and calls the first strike itself, so a test starts with a jet already made, or already
 * finished if the list was empty. The tests then step frames and read the jet, the missiles and
 * the strike flags on the battle controller `gm_`.
 */
#include "game/support/PlayerAirCraft.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyControll.h"
#include "game/enemies/EnemyFixture.h"
#include "game/support/PlayerFighterMissile.h"

namespace parapet {
namespace {

using test::EnemyDef;
using test::json;

/// The test jet: four missiles under it, each with its model and hidden blast.
std::string JetTemplate() {
    json missiles = json::array();
    json refs = json::array();
    for (int i = 0; i < 4; ++i) {
        // The references use the ids m0 to m3, while the tests look the missiles up by their names
        // M0 to M3.
        const std::string id = "m" + std::to_string(i);
        refs.push_back("#" + id);
        // Subtracting 1.5 centres the row under the jet: x = -1.5, -0.5, 0.5 and 1.5.
        missiles.push_back({{"id", id}, {"name", "M" + std::to_string(i)}, {"position", {i - 1.5f, 0, 0}},
                            {"children", {{{"name", "Model"}}, {{"name", "Blast"}, {"active", false}}}},
                            {"components", {{{"type", "PlayerFighterMissile"}, {"rb", "#" + id},
                                             {"missileRenderer", "#" + id + "/Model"}, {"blastVFX", "#" + id + "/Blast"}},
                                            {{"type", "Rigidbody"}, {"useGravity", false}, {"isKinematic", true}}}}});
    }
    return json{{"root", {{"id", "jet"}, {"name", "TestJet"}, {"children", missiles},
                          {"components", {{{"type", "PlayerAirCraft"}, {"runSpeed", 30}, {"m_FighterMissiles", refs}}}}}}}
        .dump();
}

/// Soldiers S0..S<n-1> in a row at z = 20 with their cover points, in the first or second wave's
/// list; the battle controller makes the jet as the strike control does.
class PlayerAirCraftTest : public test::EnemyFixture {
protected:
    // The order matters: the template is registered before the scene that names it, and
    // `waveIndex` is set before the strike is called because it decides which list the jet flies
    // over. The step at the end lets the new jet run its first frame.
    void BuildBattle(int soldiers, const std::string& list, int waveIndex) {
        w.AddTemplate("templates/TestJet", JetTemplate());
        std::vector<EnemyDef> enemies;
        json extra = json::array({{{"id", "Player"}, {"name", "Player"}, {"components", {{{"type", "PlayerMovement"}}}}}});
        json refs = json::array();
        for (int i = 0; i < soldiers; ++i) {
            const std::string id = "S" + std::to_string(i);
            EnemyDef e{id, {6.0f * i, 0, 20}, 0, 100};
            e.soldier = true;
            enemies.push_back(e);
            refs.push_back("#" + id);
            // The first point lies where the soldier stands and the cover point two units behind
            // him, at z = 22.
            extra.push_back({{"id", id + "_wp"}, {"name", id + "_wp"}, {"position", {6.0f * i, 0, 20}}});
            extra.push_back({{"id", id + "_cover"}, {"name", id + "_cover"}, {"position", {6.0f * i, 0, 22}}});
        }
        Build(enemies, {{list, refs}, {"airCraftPref", "templates/TestJet"}, {"playerMovement", "#Player"}}, extra);
        gm_->waveIndex = waveIndex;
        gm_->ActivatePlayerAirCraft();
        w.Step();
    }
    PlayerAirCraft* Jet() { return w.Get<PlayerAirCraft>("TestJet"); }
    // Counts a missile that is flying or has gone off. One that has already been removed from the
    // world is not found and so not counted, which means this has to be read soon after the
    // release.
    int Released() {
        int n = 0;
        for (const char* m : {"M0", "M1", "M2", "M3"})
            if (PlayerFighterMissile* missile = w.Get<PlayerFighterMissile>(m)) n += missile->BlastCount() > 0 || missile->IsMove;
        return n;
    }
};

struct ListCase {
    const char* what;
    const char* list;
    // Counted from zero, so 2 is the third wave.
    int waveIndex;
    bool runs;
};

class PlayerAirCraftListTest : public PlayerAirCraftTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PlayerAirCraftListTest, TheRunCrossesEightUnitsAboveTheLastListedSoldierOfItsList) {
    const ListCase& c = GetParam();
    BuildBattle(2, c.list, c.waveIndex);
    ASSERT_NE(Jet(), nullptr);
    EXPECT_EQ(Jet()->IsMove, c.runs);
    if (c.runs) {
        // The last of two soldiers stands at x = 6; the run ends 60 units beyond him, 8 above, on
        // his own line at z = 20.
        EXPECT_EQ(Jet()->targetPos, Vec3(6 + 60, 8, 20));
    }
    // A strike with nothing to fly over ends at once and gives the player his fire back.
    EXPECT_EQ(gm_->ReadyToSpecialWeapon, c.runs);
}

INSTANTIATE_TEST_SUITE_P(Waves, PlayerAirCraftListTest,
                         ::testing::Values(ListCase{"firstWave", "wave1EnemyArray", 0, true},
                                           ListCase{"thirdWaveUsesTheSecondsList", "wave2EnemyArray", 2, true},
                                           ListCase{"thirdWaveIgnoresItsOwnList", "wave3EnemyArray", 2, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Two soldiers against four missiles: two must stay on the jet, so Released gives 2. The 5 s
// stepped in all are enough for the jet to finish its run and be removed.
TEST_F(PlayerAirCraftTest, FewerThanFourSoldiersReleaseThatManyMissilesWhichKillThemAtTheirCover) {
    BuildBattle(2, "wave1EnemyArray", 0);
    EXPECT_EQ(gm_->isPlayerAirCraft, true);
    w.Step(60 * 2);  // 40 units at 30 units/s brings the jet within release distance
    EXPECT_EQ(Released(), 2);
    for (const char* s : {"S0", "S1"}) EXPECT_TRUE(H(s)->isDead) << s;
    w.Step(60 * 3);
    EXPECT_EQ(w.Find("TestJet"), nullptr) << "the jet goes at the end of its run";
    EXPECT_FALSE(gm_->ReadyToSpecialWeapon);
    EXPECT_FALSE(gm_->isPlayerAirCraft);
}

// Covering the distance in 0.2 s means a speed of five times the distance: 50 for 10 units and 500
// for 100. The tolerance grows with the distance in the same way.
TEST_F(PlayerAirCraftTest, AMissileCoversItsStartDistanceInAFifthOfASecond) {
    BuildBattle(1, "wave1EnemyArray", 0);
    SceneObject* missile = w.Find("M2");
    for (float distance : {10.0f, 100.0f}) {
        SCOPED_TRACE(distance);
        missile->transform.SetPosition(Vec3(0, 50, 0));
        missile->SetActive(true);
        PlayerFighterMissile* m = missile->GetComponent<PlayerFighterMissile>();
        m->Init(Vec3(0, 50, distance));
        EXPECT_NEAR(glm::length(m->speed * m->direction), 5 * distance, 1e-3f * distance);
        // Init must take the missile off the jet, or the jet's own motion would be added to its
        // flight.
        EXPECT_EQ(missile->Parent(), nullptr);
        m->IsMove = false;
    }
}

// BuildBattle already called the first strike and 6 s let it finish, so these are the second and
// third calls. The count has to stop at 0; a third call that still took one away would leave -1.
TEST_F(PlayerAirCraftTest, TheLevelHasTwoStrikes) {
    BuildBattle(1, "wave1EnemyArray", 0);
    w.Step(60 * 6);
    gm_->ActivatePlayerAirCraft();
    gm_->ActivatePlayerAirCraft();
    EXPECT_EQ(PlayerMovement::instance->airCraftCount, 0);
}

}  // namespace
}  // namespace parapet
