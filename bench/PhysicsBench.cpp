// One fixed physics step of a busy battle: 40 animated soldiers (ten kinematic trigger bones
// each on the body-part layer), 300 bullets in flight (small fast triggers, swept every step,
// recycled like a pool) and the player's aim ray. Reported as a fraction of a 16.67 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace parapet {
namespace {

// Used only to scale the reported fraction; the simulation itself advances by the longer kStep.
constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;
constexpr int kBodyPartLayer = 10;

class HitCounter : public Behaviour {
public:
    // Must be set before the first physics step. All bullets point at the one counter in Battle,
    // so the total is shared.
    long* hits = nullptr;
    void OnTriggerEnter(Collider&) override { ++*hits; }
};

// The scene both benchmarks run on. The bullets' counters hold the address of `hits`, so a Battle
// has to stay where it was built.
struct Battle {
    World world;
    PhysicsWorld* physics = nullptr;
    std::vector<Ragdoll> ragdolls;
    std::vector<Transform*> limbs;
    std::vector<Rigidbody*> bullets;
    std::vector<Vec3> heads;
    // A fixed seed gives each Battle the same sequence of random numbers, which keeps runs
    // comparable.
    std::mt19937 random{7};
    long hits = 0;
    long steps = 0;

    Battle() {
        auto system = std::make_unique<PhysicsWorld>();
        // Taken before the move, since the world owns the system from then on.
        physics = system.get();
        world.AddSystem(std::move(system));
        SceneObject* ground = world.CreateObject("Ground");
        ground->transform.SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
        for (int i = 0; i < 12; ++i) {
            SceneObject* cover = world.CreateObject("Cover");
            cover->tag = "NonHit";
            cover->transform.SetPosition({-22.0f + 4 * static_cast<float>(i), 0.5f, 6});
            cover->AddComponent<BoxCollider>()->size = {2, 1, 0.6f};
        }
        // Soldiers come before bullets because Fire picks from `heads`, and `heads.size() - 1`
        // would wrap round on an empty list. The grid spans x from -17.5 to 17.5 and z from 10 to
        // 30.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 8; ++col)
                AddSoldier({-17.5f + 5 * static_cast<float>(col), 0, 10.0f + 5 * static_cast<float>(row)});
        for (int i = 0; i < 300; ++i) AddBullet();
    }

    // The meaning of `size` depends on `shape`: 0 is a box with its full extents, 1 a sphere with
    // x as radius, anything else a capsule with x as radius and y as height. Only capsules join
    // `limbs`, so boxes and spheres are not swung by Animate.
    SceneObject* AddBone(SceneObject* parent, const char* name, Vec3 local, int shape, Vec3 size) {
        SceneObject* bone = world.CreateObject(name, parent);
        bone->SetLayer(kBodyPartLayer);
        bone->tag = std::string(name) == "Head" ? "Head" : "Body";
        bone->transform.SetLocalPosition(local);
        // Kinematic bodies follow their transforms and not forces, which is how Animate can pose
        // them.
        bone->AddComponent<Rigidbody>()->isKinematic = true;
        Collider* c = nullptr;
        if (shape == 0) {
            auto* box = bone->AddComponent<BoxCollider>();
            box->size = size;
            c = box;
        } else if (shape == 1) {
            auto* sphere = bone->AddComponent<SphereCollider>();
            sphere->radius = size.x;
            c = sphere;
        } else {
            auto* capsule = bone->AddComponent<CapsuleCollider>();
            capsule->radius = size.x;
            capsule->height = size.y;
            c = capsule;
            limbs.push_back(&bone->transform);
        }
        c->isTrigger = true;
        return bone;
    }

    // Builds ten bones: hips, chest, head and seven capsule limbs, so 40 soldiers give 280 limbs
    // to animate.
    void AddSoldier(Vec3 at) {
        SceneObject* root = world.CreateObject("Soldier");
        root->tag = "Enemy";
        root->transform.SetPosition(at);
        root->transform.SetRotation(FromEuler({0, 180, 0}));
        SceneObject* hips = AddBone(root, "Hips", {0, 1.0f, 0}, 0, {0.35f, 0.2f, 0.25f});
        SceneObject* chest = AddBone(hips, "Chest", {0, 0.45f, 0}, 0, {0.4f, 0.45f, 0.25f});
        AddBone(chest, "Head", {0, 0.4f, 0}, 1, {0.12f, 0, 0});
        SceneObject* armL = AddBone(chest, "ArmL", {-0.25f, 0.1f, 0}, 2, {0.06f, 0.32f, 0});
        SceneObject* armR = AddBone(chest, "ArmR", {0.25f, 0.1f, 0}, 2, {0.06f, 0.32f, 0});
        AddBone(armL, "ForearmL", {0, -0.3f, 0}, 2, {0.05f, 0.3f, 0});
        AddBone(armR, "ForearmR", {0, -0.3f, 0}, 2, {0.05f, 0.3f, 0});
        AddBone(hips, "ThighL", {-0.12f, -0.25f, 0}, 2, {0.08f, 0.45f, 0});
        SceneObject* thighR = AddBone(hips, "ThighR", {0.12f, -0.25f, 0}, 2, {0.08f, 0.45f, 0});
        AddBone(thighR, "ShinR", {0, -0.45f, 0}, 2, {0.06f, 0.45f, 0});
        // The bone offsets added up: 1.0 + 0.45 + 0.4 = 1.85. It can be stored once because
        // neither the head nor its parents are animated; changing an offset above means changing
        // this too.
        heads.push_back(at + Vec3(0, 1.85f, 0));
        ragdolls.emplace_back(*root);
        ragdolls.back().SetRagdoll(false);
    }

    // Sends a bullet from a muzzle line at z = -30 towards a random soldier, 0.1 to 0.9 m below
    // the head's centre. Used for new and spent bullets alike.
    void Fire(Rigidbody& rb) {
        std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
        std::uniform_int_distribution<size_t> pick(0, heads.size() - 1);
        Vec3 muzzle{jitter(random) * 10, 1.5f, -30};
        Vec3 target = heads[pick(random)] + Vec3(jitter(random), jitter(random) - 0.5f, 0);
        Vec3 dir = glm::normalize(target - muzzle);
        // Starts the bullet 0 to 48 m along its path, so the bullets are spread over the field
        // instead of bunched at the muzzle.
        rb.transform().SetPosition(muzzle + dir * (jitter(random) + 0.4f) * 60.0f);
        // At 100 m/s a bullet covers 2 m in one 0.02 s step, far more than a limb's thickness, so
        // testing end positions alone would miss most limbs.
        rb.velocity = dir * 100.0f;
    }

    void AddBullet() {
        SceneObject* o = world.CreateObject("Bullet");
        o->tag = "Bullet";
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->radius = 0.05f;
        sphere->isTrigger = true;
        o->AddComponent<HitCounter>()->hits = &hits;
        bullets.push_back(rb);
        Fire(*rb);
    }

    /// What the rest of a frame does to the physics: the animation moves the limbs, spent
    /// bullets go back to the pool and a few come out of it again.
    void Animate() {
        // Advances 0.12 radians a step, so a full swing takes about 52 steps. The 0.7 offset per
        // limb keeps them from moving in unison.
        float phase = static_cast<float>(steps) * kStep * 6;
        for (size_t i = 0; i < limbs.size(); ++i)
            limbs[i]->SetLocalRotation(FromEuler({25 * std::sin(phase + 0.7f * static_cast<float>(i)), 0, 0}));
        for (size_t i = 0; i < bullets.size(); ++i) {
            Rigidbody& rb = *bullets[i];
            Vec3 p = rb.transform().Position();
            // The last row stands at z = 30, so a bullet past 40 has nothing left to hit.
            if (p.z > 40 || std::fabs(p.x) > 50) Fire(rb);
            // Ten of the 300 bullets a step, each one every 30 steps: at step 0 these are bullets
            // 0, 30, 60 and so on to 270.
            if ((static_cast<long>(i) + steps) % 30 == 0) {  // the pool's churn: off and on again
                rb.gameObject().SetActive(false);
                rb.gameObject().SetActive(true);
            }
        }
    }

    // Aims at the next head each time `steps` goes up and tells whether the ray hit a body part;
    // striking cover or ground counts as a miss. The collider is read only after Raycast reports a
    // hit.
    bool Aim() {
        RaycastHit hit;
        Vec3 eye{0, 1.6f, -30};
        Vec3 target = heads[static_cast<size_t>(steps) % heads.size()];
        return physics->Raycast(eye, target - eye, 1000, LayerMask::Default, hit, true) &&
               hit.collider->gameObject().Layer() == kBodyPartLayer;
    }

    void Step() {
        Animate();
        physics->FixedStep(world, kStep);
        // Counted last, so the limb phase and the choice of recycled bullets in Animate use the
        // same number.
        ++steps;
    }
};

// Inverting the rate turns it into time per frame's worth: 1000 iterations in 0.5 s give 0.5 /
// (1000 / 60) = 0.03, or 3% of a frame.
benchmark::Counter FrameFraction(const benchmark::State& state) {
    // Seconds per iteration over the 16.67 ms of a frame.
    return benchmark::Counter(static_cast<double>(state.iterations()) * kFrame,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PhysicsFixedStep(benchmark::State& state) {
    Battle battle;
    for (int i = 0; i < 50; ++i) battle.Step();  // let the bullets spread out
    long onTarget = 0;
    for (auto _ : state) {
        battle.Step();
        // Inside the timed loop, so the reported fraction covers the ray as well as the step.
        onTarget += battle.Aim() ? 1 : 0;
    }
    auto stats = battle.physics->GetStats();
    state.counters["frame_fraction"] = FrameFraction(state);
    state.counters["colliders"] = stats.colliders;
    state.counters["bodies"] = stats.bodies;
    state.counters["sweeps"] = stats.sweeps;
    state.counters["touching_pairs"] = stats.touchingPairs;
    // Both numbers include the 50 untimed steps, so the ratio holds; the aim ratio below counts
    // timed iterations only.
    state.counters["hits_per_step"] = static_cast<double>(battle.hits) / static_cast<double>(battle.steps);
    state.counters["aim_on_target"] =
        static_cast<double>(onTarget) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMicrosecond);

void BM_AimRay(benchmark::State& state) {
    Battle battle;
    // One step before timing, so the ray meets a world the physics has already processed.
    battle.Step();
    long onTarget = 0;
    for (auto _ : state) {
        onTarget += battle.Aim() ? 1 : 0;
        // Moves the aim to the next head without stepping the physics, so the rays sweep all 40
        // soldiers in a still scene.
        ++battle.steps;
    }
    state.counters["frame_fraction"] = FrameFraction(state);
    // Keeps the compiler from dropping the count, which nothing else reads.
    benchmark::DoNotOptimize(onTarget);
}
BENCHMARK(BM_AimRay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace parapet

BENCHMARK_MAIN();
