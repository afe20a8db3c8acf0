// Frame time of the GL renderer at 1280 x 720 on a battle-like scene: ground, cover, a row of
// soldiers built of 12 primitives each, smoke, muzzle flashes and tracers, a light with
// shadows and a small HUD. Runs on a private Xvfb display when there is none, with Mesa's
// software renderer unless LIBGL_ALWAYS_SOFTWARE is already set. Each iteration is one whole
// world frame plus glFinish, so the GL work is inside the time; the budget_ratio counter is the
// frame time over the 16.67 ms budget of 60 frames per second, and cpu_ms the frame's CPU time over
// all threads. BM_KillCameraFrame draws the same battle through the kill camera's depth of field,
// BM_MultisampledFrame with the multisampling a software rasteriser leaves out by default.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/PostVolume.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualDisplay.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace parapet {
namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

// CPU time of the whole process so far, the rasteriser's threads included.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Gl {
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Window> window;
    std::string error;

    static Gl& Get() {
        static Gl gl;
        return gl;
    }

private:
    Gl() {
        if (!std::getenv("LIBGL_ALWAYS_SOFTWARE")) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        display = VirtualDisplay::StartIfNeeded(&error, 1280, 720);
        if (!HasDisplay()) return;
        WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.hidden = true;
        options.resizable = false;
        window = Window::Create(options, &error);
    }
};

MeshRenderer* Part(World& world, SceneObject* parent, MeshKind kind, Vec3 position, Vec3 scale, Color color) {
    SceneObject* o = world.CreateObject("Part", parent);
    o->transform.SetLocalPosition(position);
    o->transform.SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->color = color;
    return r;
}

/// A soldier of 12 parts: head, helmet, torso, hips, two two-part arms, two legs and a rifle.
void Soldier(World& world, Vec3 at, float yaw) {
    SceneObject* root = world.CreateObject("Soldier");
    root->transform.SetPosition(at);
    root->transform.SetEulerAngles({0, yaw, 0});
    const Color uniform{0.35f, 0.42f, 0.25f, 1}, skin{0.85f, 0.66f, 0.5f, 1}, dark{0.15f, 0.15f, 0.15f, 1};
    Part(world, root, MeshKind::Sphere, {0, 1.65f, 0}, Vec3(0.26f), skin);
    Part(world, root, MeshKind::Sphere, {0, 1.73f, 0}, {0.3f, 0.16f, 0.3f}, uniform);
    Part(world, root, MeshKind::Box, {0, 1.25f, 0}, {0.45f, 0.55f, 0.25f}, uniform);
    Part(world, root, MeshKind::Box, {0, 0.92f, 0}, {0.4f, 0.18f, 0.24f}, uniform);
    for (float side : {-1.0f, 1.0f}) {
        Part(world, root, MeshKind::Capsule, {0.3f * side, 1.3f, 0.05f}, {0.12f, 0.16f, 0.12f}, uniform);
        Part(world, root, MeshKind::Capsule, {0.3f * side, 1.05f, 0.2f}, {0.11f, 0.15f, 0.11f}, skin);
        Part(world, root, MeshKind::Capsule, {0.12f * side, 0.45f, 0}, {0.16f, 0.23f, 0.16f}, uniform);
    }
    Part(world, root, MeshKind::Box, {0.05f, 1.1f, 0.45f}, {0.07f, 0.1f, 0.7f}, dark);
    Part(world, root, MeshKind::Cylinder, {0.05f, 1.13f, 0.9f}, {0.03f, 0.12f, 0.03f}, dark)->transform().SetLocalEulerAngles({90, 0, 0});
}

struct Battle {
    World world;
    RenderSystem* render = nullptr;
    GlRenderer* gl = nullptr;

    Battle(Window& window, int soldiers, std::string& error, bool killCamera = false) {
        auto renderer = GlRenderer::Create(window, &error);
        if (!renderer) return;
        gl = renderer.get();
        auto system = std::make_unique<RenderSystem>(std::move(renderer));
        render = system.get();
        world.AddSystem(std::move(system));
        world.AddSystem(std::make_unique<UISystem>(world));

        SceneObject* cam = world.CreateObject("Main");
        cam->tag = "MainCamera";
        cam->transform.SetPosition({0, 2.2f, -4});
        cam->transform.SetEulerAngles({6, 0, 0});
        cam->AddComponent<Camera>();
        if (killCamera) {  // the kill camera's look: depth of field sharp on the soldiers
            auto* volume = cam->AddComponent<PostVolume>();
            volume->focusDistance = 18;
            volume->focalLength = 80;
        }
        if (soldiers < 0) return;  // the empty frame: a camera clearing the window, nothing drawn
        SceneObject* sun = world.CreateObject("Sun");
        sun->transform.SetEulerAngles({45, 35, 0});
        auto* light = sun->AddComponent<Light>();
        light->fog = true;

        Part(world, nullptr, MeshKind::Plane, {0, 0, 30}, {200, 1, 200}, {0.45f, 0.5f, 0.3f, 1});
        for (int i = 0; i < 14; ++i) {  // sand bags, crates and drums in front of the enemy line
            float x = -13 + 2 * static_cast<float>(i);
            Part(world, nullptr, MeshKind::Capsule, {x, 0.3f, 8}, {0.5f, 0.8f, 0.6f}, {0.7f, 0.62f, 0.45f, 1})
                ->transform().SetLocalEulerAngles({0, 0, 90});
            if (i % 3 == 0) Part(world, nullptr, MeshKind::Box, {x, 0.6f, 12}, Vec3(1.2f), {0.55f, 0.4f, 0.2f, 1});
            if (i % 4 == 1) Part(world, nullptr, MeshKind::Cylinder, {x, 0.6f, 11}, {0.6f, 0.6f, 0.6f}, {0.7f, 0.1f, 0.1f, 1});
        }
        for (int i = 0; i < 6; ++i)  // a far wall and buildings
            Part(world, nullptr, MeshKind::Box, {-40 + 16 * static_cast<float>(i), 4, 60}, {10, 8, 6}, {0.6f, 0.58f, 0.55f, 1});

        for (int i = 0; i < soldiers; ++i) {
            int row = i / 10, col = i % 10;
            Soldier(world, {-11 + 2.4f * static_cast<float>(col), 0, 14 + 5 * static_cast<float>(row)}, 180);
        }

        for (int i = 0; i < 6; ++i) {  // smoke, muzzle flashes and tracers
            SceneObject* fx = world.CreateObject("Smoke");
            fx->transform.SetPosition({-10 + 4 * static_cast<float>(i), 0.5f, 12});
            fx->transform.SetEulerAngles({-90, 0, 0});
            auto* smoke = fx->AddComponent<ParticleSystem>();
            smoke->loop = true;
            smoke->emissionRate = 25;
            smoke->startLifetime = 2.5f;
            smoke->startSpeed = 1.2f;
            smoke->startSize = 0.9f;
            smoke->endSizeFactor = 2.5f;
            smoke->startColor = {0.5f, 0.5f, 0.5f, 0.5f};
            smoke->maxParticles = 100;
            SceneObject* flash = world.CreateObject("Flash");
            flash->transform.SetPosition({-10 + 4 * static_cast<float>(i), 1.2f, 13});
            flash->transform.SetEulerAngles({0, 180, 0});
            auto* muzzle = flash->AddComponent<ParticleSystem>();
            muzzle->loop = true;
            muzzle->duration = 0.25f;
            muzzle->burstCount = 8;
            muzzle->emissionRate = 0;
            muzzle->startLifetime = 0.08f;
            muzzle->startSpeed = 3;
            muzzle->startSize = 0.25f;
            muzzle->additive = true;
            muzzle->startColor = {1, 0.8f, 0.3f, 1};
            SceneObject* bullet = world.CreateObject("Tracer");
            bullet->transform.SetPosition({-8 + 3 * static_cast<float>(i), 1.2f, 2 + 2 * static_cast<float>(i)});
            bullet->AddComponent<TrailRenderer>()->time = 10;
        }

        SceneObject* canvas = world.CreateObject("Hud");
        canvas->AddComponent<Canvas>();
        auto element = [&](Vec2 pos, Vec2 size, Color color, const std::string& text) {
            SceneObject* o = world.CreateObject("E", canvas);
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = pos;
            rt->sizeDelta = size;
            if (text.empty()) {
                o->AddComponent<Image>()->color = color;
            } else {
                auto* t = o->AddComponent<Text>();
                t->text = text;
                t->color = color;
            }
        };
        element({40, 40}, {500, 40}, {0, 0, 0, 0.5f}, "");
        element({40, 40}, {350, 40}, {0.9f, 0.2f, 0.2f, 1}, "");
        element({40, 90}, {400, 60}, {1, 1, 1, 1}, "WAVE 2/3   KILLS 4");
        element({1500, 40}, {380, 60}, {1, 0.85f, 0.2f, 1}, "1250");
        for (int i = 0; i < 4; ++i) element({1400 + 120 * static_cast<float>(i), 900}, {100, 100}, {0.2f, 0.2f, 0.2f, 0.7f}, "");
        element({935, 515}, {50, 50}, {1, 1, 1, 0.8f}, "");
    }

    void Frame(float t) {
        // Tracers move, so the trails keep changing like the battle's.
        int i = 0;
        for (SceneObject* o : world.Roots()) {
            if (o->name != "Tracer") continue;
            float phase = t * 3 + static_cast<float>(i++);
            o->transform.SetPosition({std::sin(phase) * 8, 1.2f, 6 + std::cos(phase) * 4});
        }
        world.Frame(1.0 / 60);
        glFinish();
    }
};

void RunBattle(benchmark::State& state, bool killCamera, bool multisampled = false) {
    Gl& gl = Gl::Get();
    if (!gl.window) {
        state.SkipWithError(("no GL window: " + gl.error).c_str());
        return;
    }
    QualityLevels::Current().SetLevel(static_cast<int>(state.range(1)));
    QualityLevels::Current().vSyncCount = 0;
    std::string error;
    Battle battle(*gl.window, static_cast<int>(state.range(0)), error, killCamera);
    if (!battle.gl) {
        state.SkipWithError(("renderer: " + error).c_str());
        return;
    }
    battle.gl->multisampleOnSoftware = multisampled;
    float t = 0;
    for (int i = 0; i < 30; ++i) battle.Frame(t += 1.0f / 60);  // warm up: particles fill, shaders settle
    double totalMs = 0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        battle.Frame(t += 1.0f / 60);
        gl.window->SwapBuffers();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    double frameMs = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0;
    state.counters["frame_ms"] = frameMs;
    // The work of a frame over all threads: steadier than frame_ms on a machine others share.
    state.counters["cpu_ms"] = state.iterations() ? (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations()) : 0;
    state.counters["budget_ratio"] = frameMs / kBudgetMs;
    state.counters["meshes"] = battle.render->stats.meshes;
    state.counters["particles"] = battle.render->stats.particles;
    state.counters["draw_calls"] = battle.render->stats.drawCalls;
    state.SetLabel(battle.gl->GpuName() + ", quality " + std::to_string(state.range(1)));
    QualityLevels::Current().Reset();
}

void BM_BattleFrame(benchmark::State& state) { RunBattle(state, false); }
// The same battle seen through the kill camera's depth of field.
void BM_KillCameraFrame(benchmark::State& state) { RunBattle(state, true); }
// The battle multisampled as a graphics processor draws the levels that ask for it (a software
// rasteriser does not, by default).
void BM_MultisampledFrame(benchmark::State& state) { RunBattle(state, false, true); }

// Soldiers (-1: the empty frame, the floor the others are measured against), quality level.
BENCHMARK(BM_BattleFrame)
    ->Args({-1, 1})
    ->Args({-1, 4})
    ->Args({8, 4})
    ->Args({40, 4})
    ->Args({8, 1})
    ->Args({40, 1})
    ->Args({40, 2})
    ->Args({40, 3})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
// Soldiers, quality level.
BENCHMARK(BM_KillCameraFrame)->Args({8, 1})->Args({8, 4})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MultisampledFrame)->Args({-1, 4})->Args({8, 4})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace parapet

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window and the display go before static destruction ends the process.
    parapet::Gl::Get().window.reset();
    parapet::Gl::Get().display.reset();
    return 0;
}
