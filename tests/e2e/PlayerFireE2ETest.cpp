#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "e2e/BattleScript.h"
#include "engine/math/MathUtil.h"

namespace parapet::test {
namespace {

// One run of level 1, in game seconds. The first hold shows the rifle's rhythm and wakes the
// soldiers with its first shot: Soldier_0, the ground, Soldier_0 again until he falls and a while
// longer on his body, then two shots at Soldier_2, who lives. The player then sits in cover through
// the soldiers' rounds and steps out once more, aiming at the ground where nobody can be hit.
constexpr double kFirstHold = 1.1;
constexpr double kAimAway = 1.9;
constexpr double kBackOnTarget = 2.4;
constexpr double kOtherTarget = 3.0;
constexpr double kLastAway = 3.3;
constexpr double kFirstRelease = 3.35;
// The player is back in cover 0.4 s after the release.
constexpr double kCoverFrom = 3.9;
constexpr double kCoverTo = 11.85;
constexpr double kSecondHold = 11.9;
constexpr double kOutFrom = 12.1;
constexpr double kOutTo = 19.9;
constexpr double kSecondRelease = 19.95;
constexpr double kQuit = 20.4;

constexpr int kGunLevel = 2;
constexpr double kFrame = 1.0 / 60;
// The enemy bullet pool is looked at every 5 frames: a bullet aimed at the player flies for 0.1 s
// (6 frames), so every one of them is seen at least once. The player is looked at every 20 frames.
constexpr int kPoolStep = 5;
constexpr int kPoolLooksPerPlayerLook = 4;
constexpr double kTimeSlack = 1e-4;

const char* const kCamera = "CoverParent/EyeHeight/CoverDemmy/Camera";

struct Look {
    int frame;
    double time;
    json state;
};

std::vector<Look> Looks(const GameRun& run, const std::string& object, double from, double to) {
    std::vector<Look> out;
    for (const json& d : run.trace) {
        if (d["kind"] != "dump" || d["object"] != object) continue;
        const double t = d["time"].get<double>();
        if (t >= from - kTimeSlack && t <= to + kTimeSlack)
            out.push_back({d["frame"].get<int>(), t, d["state"]});
    }
    return out;
}

Vec3 ToVec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// The player's box collider in the world, from a dump of "Player".
struct PlayerBox {
    Vec3 center{0};
    Vec3 half{0};
    Quat rotation{1, 0, 0, 0};

    bool Contains(Vec3 p) const {
        const Vec3 local = glm::inverse(rotation) * (p - center);
        return std::fabs(local.x) <= half.x + 1e-3f && std::fabs(local.y) <= half.y + 1e-3f &&
               std::fabs(local.z) <= half.z + 1e-3f;
    }
};

bool BoxOf(const json& player, PlayerBox& box) {
    const json collider = Component(player, "BoxCollider");
    if (!collider.is_object()) return false;
    const Vec3 scale = ToVec(player["scale"]);
    box.rotation = FromEuler(ToVec(player["rotation"]));
    box.center = ToVec(player["position"]) + box.rotation * (ToVec(collider["center"]) * scale);
    box.half = 0.5f * ToVec(collider["size"]) * scale;
    return true;
}

// The flight directions of the flying enemy bullets aimed into the player's box. A bullet keeps
// its direction, and one soldier fires a second after the other, so a direction seen in two looks
// in a row is the same bullet.
std::vector<Vec3> AimedAtPlayer(const json& pool, const PlayerBox& box) {
    std::vector<Vec3> out;
    if (!pool.is_object()) return out;
    for (const json& bullet : pool["children"]) {
        if (bullet["active"] != true) continue;
        const json b = Component(bullet, "Bullet");
        if (b.is_object() && b["isMove"] == true && box.Contains(ToVec(b["dronePos"]))) out.push_back(ToVec(b["direction"]));
    }
    return out;
}

bool Same(Vec3 a, Vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-3f))); }

// The frames of the looks at which a bullet aimed at the player, seen in the look before, is gone:
// it hit something (or its lifetime ended) in between.
std::vector<int> BulletEnds(const std::vector<Look>& pool, const PlayerBox& box) {
    std::vector<int> ends;
    std::vector<Vec3> before;
    for (const Look& look : pool) {
        const std::vector<Vec3> now = AimedAtPlayer(look.state, box);
        for (Vec3 d : before) {
            bool still = false;
            for (Vec3 e : now) still = still || Same(d, e);
            if (!still) ends.push_back(look.frame);
        }
        before = now;
    }
    return ends;
}

int HealthField(const json& player, const char* name) {
    const json value = Field(player, "PlayerMovement", name);
    return value.is_number() ? value.get<int>() : -1;
}
int Health(const json& player) { return HealthField(player, "totalHealth"); }
int StartHealth(const json& player) { return HealthField(player, "startHealth"); }

void LookThroughout(std::vector<json>& script, double from, double to) {
    const double playerStep = kPoolStep * kPoolLooksPerPlayerLook * kFrame;
    const int playerLooks = static_cast<int>(std::floor((to - from) / playerStep + 1e-9));
    for (int k = 0; k <= playerLooks * kPoolLooksPerPlayerLook; ++k) {
        const double t = from + k * kPoolStep * kFrame;
        script.push_back({{"at", t}, {"dump", "EnemyBullets"}});
        if (k % kPoolLooksPerPlayerLook == 0) script.push_back({{"at", t}, {"dump", "Player"}});
    }
}

// The player's shots: the soldiers' rifles play the same clip, lower.
std::vector<double> GunshotTimes(const GameRun& run) {
    std::vector<double> out;
    for (const json& r : run.trace)
        if (IsSound(r, "Gunshot") && r["pitch"] == 1) out.push_back(r["time"].get<double>());
    return out;
}

json ShippedGunTable() {
    std::ifstream in(std::filesystem::path(PARAPET_SOURCE_DIR) / "content" / "resources" / "JSON" / "Gun_0.json");
    return json::parse(in);
}

class PlayerFireE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RunFolder f("playerfire");
        // A returning player (no wipe, gun files already copied) whose starting gun is upgraded.
        SeedStore(f, {{"LoadGun", 1}});
        json gun = ShippedGunTable();
        gun["LevelUp"] = kGunLevel;
        std::ofstream(f.data() / "data" / "Gun_0.json") << gun.dump();

        std::vector<json> script;
        HoldFire(script, kFirstHold, kFirstRelease);
        // The soldiers walk and run, so the crosshair is put back on them every frame.
        KeepAiming(script, "Soldier_0/Head", kFirstHold + 0.1, kAimAway, kFrame);
        KeepAiming(script, "Ground", kAimAway, kBackOnTarget);
        KeepAiming(script, "Soldier_0/Head", kBackOnTarget, kOtherTarget, kFrame);
        KeepAiming(script, "Soldier_2/Head", kOtherTarget, kLastAway, kFrame);
        KeepAiming(script, "Ground", kLastAway, kFirstRelease);
        HoldFire(script, kSecondHold, kSecondRelease);
        KeepAiming(script, "Ground", kSecondHold + 0.05, kSecondRelease);

        script.push_back({{"at", 1.0}, {"dump", "Loader"}});
        for (double t : {kCoverFrom, kCoverTo, kOutFrom, kOutTo}) script.push_back({{"at", t}, {"dump", kCamera}});
        LookThroughout(script, kCoverFrom, kCoverTo);
        LookThroughout(script, kOutFrom, kOutTo);
        for (const char* soldier : {"Soldier_1", "Soldier_2"}) script.push_back({{"at", kQuit - 0.1}, {"dump", soldier}});
        script.push_back({{"at", kQuit}, {"quit", true}});
        WriteScript(f.path() / "script.jsonl", script);

        run_ = std::make_unique<GameRun>(RunGame(Args(f, static_cast<int>((kQuit + 2) * 60), 1), f.path() / "trace.jsonl"));
    }
    static void TearDownTestSuite() { run_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(run_);
        ASSERT_EQ(run_->exitCode, 0) << run_->stderrText;
        EXPECT_EQ(run_->stderrText, "");
    }

    static std::unique_ptr<GameRun> run_;
};

std::unique_ptr<GameRun> PlayerFireE2E::run_;

// In cover the soldiers' rounds reach the player without hurting him: his health stays 4500 for
// eight seconds of fire. Out of cover, aiming at the ground, every bullet that reaches him takes
// exactly 10: between two looks at him his health drops by 10 for each bullet aimed at him that
// ended in between (a round's bullets from several soldiers may land in the same frame).
TEST_F(PlayerFireE2E, SoldiersRoundsNeverHurtThePlayerInCoverAndTakeTenABulletOutOfCover) {
    const GameRun& run = *run_;
    const auto camera = Looks(run, kCamera, kCoverFrom, kOutTo);
    ASSERT_EQ(camera.size(), 4u);
    const bool expectedCover[] = {true, true, false, false};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Component(camera[i].state, "CameraController")["IsPlayerCover"], expectedCover[i]) << "at " << camera[i].time;

    const auto coverPlayer = Looks(run, "Player", kCoverFrom, kCoverTo);
    const auto outPlayer = Looks(run, "Player", kOutFrom, kOutTo);
    ASSERT_GE(coverPlayer.size(), 20u);
    ASSERT_GE(outPlayer.size(), 20u);
    PlayerBox box;
    ASSERT_TRUE(BoxOf(coverPlayer[0].state, box)) << "the player has a box collider";

    const std::vector<int> coverEnds = BulletEnds(Looks(run, "EnemyBullets", kCoverFrom, kCoverTo), box);
    for (const Look& p : coverPlayer) {
        EXPECT_EQ(Health(p.state), 4500) << "hurt in cover at " << p.time;
        EXPECT_EQ(StartHealth(p.state), 4500);
    }
    EXPECT_GE(coverEnds.size(), 2u) << "no round of the soldiers flew at the player's collider while he sat in cover";

    const std::vector<int> outEnds = BulletEnds(Looks(run, "EnemyBullets", kOutFrom, kOutTo), box);
    int hits = 0;
    for (size_t i = 1; i < outPlayer.size(); ++i) {
        int ended = 0;
        for (int e : outEnds) ended += e > outPlayer[i - 1].frame && e <= outPlayer[i].frame;
        hits += ended;
        EXPECT_EQ(Health(outPlayer[i - 1].state) - Health(outPlayer[i].state), 10 * ended)
            << ended << " bullets aimed at the player ended between " << outPlayer[i - 1].time << " and " << outPlayer[i].time;
        EXPECT_EQ(StartHealth(outPlayer[i].state), 4500);
    }
    EXPECT_GE(hits, 2) << "no round of the soldiers reached the player out of cover";
    EXPECT_EQ(Health(outPlayer.front().state) - Health(outPlayer.back().state), 10 * hits);

    // Aiming at the ground hurt nobody: Soldier_0 fell in the first hold, the others still stand.
    EXPECT_EQ(CountSounds(run, "SoldierDeath"), 1);
    for (double t : GunshotTimes(run)) EXPECT_LT(t, kFirstRelease) << "a shot left while aiming at the ground";
    for (const char* name : {"Soldier_1", "Soldier_2"}) {
        const auto soldier = Looks(run, name, kQuit - 0.1, kQuit);
        ASSERT_EQ(soldier.size(), 1u);
        EXPECT_EQ(Component(soldier[0].state, "Health")["isDead"], false) << name;
    }
}

// The upgraded rifle's fire rate is its table's value at its level, and it spaces the shots:
// while the crosshair rests on a live soldier a shot leaves on the first frame past the rate,
// never sooner. No shot leaves while the crosshair is on the ground, nor while it stays on the
// soldier who has just fallen; aiming at a live one starts the fire again.
TEST_F(PlayerFireE2E, RifleShotsKeepTheGunsFireRateAndStopOffTargetAndOnADeadSoldier) {
    const GameRun& run = *run_;
    const json table = ShippedGunTable();
    const float rate = table["UpgradeFireRate"][kGunLevel].get<float>();
    ASSERT_GT(std::fabs(rate - table["UpgradeFireRate"][0].get<float>()), 2 * kFrame)
        << "the upgrade changes the rhythm by more than the frame step";
    const auto loader = Looks(run, "Loader", 0, kQuit);
    ASSERT_EQ(loader.size(), 1u);
    EXPECT_FLOAT_EQ(Component(loader[0].state, "Loader")["currGunRateFire"].get<float>(), rate);
    EXPECT_EQ(Component(loader[0].state, "Loader")["gunType"], 0);

    const int deathIndex = FirstIndex(run, [](const json& r) { return IsSound(r, "SoldierDeath"); });
    ASSERT_GE(deathIndex, 0) << "Soldier_0 did not fall";
    const double death = run.trace[static_cast<size_t>(deathIndex)]["time"].get<double>();
    EXPECT_GT(death, kBackOnTarget);
    EXPECT_LT(death, kOtherTarget);

    const std::vector<double> shots = GunshotTimes(run);
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_GE(shots[i] - shots[i - 1], rate - kTimeSlack) << "shots at " << shots[i - 1] << " and " << shots[i];

    // The crosshair on a live soldier: the shots follow each other at the rate.
    const std::pair<double, double> onTarget[] = {{kFirstHold, kAimAway}, {kBackOnTarget, death + kTimeSlack}, {kOtherTarget, kLastAway}};
    for (auto [from, to] : onTarget) {
        std::vector<double> burst;
        for (double t : shots)
            if (t >= from && t < to) burst.push_back(t);
        EXPECT_GE(burst.size(), 2u) << "shots between " << from << " and " << to;
        for (size_t i = 1; i < burst.size(); ++i)
            EXPECT_LE(burst[i] - burst[i - 1], rate + 1.5 * kFrame) << "the fire paused on target at " << burst[i - 1];
    }
    // The crosshair on the ground, on the fallen soldier, and the player back in cover.
    const std::pair<double, double> offTarget[] = {{kAimAway, kBackOnTarget}, {death + kTimeSlack, kOtherTarget}, {kLastAway, kQuit}};
    for (auto [from, to] : offTarget)
        for (double t : shots) EXPECT_FALSE(t >= from && t < to) << "a shot left at " << t << " with no live soldier in the crosshair";
}

}  // namespace
}  // namespace parapet::test
