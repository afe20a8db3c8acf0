// One frame of the runner rush's crowd: 100 runners on the staged battle's field (90 x 110 m with
// its walls) steering along their paths and round each other, 1/60 s. The runners run from their
// spawn points to the grid of destinations in front of the player and back again, so the crowd
// stays on the move. Reported as a fraction of a 16.67 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace parapet {
namespace {

constexpr float kNavFrame = 1.0f / 60;
constexpr int kRunners = 100;
constexpr int kLegFrames = 900;  // a run from the spawns to the destinations takes about 10 s

NavBox Wall(float x, float z, float w, float h, float d) {
    return {Vec3(x - w / 2, 0, z - d / 2), Vec3(x + w / 2, h, z + d / 2)};
}

struct Rush {
    NavMesh mesh;
    std::unique_ptr<NavCrowd> crowd;
    std::vector<int> ids;
    std::vector<Vec3> spawns{{-12, 0, 62}, {-4, 0, 64}, {4, 0, 64}, {12, 0, 62}};
    std::vector<Vec3> targets;
    long frame = 0;

    Rush() {
        mesh.Build({{Vec3(-45, -1, -20), Vec3(45, 0, 90)}},
                   {Wall(-10, 34, 4, 1.4f, 0.8f), Wall(0, 36, 4, 1.4f, 0.8f), Wall(10, 34, 4, 1.4f, 0.8f),
                    Wall(-4, 56, 4, 2, 1), Wall(6, 57, 4, 2, 1), Wall(0, 1.2f, 3, 1, 0.6f)});
        crowd = std::make_unique<NavCrowd>(mesh);
        for (float z : {10.f, 13.f, 16.f, 19.f})
            for (float x : {-12.f, -6.f, 0.f, 6.f, 12.f}) targets.emplace_back(x, 0, z);
        for (int i = 0; i < kRunners; ++i)
            ids.push_back(crowd->Add(spawns[static_cast<size_t>(i) % spawns.size()], {0.4f, 1.8f, 6, 12}));
        Head(true);
    }

    void Head(bool forward) {
        for (size_t i = 0; i < ids.size(); ++i)
            crowd->SetTarget(ids[i], forward ? targets[(i * 7) % targets.size()] : spawns[i % spawns.size()]);
    }

    void Frame() {
        if (++frame % kLegFrames == 0) Head((frame / kLegFrames) % 2 == 0);
        crowd->Update(kNavFrame);
    }
};

void BM_RunnerCrowdFrame(benchmark::State& state) {
    Rush rush;
    for (auto _ : state) rush.Frame();
    state.counters["agents"] = rush.crowd->ActiveCount();
    state.counters["polygons"] = rush.mesh.PolygonCount();
    // Seconds per iteration over the 16.67 ms of a frame.
    state.counters["frame_fraction"] = benchmark::Counter(static_cast<double>(state.iterations()) * kNavFrame,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunnerCrowdFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_NavMeshBuild(benchmark::State& state) {
    for (auto _ : state) {
        Rush rush;
        benchmark::DoNotOptimize(rush.mesh.PolygonCount());
    }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parapet

BENCHMARK_MAIN();
