// The frame thread's figures, each beside the baseline measured in the same run:
//  - a headless battle frame of a three-wave level while the pointer holds the fire view and
//    drags across the enemies (mean, p99, max), beside the empty world's frame;
//  - heap allocations per battle frame, every malloc of the process counted;
//  - the dispatch cost of a behaviour with a per-frame step, active and inactive;
//  - frames paced at 60 fps on the real clock: their distance from the period (p99, max);
//  - a store write on the frame thread (p99, max), the writes after a save and the save itself;
//  - the first launch's frames, where the gun copies are made.
// Prints one line a figure. Usage: bench_FrameBench [--level N] [--frames N] [--content DIR]
// Environment: FRAMEBENCH_ALLOC_LOG=1 writes each allocating frame's count to stderr;
// FRAMEBENCH_ALLOC_SITES=1 writes the call stacks of the steady frames' allocations there;
// FRAMEBENCH_TRACE=FILE writes the battle's trace.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <unistd.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Runtime.h"
#include "engine/core/FramePacer.h"
#include "engine/core/World.h"
#include "engine/services/Platform.h"
#include "engine/store/SettingsStore.h"

namespace {

std::atomic<long> allocations{0};

// FRAMEBENCH_ALLOC_SITES=1: where the steady frames' allocations come from. Each allocation
// made while `tracing` is on, by any thread (the count is of the whole process too), keeps its
// call stack, printed after the run as module+offset addresses (addr2line -f -C -e <module>
// <offset> names them).
constexpr int kSiteDepth = 10;
constexpr int kMaxSites = 20000;
struct Site {
    void* frames[kSiteDepth];
    int depth;
};
Site sites[kMaxSites];
std::atomic<int> siteCount{0};
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;

void NoteSite() {
    if (!tracing || inTrace) return;
    inTrace = true;
    int i = siteCount.fetch_add(1);
    if (i < kMaxSites) sites[i].depth = backtrace(sites[i].frames, kSiteDepth);
    inTrace = false;
}

}  // namespace

// Every heap allocation of the process is counted, whoever makes it (the game, the physics and
// store libraries, the C++ library): malloc and its kin are replaced by counting forwarders to
// glibc's own allocator.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    NoteSite();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    NoteSite();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    NoteSite();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    NoteSite();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace parapet {
namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Spread {
    double mean = 0, p99 = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    for (double x : v) s.mean += x;
    s.mean /= static_cast<double>(v.size());
    std::sort(v.begin(), v.end());
    s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * 0.99))];
    s.max = v.back();
    return s;
}

/// A player's hand on level `level`: START on the power-up panel, then the pointer held on the
/// battlefield, dragged from enemy to enemy of every wave, let go between waves.
std::string WriteFightScript(const std::filesystem::path& folder) {
    auto at = [](double t, const char* phase, double x, double y) {
        return nlohmann::json{{"at", t}, {"pointer", phase}, {"x", x}, {"y", y}};
    };
    std::vector<nlohmann::json> lines;
    double t = 2.0;
    lines.push_back(at(t, "down", 0.5, 0.708));  // START, under the power-up tiles
    lines.push_back(at(t + 0.1, "up", 0.5, 0.708));
    t += 1.0;
    for (int round = 0; round < 6; ++round) {
        lines.push_back(at(t, "down", 0.5, 0.5));
        t += 0.5;
        for (int soldier = 0; soldier < 14; ++soldier) {
            lines.push_back({{"at", t}, {"drag", "Soldier_" + std::to_string(soldier) + "/Head"}, {"seconds", 2.5}});
            t += 2.5;
        }
        lines.push_back(at(t, "up", 0.5, 0.5));
        t += 4.0;
    }
    std::filesystem::path file = folder / "fight.jsonl";
    std::ofstream out(file);
    for (auto& l : lines) out << l.dump() << "\n";
    return file.string();
}

void PrintSites() {
    std::map<std::string, int> counts;
    const int n = std::min(siteCount.load(), kMaxSites);
    for (int i = 0; i < n; ++i) {
        std::string key;
        for (int f = 2; f < sites[i].depth; ++f) {  // past NoteSite and the forwarder
            Dl_info info{};
            char buf[256];
            if (dladdr(sites[i].frames[f], &info) && info.dli_fname)
                std::snprintf(buf, sizeof buf, " %s+0x%lx", std::filesystem::path(info.dli_fname).filename().c_str(),
                              static_cast<unsigned long>(static_cast<char*>(sites[i].frames[f]) -
                                                         static_cast<char*>(info.dli_fbase)));
            else
                std::snprintf(buf, sizeof buf, " %p", sites[i].frames[f]);
            key += buf;
        }
        ++counts[key];
    }
    std::vector<std::pair<int, std::string>> sorted;
    for (auto& [k, c] : counts) sorted.emplace_back(c, k);
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i = 0; i < sorted.size() && i < 100; ++i) std::fprintf(stderr, "%d%s\n", sorted[i].first, sorted[i].second.c_str());
}

void BattleFrames(const std::filesystem::path& folder, const std::string& content, int level, long frames) {
    Options options;
    options.headless = true;
    options.dataDir = (folder / "data").string();
    options.level = level;
    options.script = WriteFightScript(folder);
    if (!content.empty()) options.contentDir = content;
    options.frames = frames;
    if (const char* trace = std::getenv("FRAMEBENCH_TRACE")) options.trace = trace;

    Runtime runtime(options);
    if (!runtime.Start()) {
        std::printf("battle frame: the runtime did not start\n");
        return;
    }
    constexpr double kStep = 1.0 / 60;
    constexpr long kWarmUp = 240;  // the loading screen and the first spawns
    std::vector<double> times;
    std::vector<double> allocs;        // frames that create no object: the steady battle
    std::vector<double> spawnAllocs;   // frames that create objects (waves, first uses of a pool)
    long zeroAllocFrames = 0;
    const bool logAllocs = std::getenv("FRAMEBENCH_ALLOC_LOG") != nullptr;
    const bool traceSites = std::getenv("FRAMEBENCH_ALLOC_SITES") != nullptr;
    for (long i = 0; i < frames && !runtime.QuitRequested(); ++i) {
        long before = allocations.load();
        long objectsBefore = runtime.world().ObjectCount();
        const int sitesBefore = siteCount.load();
        tracing = traceSites && i >= kWarmUp;
        auto start = Clock::now();
        runtime.Frame(kStep);
        auto took = Clock::now() - start;
        tracing = false;
        long made = allocations.load() - before;
        long objectsMade = runtime.world().ObjectCount() - objectsBefore;
        if (logAllocs && made > 0)
            std::fprintf(stderr, "frame %ld: %ld allocations, %+ld objects\n", i, made, objectsMade);
        if (i < kWarmUp) continue;
        times.push_back(Micros(took));
        if (objectsMade > 0) {
            spawnAllocs.push_back(static_cast<double>(made));
            siteCount = std::min(sitesBefore, kMaxSites);  // a spawn's own sites are not wanted
            continue;
        }
        allocs.push_back(static_cast<double>(made));
        if (made == 0) ++zeroAllocFrames;
    }
    runtime.Quit();
    if (traceSites) PrintSites();

    World empty;
    std::vector<double> emptyTimes;
    for (int i = 0; i < 2000; ++i) {
        auto start = Clock::now();
        empty.Frame(kStep);
        emptyTimes.push_back(Micros(Clock::now() - start));
    }
    Spread battle = SpreadOf(times), idle = SpreadOf(emptyTimes), a = SpreadOf(allocs);
    std::printf("headless battle frame, level %d (%zu frames): mean %.1f us, p99 %.1f us, max %.1f us\n", level,
                times.size(), battle.mean, battle.p99, battle.max);
    std::printf("  baseline, empty world frame: mean %.2f us, p99 %.2f us\n", idle.mean, idle.p99);
    Spread spawn = SpreadOf(spawnAllocs);
    std::printf("heap allocations per steady battle frame (no object made): mean %.2f, p99 %.0f, max %.0f; "
                "frames with none: %ld of %zu\n",
                a.mean, a.p99, a.max, zeroAllocFrames, allocs.size());
    std::printf("  frames that make objects (spawns, pools growing): %zu, allocations mean %.0f, max %.0f\n",
                spawnAllocs.size(), spawn.mean, spawn.max);
}

/// The battle paced at 60 fps by the game's frame pacer on the real clock: how far each frame's
/// start lands from one period after the previous one (p99, max), over 5 s.
void PacedFrames(const std::filesystem::path& folder, const std::string& content, int level) {
    Options options;
    options.headless = true;
    options.dataDir = (folder / "paced-data").string();
    options.level = level;
    options.script = WriteFightScript(folder);
    if (!content.empty()) options.contentDir = content;
    Runtime runtime(options);
    if (!runtime.Start()) return;
    constexpr double kRate = 60, kPeriod = 1.0 / kRate;
    RealPacingClock clock;
    FramePacer pacer(clock);
    for (int i = 0; i < 240; ++i) runtime.Frame(kPeriod);  // past the loading screen
    pacer.Start();
    std::vector<double> distance;
    double last = clock.Now();
    for (int i = 0; i < 300 && !runtime.QuitRequested(); ++i) {
        runtime.Frame(kPeriod);
        pacer.WaitForNextFrame(kRate);
        const double now = clock.Now();
        distance.push_back(std::abs(now - last - kPeriod) * 1e6);
        last = now;
    }
    runtime.Quit();
    Spread d = SpreadOf(distance);
    std::printf("paced frames at 60 fps (%zu frames): distance from the 16.67 ms period p99 %.0f us, max %.0f us\n",
                distance.size(), d.p99, d.max);
}

class Ticker : public Behaviour {
public:
    long ticks = 0;
    void OnFrame() override { ++ticks; }
};

void Dispatch() {
    constexpr int kCount = 2000;
    constexpr int kFrames = 2000;
    auto frameMicros = [&](bool active, int count) {
        World world;
        for (int i = 0; i < count; ++i) {
            SceneObject* o = world.CreateObject("ticker");
            o->AddComponent<Ticker>();
            if (!active) o->SetActive(false);
        }
        world.Frame(1.0 / 60);
        auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) world.Frame(1.0 / 60);
        return Micros(Clock::now() - start) / kFrames;
    };
    double none = frameMicros(true, 0);
    double active = frameMicros(true, kCount);
    double inactive = frameMicros(false, kCount);
    std::printf("dispatch: %.1f ns per active behaviour with a frame step, %.1f ns per inactive one "
                "(%d of each; empty frame %.2f us)\n",
                (active - none) * 1000 / kCount, (inactive - none) * 1000 / kCount, kCount, none);
}

void StoreWrites(const std::filesystem::path& folder) {
    SettingsStore store(folder / "store" / "bench.sqlite");
    std::vector<double> times;
    for (int i = 0; i < 400; ++i) {
        auto start = Clock::now();
        store.SetInt("coin", 500 + i);
        times.push_back(Micros(Clock::now() - start));
    }
    Spread s = SpreadOf(times);
    std::printf("store write on the frame thread (400 writes): mean %.1f us, p99 %.1f us, max %.1f us\n", s.mean,
                s.p99, s.max);

    // A claim's pattern: a few writes, a save, then frames (the thread kept busy, as a game keeps
    // it) while the log is copied into the main file; the first write after that starts a new
    // log. The same rounds without the save give the baseline: a write after a pause in writing
    // finds SQLite's code and pages out of the caches.
    auto rounds = [&](bool save, std::vector<double>& saves) {
        std::vector<double> firsts;
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 3; ++i) {
                auto start = Clock::now();
                store.SetInt("claim" + std::to_string(i), round);
                if (i == 0) firsts.push_back(Micros(Clock::now() - start));
            }
            if (save) {
                auto start = Clock::now();
                store.Save();
                saves.push_back(Micros(Clock::now() - start));
            }
            for (auto until = Clock::now() + std::chrono::milliseconds(30); Clock::now() < until;) {
            }
            store.WaitForSave();
        }
        firsts.erase(firsts.begin());  // the first round follows the writes above at once
        return SpreadOf(firsts);
    };
    std::vector<double> saves, none;
    Spread afterSave = rounds(true, saves), afterPause = rounds(false, none), save = SpreadOf(saves);
    std::printf("  first write after a save (19): max %.1f us; after the same pause without a save: max %.1f us; "
                "Save() itself (20): max %.1f us\n",
                afterSave.max, afterPause.max, save.max);
}

/// The frames of a first launch (fresh data folder), where the gun copies are made: the longest
/// of frames 2 to 9, and frame 10, where the copies are marked done (a headless run waits there
/// for any copy not yet on disk; a windowed one looks again at the next frame).
void FirstLaunchFrames(const std::filesystem::path& folder, const std::string& content) {
    Options options;
    options.headless = true;
    options.dataDir = (folder / "first-launch").string();
    if (!content.empty()) options.contentDir = content;
    options.frames = 12;
    Runtime runtime(options);
    if (!runtime.Start()) {
        std::printf("first launch: the runtime did not start\n");
        return;
    }
    std::vector<double> times;
    for (int i = 0; i < 12 && !runtime.QuitRequested(); ++i) {
        auto start = Clock::now();
        runtime.Frame(1.0 / 60);
        times.push_back(Micros(Clock::now() - start));
    }
    runtime.Quit();
    if (times.size() < 10) return;
    double longest = *std::max_element(times.begin() + 1, times.begin() + 9);
    std::printf("first launch, headless: frames 2-9 longest %.1f us, frame 10 %.1f us, frame 1 %.1f us\n", longest,
                times[9], times[0]);
}

}  // namespace
}  // namespace parapet

int main(int argc, char** argv) {
    int level = 7;
    long frames = 3600;
    std::string content;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--level") level = std::atoi(argv[i + 1]);
        else if (flag == "--frames") frames = std::atol(argv[i + 1]);
        else if (flag == "--content") content = argv[i + 1];
    }
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("parapet-framebench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    parapet::BattleFrames(folder, content, level, frames);
    parapet::PacedFrames(folder, content, level);
    parapet::Dispatch();
    parapet::StoreWrites(folder);
    parapet::FirstLaunchFrames(folder, content);
    std::filesystem::remove_all(folder);
    return 0;
}
