/*
 * Runs a flame thrower through walking, taking cover, burning and dying in a small simulated
 * scene, and reads the outcome from its state, its effects and the player's lost health.
 * BuildThrower comes before anything is simulated: it turns a few JSON fields into a whole scene,
 * sets ft_ and makes the player and camera singletons available. A test then sets a flag or lands
 * a hit, lets time pass with RunFor and checks again, often just before and just after the moment
 * a change is due.
 */
#include "game/enemies/FlameThrower.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/CameraController.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyFixture.h"

namespace parapet {
namespace {

using test::EnemyDef;
using test::json;
using State = FlameThrower::State;

json Point(const std::string& id, Vec3 p) { return json{{"id", id}, {"name", id}, {"position", {p.x, p.y, p.z}}}; }

/// A thrower "F" (type 6) at the origin with its flame, its burn-out fire and its blast, the
/// player with its full health, and the camera 10 units ahead of the thrower.
class FlameThrowerTest : public test::EnemyFixture {
protected:
    // Gathers the scene in extra, taken by value, so a test's points and spawner load together
    // with the thrower, the player and the camera. The fixture's own enemy list stays empty.
    void BuildThrower(json fields, json battle = json::object(), json extra = json::array()) {
        json thrower = test::Enemy(EnemyDef{"F", Vec3(0), 6, 100, 3});
        json ft = {{"type", "FlameThrower"}, {"anim", "#F"}, {"health", "#F"}, {"flameVFX", "#F/Flame"},
                   {"fireVFX", "#F/Fire"}, {"destroyVFX", "#F/Blast"}, {"flameSound", "#F/Roar"}};
        // Written after the defaults, so a test can add keys such as FtType or replace a default.
        for (auto& [k, v] : fields.items()) ft[k] = v;
        thrower["components"].push_back(ft);
        // Nothing here plays on awake, so an effect found playing was started by the game code.
        for (const char* name : {"Flame", "Fire", "Blast"})
            thrower["children"].push_back(
                {{"name", name}, {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}});
        thrower["children"].push_back({{"name", "Roar"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false},
                                                                    {"loop", true}, {"clipName", "FlameRoar"}}}}});
        extra.push_back(thrower);
        // With x and z both 10, the player and the camera lie at a bearing of atan2(10, 10) = 45
        // degrees from the thrower.
        extra.push_back({{"name", "Player"}, {"tag", "Player"}, {"position", {10, 0, 10}},
                         {"components", {{{"type", "PlayerMovement"}, {"fireVFX", "#playerFire"}}}},
                         {"children", {{{"id", "playerFire"}, {"name", "Fire"},
                                        {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}}}}});
        extra.push_back({{"name", "Camera"}, {"position", {10, 1.5, 10}},
                         {"components", {{{"type", "CameraController"}, {"fireVFX", "#camFire"}}}},
                         {"children", {{{"id", "camFire"}, {"name", "Fire"},
                                        {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}}}}});
        Build({}, battle, extra);
        ft_ = w.Get<FlameThrower>("F");
        ASSERT_NE(ft_, nullptr);
        ASSERT_NE(PlayerMovement::instance, nullptr);
        ASSERT_NE(CameraController::instance, nullptr);
    }
    /// Health the player has lost since the start.
    int PlayerLost() const { return 4500 - PlayerMovement::instance->totalHealth; }
    Vec3 Pos() { return w.Find("F")->transform.Position(); }
    bool Playing(const std::string& path) { return w.Get<ParticleSystem>(path)->IsPlaying(); }

    // Null until BuildThrower sets it. It points into the loaded scene, so it is not for use once
    // F has been removed.
    FlameThrower* ft_ = nullptr;
};

TEST_F(FlameThrowerTest, AWalkerWithOneWaypointBurnsOnceWithinATenthOfAUnit) {
    BuildThrower({{"wayPoints", {"#wp"}}}, json::object(), json::array({Point("wp", {0, 0, 0.3f})}));
    w.RunFor(0.3);
    EXPECT_EQ(ft_->stateIndex, 0);
    EXPECT_GT(Pos().z, 0.1f);
    w.RunFor(0.2);
    EXPECT_EQ(ft_->stateIndex, 1);
    EXPECT_LT(glm::distance(Pos(), Vec3(0, 0, 0.3f)), 0.1f);
    EXPECT_TRUE(ft_->IsFire) << "nextFire starts at 0: the first burst starts at once";
    // atan2(x, z) measures the turn away from +z, the direction it walked in, so 45 means it has
    // turned off its path.
    const Vec3 forward = w.Find("F")->transform.Forward();
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 45, 3) << "faces the camera";
}

class WalkFlagTest : public FlameThrowerTest, public ::testing::WithParamInterface<bool> {};

// In the staged scene (a spawner present) the spawner sets the walker's flags as it releases it.
TEST_P(WalkFlagTest, AWalkerSetsItsWalkFlagOutsideTheStagedScene) {
    const bool staged = GetParam();
    json extra = json::array({Point("wp", {0, 0, 3})});
    if (staged) extra.push_back({{"name", "Spawner"}, {"components", {{{"type", "EnemySpawner"}}}}});
    BuildThrower({{"wayPoints", {"#wp"}}}, json::object(), extra);
    w.Step(1);
    EXPECT_EQ(w.Get<Animator>("F")->GetBool("IsWalk"), !staged);
}

INSTANTIATE_TEST_SUITE_P(Scenes, WalkFlagTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Staged" : "Level"); });

TEST_F(FlameThrowerTest, AWalkerFollowsItsPathInOrder) {
    BuildThrower({{"wayPoints", {"#a", "#b"}}, {"moveSpeed", 2}}, json::object(),
                 json::array({Point("a", {1, 0, 0}), Point("b", {1, 0, 1})}));
    // At 2 units a second, 0.45 s covers 0.9 of the first leg, and z still at 0 shows no corner
    // cut towards b. In 1.05 s it could cover 2.1 units, more than the 2-unit path, so by then it
    // is close to b.
    w.RunFor(0.45);
    EXPECT_NEAR(Pos().x, 0.9f, 0.05f);
    EXPECT_NEAR(Pos().z, 0, 1e-4f);
    w.RunFor(0.6);
    EXPECT_EQ(ft_->stateIndex, 1);
    EXPECT_GT(Pos().z, 0.85f);
}

TEST_F(FlameThrowerTest, ACoverThrowerStartingInPatrolNeverMovesOrBurns) {
    BuildThrower({{"FtType", 1}, {"ftOneState", 1}, {"ftOneCoverpos", "#cover"}}, json::object(),
                 json::array({Point("cover", {0, 0, 2})}));
    // The shot sends an idle cover thrower running, as the next test shows, but one in patrol has
    // to ignore it. Fifteen seconds outlasts a whole burst with its pause, about 13 s.
    gm_->playerStartShoot = true;
    w.RunFor(15);
    EXPECT_EQ(ft_->ftOneState, State::ftOnepatrol);
    EXPECT_EQ(Pos(), Vec3(0));
    EXPECT_FALSE(ft_->IsFire);
    EXPECT_EQ(PlayerLost(), 0);
}

TEST_F(FlameThrowerTest, ACoverThrowerRunsToItsCoverAtThePlayersFirstShotAndBurnsFromThere) {
    BuildThrower({{"FtType", 1}, {"ftOneCoverpos", "#cover"}, {"ftOneCoverSpeed", 2}}, json::object(),
                 json::array({Point("cover", {0, 0, 2})}));
    CameraController::instance->IsPlayerCover = false;
    w.RunFor(2);
    EXPECT_EQ(ft_->ftOneState, State::ftOneIdle);
    EXPECT_EQ(Pos(), Vec3(0));
    gm_->playerStartShoot = true;
    // The run is 2 units at 2 units a second: halfway after 0.5 s, in cover by 1.1 s.
    w.RunFor(0.5);
    EXPECT_EQ(ft_->ftOneState, State::ftOnerun);
    w.RunFor(0.6);
    EXPECT_EQ(ft_->ftOneState, State::ftOnecover);
    EXPECT_TRUE(ft_->IsFire);
    EXPECT_LT(glm::distance(Pos(), Vec3(0, 0, 2)), 0.05f + 1e-4f);
    w.RunFor(1.1);
    EXPECT_EQ(PlayerLost(), 10);
}

/// The player out of cover (false) or in cover (true) during a burst.
class FlameThrowerBurstTest : public FlameThrowerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FlameThrowerBurstTest, ABurstIsTwentyTicksOfTenAfterAWindUpThenAPause) {
    const bool inCover = GetParam();
    // With no waypoints there is nowhere to walk, so the burst starts with the scene.
    BuildThrower({{"wayPoints", json::array()}});
    CameraController::instance->IsPlayerCover = inCover;
    w.RunFor(0.9);
    EXPECT_TRUE(ft_->IsFire);
    EXPECT_EQ(PlayerLost(), 0) << "wind-up";
    EXPECT_FALSE(Playing("F/Flame"));
    w.RunFor(0.2);
    EXPECT_TRUE(Playing("F/Flame"));
    EXPECT_TRUE(Playing("Camera/Fire")) << "the burning screen";
    EXPECT_TRUE(Playing("Player/Fire")) << "the burning body";
    EXPECT_TRUE(w.Get<AudioSource>("F/Roar")->IsPlaying()) << "the flame's roar";
    // The effects play in both cases; cover takes away the damage alone.
    EXPECT_EQ(PlayerLost(), inCover ? 0 : 10);
    // The checks fit a tick every half second from 1.0 s on. The twentieth falls at 1.0 + 19 x 0.5
    // = 10.5 s, so at 10.6 s the loss is 20 x 10 = 200 while the burst, due to end at about 11 s,
    // is still on.
    w.RunFor(9.5);
    EXPECT_EQ(PlayerLost(), inCover ? 0 : 200);
    EXPECT_TRUE(ft_->IsFire);
    w.RunFor(0.5);
    EXPECT_FALSE(ft_->IsFire);
    EXPECT_FALSE(Playing("F/Flame"));
    EXPECT_FALSE(Playing("Camera/Fire"));
    EXPECT_FALSE(Playing("Player/Fire"));
    EXPECT_FALSE(w.Get<AudioSource>("F/Roar")->IsPlaying());
    w.RunFor(1.8);
    EXPECT_FALSE(ft_->IsFire) << "two seconds of pause";
    w.RunFor(0.3);
    EXPECT_TRUE(ft_->IsFire);
}

INSTANTIATE_TEST_SUITE_P(Cover, FlameThrowerBurstTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InCover" : "OutOfCover"; });

TEST_F(FlameThrowerTest, ItsHealthKillsItWithAGasTankHitAndItsDeathBlasts) {
    BuildThrower({{"wayPoints", json::array()}});
    Health* h = H("F");
    h->ImpactHealth(Vec3(0, 1, 0), "Gas", 34, 0);
    EXPECT_TRUE(h->isDead) << "34 x 3 > 100";
    EXPECT_TRUE(Playing("F/Blast"));
    const float rotationY = w.Find("F")->transform.EulerAngles().y;
    // Moves the camera from a bearing of 45 degrees to one of -45, so a thrower still following it
    // would turn away from the angle just read.
    CameraController::instance->transform().SetPosition({-10, 1.5f, 10});
    w.RunFor(0.5);
    EXPECT_NEAR(w.Find("F")->transform.EulerAngles().y, rotationY, 1e-3f) << "a dead thrower no longer turns";
}

TEST_F(FlameThrowerTest, AThrowerRemovedInTheMiddleOfABurstPutsTheBurningScreenOut) {
    BuildThrower({{"wayPoints", json::array()}});
    // Past the wind-up and far from the burst's own end at about 11 s, so when the screen goes out
    // near 5 s, the removal has done it.
    w.RunFor(2);
    ASSERT_TRUE(Playing("Camera/Fire"));
    H("F")->ImpactHealth(Vec3(0, 1, 0), "Gas", 34, 0);
    w.RunFor(2.9);
    EXPECT_TRUE(Playing("Camera/Fire")) << "the burst goes on until the body is removed";
    w.RunFor(0.2);
    ASSERT_TRUE(Gone("F"));
    EXPECT_FALSE(Playing("Camera/Fire"));
}

TEST_F(FlameThrowerTest, TheBurnOutStopsTheFlameAndExplodesTwoSecondsLater) {
    BuildThrower({{"wayPoints", json::array()}});
    // Twelve seconds falls in the pause, which lasts from about 11 to 13 s. The closing check
    // comes at 14.1 s, when the next burst would already be under way.
    w.RunFor(12);
    ft_->PlayFireVFX();
    EXPECT_TRUE(ft_->IsDeath);
    EXPECT_TRUE(Playing("F/Fire"));
    w.RunFor(1.9);
    EXPECT_FALSE(Playing("F/Blast"));
    w.RunFor(0.2);
    EXPECT_TRUE(Playing("F/Blast"));
    EXPECT_FALSE(ft_->IsFire) << "no burst starts after the burn-out";
}

}  // namespace
}  // namespace parapet
