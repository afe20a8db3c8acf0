#include "game/enemies/EnemyControll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/anim/Animator.h"
#include "game/battle/Bullet.h"
#include "game/enemies/EnemyFixture.h"
#include "game/hud/GamePlayPanel.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {
namespace {

using test::EnemyDef;
using test::json;
using State = EnemyControll::State;

constexpr int kPoolSize = 30;

/// A soldier "S" at the origin with one waypoint and a cover point, the player with its shoot
/// spot, the target spots of two waves, a pool of enemy bullets and the battle panel.
class EnemyControllTest : public test::EnemyFixture {
protected:
    void BuildSoldier(Vec3 waypoint, Vec3 cover, json battle = json::object(), json soldierFields = json::object()) {
        json gm = {{"isGameIn", true},
                   {"enemyBulletsParent", "#pool"},
                   {"enemyBulletPref", "templates/TestEnemyBullet"},
                   {"enemyTargetPos1", {"#t0", "#t1", "#t2"}},
                   {"enemyTargetPos2", {"#u0", "#u1", "#u2"}}};
        for (auto& [k, v] : battle.items()) gm[k] = v;
        w.AddTemplate("templates/TestEnemyBullet",
                      R"({"objects": [{"name": "EnemyBullet", "active": false, "components": [{"type": "Bullet"}]}]})");
        json pool = {{"id", "pool"}, {"name", "Pool"}, {"children", json::array()}};
        for (int i = 0; i < kPoolSize; ++i)
            pool["children"].push_back({{"name", "B" + std::to_string(i)}, {"active", false},
                                        {"components", {{{"type", "Bullet"}}}}});
        auto point = [](const std::string& id, Vec3 p) {
            return json{{"id", id}, {"name", id}, {"position", {p.x, p.y, p.z}}};
        };
        json extra = json::array({
            pool,
            point("S_wp", waypoint),
            point("S_cover", cover),
            point("t0", {-2, 1, -20}), point("t1", {2, 1, -20}), point("t2", {9, 9, 9}),
            point("u0", {-2, 1, -40}), point("u1", {2, 1, -40}), point("u2", {9, 9, 9}),
            point("shoot", {0, 1.5f, -20}),
            {{"name", "Player"}, {"position", {0, 0, -20}},
             {"components", {{{"type", "PlayerMovement"}, {"playerShootSpot", "#shoot"}}}}},
            {{"name", "Panel"},
             {"components", {{{"type", "GamePlayPanel"}, {"granadeTutorial", "#tut"}}}},
             {"children", {{{"id", "tut"}, {"name", "GranadeTutorial"}, {"active", false}}}}},
        });
        EnemyDef def{"S", Vec3(0), 0, 100, 0, true};
        json soldier = test::Enemy(def);
        for (auto& c : soldier["components"]) {
            if (c["type"] != "EnemyControll") continue;
            for (auto& [k, v] : soldierFields.items()) c[k] = v;
        }
        extra.push_back(soldier);
        Build({}, gm, extra);
        soldier_ = w.Get<EnemyControll>("S");
        ASSERT_NE(soldier_, nullptr);
        for (int i = 0; i < kPoolSize; ++i) pool_.emplace_back(w.Find("Pool/B" + std::to_string(i)));
    }

    /// Steps frames and notes the game time at which each bullet was switched on.
    void Watch(double seconds) {
        const double end = w.world().clock.time + seconds;
        while (w.world().clock.time < end) {
            w.Step();
            SceneObject* pool = w.Find("Pool");
            for (SceneObject* b : pool->Children()) {
                const uint64_t key = (static_cast<uint64_t>(b->HandleIndex()) << 32) | b->HandleGeneration();
                if (!b->ActiveSelf() || seen_.count(key)) continue;
                seen_.insert(key);
                shots_.push_back(w.world().clock.time);
                if (Bullet* bullet = b->GetComponent<Bullet>()) targets_.push_back(bullet->dronePos);
            }
        }
    }

    /// Puts the soldier straight into cover with the player firing.
    void IntoCover() {
        gm_->playerStartShoot = true;
        w.Step();
        ASSERT_EQ(soldier_->currState, State::run);
        for (int frame = 0; frame < 120 && soldier_->currState != State::cover; ++frame) w.Step();
        ASSERT_EQ(soldier_->currState, State::cover);
        coverTime_ = w.world().clock.time;
    }

    double coverTime_ = 0;  ///< game time of the frame the soldier reached cover

    /// Watches a soldier in cover for 30 s: three shots a round at least `fireRate` apart, rounds
    /// at least `minPause` apart, 3 s of reload after every second round, bullets sent to the
    /// first wave's spots.
    void CheckRounds(int level, float fireRate, double minPause) {
        loader.currLevel = level;
        BuildSoldier({0, 0, 0.2f}, {0, 0, -1});
        EXPECT_FLOAT_EQ(soldier_->fireRate, fireRate);
        IntoCover();
        const double coverTime = coverTime_;
        EXPECT_NEAR(soldier_->transform().EulerAngles().y, 180.0f, 0.01f) << "faces the player";

        Watch(1.9);
        EXPECT_TRUE(shots_.empty()) << "the first round waits 2 s after reaching cover";
        Watch(30);
        ASSERT_GE(shots_.size(), 9u);
        EXPECT_GE(shots_[0] - coverTime, 2.0);

        std::vector<size_t> roundFirst{0};
        for (size_t i = 1; i < shots_.size(); ++i) {
            const double gap = shots_[i] - shots_[i - 1];
            EXPECT_GE(gap, fireRate - 1e-4) << "shot " << i;
            if (gap > fireRate + 0.1) roundFirst.push_back(i);
        }
        for (size_t r = 1; r < roundFirst.size(); ++r) {
            EXPECT_EQ(roundFirst[r] - roundFirst[r - 1], 3u) << "three shots in round " << r - 1;
            EXPECT_GE(shots_[roundFirst[r]] - shots_[roundFirst[r - 1]], minPause - 1e-4) << "round " << r;
            if (r % 2 == 0) {  // the round before emptied the magazine
                EXPECT_GE(shots_[roundFirst[r]] - shots_[roundFirst[r] - 1], 3.0 - 1e-4) << "reload before round " << r;
            }
        }
        for (const Vec3& t : targets_) {
            const bool spot = t == Vec3(-2, 1, -20) || t == Vec3(2, 1, -20) || t == Vec3(0, 1.5f, -20);
            EXPECT_TRUE(spot) << t.x << "," << t.y << "," << t.z;
        }
        EXPECT_EQ(targets_.size(), shots_.size());
    }

    /// Steps until `shots` bullets have been fired, at most `seconds`.
    void WatchForShots(size_t shots, double seconds) {
        const double end = w.world().clock.time + seconds;
        while (shots_.size() < shots && w.world().clock.time < end) Watch(1.0 / 60.0);
    }

    EnemyControll* soldier_ = nullptr;
    std::vector<Ref<SceneObject>> pool_;
    std::set<uint64_t> seen_;
    std::vector<double> shots_;
    std::vector<Vec3> targets_;
};

TEST_F(EnemyControllTest, ANewSoldierClearsTheFirstShotAndPatrolsUntilThePlayerFiresAgain) {
    BuildSoldier({0, 0, 30}, {0, 0, -3}, {{"playerStartShoot", true}});
    EXPECT_FALSE(gm_->playerStartShoot) << "every soldier waits for the player's next shot";
    EXPECT_EQ(soldier_->currState, State::patrol);
    EXPECT_TRUE(w.Get<Animator>("S")->GetBool("IsWalk"));

    w.RunFor(1);
    const Vec3 p = soldier_->transform().Position();
    EXPECT_NEAR(p.z, 3.0f, 0.1f) << "3 units a second toward the waypoint";
    EXPECT_EQ(soldier_->currState, State::patrol);

    gm_->playerStartShoot = true;
    w.Step();
    EXPECT_EQ(soldier_->currState, State::run);
    EXPECT_FALSE(w.Get<Animator>("S")->GetBool("IsWalk"));
    EXPECT_TRUE(w.Get<Animator>("S")->GetBool("IsRun"));

    w.RunFor(2.5);  // 6 units back to the cover point at 3 units a second
    EXPECT_EQ(soldier_->currState, State::cover);
    EXPECT_EQ(soldier_->transform().Position(), Vec3(0, 0, -3)) << "placed exactly on the cover point";
    EXPECT_FALSE(w.Get<Animator>("S")->GetBool("IsRun"));
    EXPECT_TRUE(w.Get<Animator>("S")->GetTrigger("Aim"));
}

TEST_F(EnemyControllTest, PatrolTurnsSixDegreesAFrameAndStopsOnASingleWaypoint) {
    BuildSoldier({3, 0, 0}, {0, 0, -3});
    // The first frame already turned once; the soldier faces +z, the waypoint lies at +x.
    const float yaw = soldier_->transform().EulerAngles().y;
    EXPECT_NEAR(yaw, 6.0f, 0.01f);
    w.Step();
    EXPECT_NEAR(soldier_->transform().EulerAngles().y, 12.0f, 0.01f);
    w.RunFor(3);
    EXPECT_NEAR(soldier_->transform().EulerAngles().y, 90.0f, 0.01f);
    EXPECT_LE(glm::distance(soldier_->transform().Position(), Vec3(3, 0, 0)), 0.5f);
    const Vec3 stay = soldier_->transform().Position();
    w.RunFor(1);
    EXPECT_EQ(soldier_->transform().Position(), stay) << "a one-point patrol keeps standing on it";
    EXPECT_EQ(soldier_->patrolIndex, 0);
}

TEST_F(EnemyControllTest, InCoverTheSoldierFiresRoundsAtTheWavesSpotsNeverFasterThanItsTiming) {
    // Levels 1 to 10: a shot a second, rounds 2 to 5 s apart.
    CheckRounds(3, 1.0f, 2.0);
}

TEST_F(EnemyControllTest, AboveLevelTenShotsComeFasterAndRoundsFurtherApart) {
    CheckRounds(12, 0.2f, 5.0);
}

TEST_F(EnemyControllTest, TheSecondRoundEmptiesTheMagazineAndReloads) {
    loader.currLevel = 12;
    BuildSoldier({0, 0, 0.2f}, {0, 0, -1}, {{"waveIndex", 1}});
    IntoCover();
    Animator* anim = w.Get<Animator>("S");
    Watch(2.8);
    ASSERT_EQ(shots_.size(), 3u);
    EXPECT_EQ(soldier_->bulletCount, 3);
    EXPECT_FALSE(soldier_->isShoot);
    for (const Vec3& t : targets_) EXPECT_FLOAT_EQ(t.z, -40.0f) << "the second wave's spots";

    WatchForShots(6, 10);  // the next round starts 5 to 9 s after the first
    ASSERT_EQ(shots_.size(), 6u);
    EXPECT_EQ(soldier_->bulletCount, 0);
    EXPECT_TRUE(soldier_->isShoot);
    EXPECT_EQ(soldier_->currState, State::cover);
    // After the last shot's 0.2 s: 1 s, then reload (1 s with the flag, 1 s more), then cover.
    const double last = shots_.back();
    w.RunFor(last + 1.7 - w.world().clock.time);
    EXPECT_EQ(soldier_->currState, State::reload);
    EXPECT_TRUE(anim->GetBool("IsReload"));
    EXPECT_EQ(soldier_->bulletCount, 6);
    w.RunFor(1.0);
    EXPECT_FALSE(anim->GetBool("IsReload"));
    EXPECT_EQ(soldier_->currState, State::reload);
    w.RunFor(1.0);
    EXPECT_EQ(soldier_->currState, State::cover);
    EXPECT_FALSE(soldier_->isShoot);
}

TEST_F(EnemyControllTest, DuringTheKillCameraARoundStillFiresAndRefillsButTheSoldierStaysInCover) {
    loader.currLevel = 12;
    BuildSoldier({0, 0, 0.2f}, {0, 0, -1}, json::object(), {{"bulletCount", 3}, {"killCamCollider", "#S/Wreck"}});
    w.Find("S/Wreck")->SetActive(false);
    IntoCover();
    Watch(2.1);
    ASSERT_EQ(shots_.size(), 1u) << "the round has begun";
    gm_->IsKillCam = true;
    soldier_->KillCam();
    EXPECT_FALSE(soldier_->Enabled());
    EXPECT_EQ(w.Get<Animator>("S")->speed, 0.0f);
    EXPECT_TRUE(w.Find("S/Wreck")->ActiveSelf()) << "the kill bullet's target collider is on";

    Watch(4);
    EXPECT_EQ(shots_.size(), 3u);
    EXPECT_EQ(soldier_->bulletCount, 6);
    EXPECT_EQ(soldier_->currState, State::cover);
    EXPECT_FALSE(w.Get<Animator>("S")->GetBool("IsReload"));
    EXPECT_FALSE(soldier_->isShoot);
}

TEST_F(EnemyControllTest, AHeadHitFlinchesAtMostOnceASecondAndOnlyInCover) {
    BuildSoldier({0, 0, 5}, {0, 0, -1});
    Animator* anim = w.Get<Animator>("S");
    soldier_->HitAnim(0);
    EXPECT_FALSE(anim->GetTrigger("HeadHit")) << "patrolling soldiers do not flinch";

    IntoCover();
    H("S")->ImpactHealth({0, 1.7f, 0}, "Head", 10, 0);
    EXPECT_TRUE(anim->GetTrigger("HeadHit"));
    anim->ResetTrigger("HeadHit");
    w.RunFor(0.5);
    H("S")->ImpactHealth({0, 1.7f, 0}, "Head", 10, 0);
    EXPECT_FALSE(anim->GetTrigger("HeadHit"));
    H("S")->ImpactHealth({0, 1.7f, 0}, "Body", 10, 0);
    w.RunFor(0.6);
    H("S")->ImpactHealth({0, 1.7f, 0}, "Head", 10, 0);
    EXPECT_TRUE(anim->GetTrigger("HeadHit"));
}

TEST_F(EnemyControllTest, OnLevelFiveTheFirstSoldierInCoverShowsTheGrenadeTutorialOnce) {
    loader.currLevel = 5;
    loader.granadeCount = 0;
    BuildSoldier({0, 0, 0.2f}, {0, 0, -1});
    ASSERT_FALSE(platform.store().HasKey(Keys::kGranadeTut));
    IntoCover();
    EXPECT_EQ(platform.store().GetInt(Keys::kGranadeTut, 0), 1);
    EXPECT_TRUE(w.Find("GranadeTutorial")->ActiveSelf());
    EXPECT_EQ(loader.granadeCount, 2);

    // A later soldier reaching cover finds the tutorial done.
    w.Find("GranadeTutorial")->SetActive(false);
    soldier_->currState = State::run;
    soldier_->transform().SetPosition({0, 0, 2});
    w.RunFor(1.5);
    EXPECT_EQ(soldier_->currState, State::cover);
    EXPECT_FALSE(w.Find("GranadeTutorial")->ActiveSelf());
}

TEST_F(EnemyControllTest, ADeadSoldierStopsActing) {
    BuildSoldier({0, 0, 30}, {0, 0, -3});
    w.RunFor(0.5);
    H("S")->GranadeImpact();
    const Vec3 p = soldier_->transform().Position();
    gm_->playerStartShoot = true;
    w.RunFor(1);
    EXPECT_EQ(soldier_->currState, State::patrol);
    EXPECT_EQ(soldier_->transform().Position(), p);
}

}  // namespace
}  // namespace parapet
