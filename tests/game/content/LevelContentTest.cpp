#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/io/Document.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/Health.h"
#include "game/hud/TimeCounter.h"
#include "support/TestPlatform.h"
#include "support/TestWorld.h"

namespace parapet {
namespace {

// Level 1 is fought in one wave, levels 2 to 6 in two, the later ones in three.
size_t WavesOfSlot(int slot) { return slot == 1 ? 1 : slot <= 6 ? 2 : 3; }

// Health types whose death counts as a kill (soldier, light flyer, heavy flyer, flame thrower, jet).
bool CountsAsKill(int enemyType) { return enemyType == 0 || enemyType == 1 || enemyType == 4 || enemyType == 6 || enemyType == 7; }

const std::vector<Ref<SceneObject>>& WaveEnemies(const GameManager& gm, size_t k) {
    return k == 0 ? gm.wave1EnemyArray : k == 1 ? gm.wave2EnemyArray : gm.wave3EnemyArray;
}
const std::vector<Ref<SceneObject>>& Targets(const GameManager& gm, size_t k) {
    return k == 0 ? gm.enemyTargetPos1 : k == 1 ? gm.enemyTargetPos2 : gm.enemyTargetPos3;
}
const std::vector<Ref<SceneObject>>& Waypoints(const PlayerMovement& p, size_t k) {
    return k == 1 ? p.wave2Waypoint : p.wave3Waypoint;
}
const Ref<SceneObject>& FirePosition(const PlayerMovement& p, size_t k) {
    return k == 0 ? p.wave1PlayerPos : k == 1 ? p.wave2PlayerPos : p.wave3PlayerPos;
}
const Ref<SceneObject>& Container(const GameManager& gm, size_t k) { return k == 1 ? gm.waveTwo : gm.waveThree; }

bool Under(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// Every slot's battle keeps the game's rules for levels: its wave count, each wave's kill count
// equal to the enemies the wave holds (in the container its wave switches on), the run to each
// later fire position ending on it, three spots for the enemies to fire at from every position,
// a timer of its own, and its environment in the asset catalogue with a sun and solid ground.
TEST(LevelContent, EverySlotsBattleKeepsTheLevelRules) {
    test::TestPlatform platform;
    std::map<int, int> firstSlotOfKind;
    for (int slot = 1; slot <= 30; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        test::TestWorld w;
        const std::string name = "scenes/Level_" + std::to_string(slot);
        const Json* doc = w.library().Load(name);
        ASSERT_NE(doc, nullptr);
        BuildScene(w.world(), w.library(), *doc, name);
        auto* gm = w.Get<GameManager>("GameManager");
        auto* player = w.Get<PlayerMovement>("Player");
        auto* timer = w.Get<TimeCounter>("HUD/Timer");
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(timer, nullptr);
        EXPECT_GT(timer->timeRemaining, 60);

        ASSERT_EQ(gm->enemyCount.size(), WavesOfSlot(slot));
        int total = 0;
        for (size_t k = 0; k < gm->enemyCount.size(); ++k) {
            SCOPED_TRACE("wave " + std::to_string(k + 1));
            const auto& enemies = WaveEnemies(*gm, k);
            std::set<const SceneObject*> distinct;
            for (const Ref<SceneObject>& e : enemies) {
                ASSERT_TRUE(e) << "a dangling enemy";
                const Health* health = e->GetComponent<Health>();
                ASSERT_NE(health, nullptr) << e->Path();
                EXPECT_TRUE(CountsAsKill(health->enemyType)) << e->Path() << " cannot be killed for the count";
                distinct.insert(e.Get());
                if (!firstSlotOfKind.count(health->enemyType)) firstSlotOfKind[health->enemyType] = slot;
                if (k > 0) {
                    EXPECT_TRUE(Under(e.Get(), Container(*gm, k).Get())) << e->Path() << " is not in its wave";
                }
            }
            EXPECT_EQ(distinct.size(), enemies.size()) << "an enemy listed twice";
            EXPECT_EQ(gm->enemyCount[k], static_cast<int>(enemies.size())) << "the kill count is not the wave's enemies";
            total += gm->enemyCount[k];

            const SceneObject* spot = FirePosition(*player, k).Get();
            ASSERT_NE(spot, nullptr) << "no fire position";
            EXPECT_EQ(Targets(*gm, k).size(), 3u);
            for (const Ref<SceneObject>& t : Targets(*gm, k)) EXPECT_TRUE(t) << "a dangling target spot";
            if (k == 0) continue;
            const auto& run = Waypoints(*player, k);
            ASSERT_FALSE(run.empty()) << "no run to the fire position";
            for (const Ref<SceneObject>& p : run) ASSERT_TRUE(p) << "a dangling waypoint";
            EXPECT_LT(glm::distance(run.back()->transform.Position(), spot->transform.Position()), 0.01f)
                << "the run does not end on the fire position";
        }
        EXPECT_EQ(gm->totalEnemyCount, total);

        std::ifstream in(std::filesystem::path(PARAPET_SOURCE_DIR) / "content" / "levels" /
                         ("Level_" + std::to_string(slot) + ".json"));
        ASSERT_TRUE(in.good()) << "no catalogue content";
        const Json root = Json::parse(in).at("root");
        bool sun = false, ground = false;
        for (const Json& child : root.at("children")) {
            for (const Json& c : child.value("components", Json::array())) {
                sun = sun || c["type"] == "Light";
                ground = ground || (child["name"] == "Ground" && c["type"] == "BoxCollider");
            }
        }
        EXPECT_TRUE(sun && ground);
    }
    // Each kind of enemy first comes in one of the early, easy levels, one new kind a level.
    std::set<int> slotsWithANewKind;
    for (auto [type, slot] : firstSlotOfKind) {
        EXPECT_LE(slot, 7) << "enemy type " << type << " first appears in slot " << slot;
        EXPECT_TRUE(slotsWithANewKind.insert(slot).second || slot == 1) << "two new kinds in slot " << slot;
    }
}

// The environments of the thirty slots come in at least four looks: the ground colour and the sun
// differ between themes.
TEST(LevelContent, TheSlotsComeInAtLeastFourLooks) {
    std::set<std::string> looks;
    for (int slot = 1; slot <= 30; ++slot) {
        std::ifstream in(std::filesystem::path(PARAPET_SOURCE_DIR) / "content" / "levels" /
                         ("Level_" + std::to_string(slot) + ".json"));
        const Json root = Json::parse(in).at("root");
        std::string look;
        for (const Json& child : root.at("children"))
            if (child["name"] == "Ground" || child["name"] == "Sun") look += child["components"][0].dump();
        looks.insert(look);
    }
    EXPECT_GE(looks.size(), 4u);
}

}  // namespace
}  // namespace parapet
