#include "app/Runtime.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

#include "app/AutoPlay.h"
#include "app/CrashHandler.h"
#include "app/DragAim.h"
#include "app/ScriptDump.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/MainThread.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FramePacer.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/tween/TweenSystem.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/ui/UIPointerInput.h"
#include "engine/ui/UISystem.h"
#include "engine/io/Document.h"
#include "game/battle/CameraController.h"
#include "game/services/FrameRateManager.h"
#include "game/startup/Loader.h"

namespace parapet {

namespace {
// The content folder: --content, else the source tree's (a build run from its tree), else the
// installed copy beside the executable (<prefix>/share/parapet/content).
std::string ContentDirectory(const std::string& given) {
    namespace fs = std::filesystem;
    if (!given.empty()) return given;
    if (fs::exists(fs::path(PARAPET_DEFAULT_CONTENT_DIR) / "scenes" / "build.json")) return PARAPET_DEFAULT_CONTENT_DIR;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "parapet" / "content";
        if (fs::exists(installed / "scenes" / "build.json")) return installed.string();
    }
    return PARAPET_DEFAULT_CONTENT_DIR;
}
}  // namespace

Runtime::Runtime(const Options& options) : options_(options) {}

void Runtime::SetRenderBackend(std::unique_ptr<RenderBackend> backend) { renderBackend_ = std::move(backend); }

Runtime::~Runtime() {
    if (world_) world_->DestroyAll();
    if (simulatedClock_) PacingClock::SetCurrent(nullptr);
    world_.reset();
    MainThreadQueue::Get().Clear();
    if (platform_) {
        platform_->Outside().analytics.Recorder().RemoveListener(analyticsListener_);
        platform_->Outside().vibration.RemoveListener(vibrationListener_);
    }
    Log::RemoveListener(logListener_);
    trace_.Flush();
}

bool Runtime::Start() {
    namespace fs = std::filesystem;
    std::string content = ContentDirectory(options_.contentDir);
    if (!fs::exists(fs::path(content) / "scenes" / "build.json")) {
        std::fprintf(stderr, "parapet: error: %s is not a content folder (no scenes/build.json)\n", content.c_str());
        return false;
    }
    if (!options_.trace.empty() && !trace_.Open(options_.trace)) {
        std::fprintf(stderr, "parapet: error: cannot write the trace file %s\n", options_.trace.c_str());
        return false;
    }
    trace_.KeepInMemory(false);
    if (options_.headless) {
        Log::SetEcho(false);
        // No window: the UI is laid out and pressed at the size a window would have.
        Screen::width = options_.windowWidth;
        Screen::height = options_.windowHeight;
    }

    std::optional<fs::path> dataOverride;
    if (!options_.dataDir.empty()) dataOverride = fs::path(options_.dataDir);
    DataFolder folders(dataOverride);
    InstallCrashHandler(folders.State().string());
    ServicesOptions so;
    so.stateDir = folders.State();
    so.cacheDir = folders.Cache() / "downloads";
    so.catalogueSource = (fs::path(content) / "levels").string();
    so.offline = options_.offline;
    auto services = std::make_unique<Services>(so);
    if (!options_.gpuName.empty()) services->device.SetGpuName(options_.gpuName);
    services->device.SetDevMode(options_.dev);
    auto store = std::make_unique<SettingsStore>(folders.Data() / "settings.db");
    platform_ = std::make_unique<Platform>(std::move(store), std::move(folders),
                                           TextAssets(TextAssets::DefaultRoot(content)), std::move(services));

    world_ = std::make_unique<World>();
    world_->random.Seed(options_.seed);
    const bool deterministic = options_.headless || !options_.screenshot.empty();
    if (deterministic) {
        // Deterministic runs simulate real time: the pacer's sleeps and spins move a virtual
        // clock, never the machine's, so a run is exactly repeatable and takes no wall time.
        simulatedClock_ = std::make_unique<SimulatedPacingClock>();
        PacingClock::SetCurrent(simulatedClock_.get());
        world_->clock.SetRealtimeSource(simulatedClock_->RealtimeSource());
    }
    std::unique_ptr<ScriptedInput> script;
    if (!options_.script.empty()) {
        std::string error;
        script = ScriptedInput::Load(options_.script, error);
        if (!script) {
            std::fprintf(stderr, "parapet: error: %s\n", error.c_str());
            return false;
        }
        script->SetHandler([this](const nlohmann::json& entry) { HandleScriptEntry(entry); });
    }
    InstallSystems(std::move(script), content);
    WireTrace();

    const Json* build = library_->Load("scenes/build");
    if (!build || !build->contains("scenes")) {
        std::fprintf(stderr, "parapet: error: %s/scenes/build.json has no scene list\n", content.c_str());
        return false;
    }
    world_->Scenes().SetBuildList((*build)["scenes"].get<std::vector<std::string>>());
    UseDocumentScenes(*world_, *library_);
    world_->Scenes().LoadSceneNow(0);
    for (FrameRateManager* pacer : world_->FindObjectsOfType<FrameRateManager>(true))
        pacer->TargetFrameRate = static_cast<float>(options_.fps);
    if (options_.level && Loader::instance) {
        Loader::instance->isTest = true;
        Loader::instance->LevelToTest = *options_.level;
        Loader::instance->openTestLevel = true;
    }
    return true;
}

void Runtime::InstallSystems(std::unique_ptr<ScriptedInput> script, const std::string& content) {
    // Order matters within a phase: the script feeds input before Input reads its queue.
    auto library = std::make_unique<ContentLibrary>(content);
    library_ = library.get();
    world_->AddSystem(std::move(library));
    if (script) {
        world_->AddSystem(std::move(script));
        auto drag = std::make_unique<DragAim>();
        dragAim_ = drag.get();
        world_->AddSystem(std::move(drag));
    }
    if (options_.autoplay) {
        auto bot = std::make_unique<AutoPlay>(options_.seed, trace_);
        if (options_.autoplayLevels > 0)
            bot->QuitAfter(options_.autoplayLevels, [this] { quitRequested_ = true; });
        world_->AddSystem(std::move(bot));
    }
    world_->AddSystem(std::make_unique<Input>());
    world_->AddSystem(std::make_unique<PhysicsWorld>());
    world_->AddSystem(std::make_unique<UISystem>(*world_));
    world_->AddSystem(std::make_unique<UIPointerInput>());
    world_->AddSystem(std::make_unique<TweenSystem>());
    world_->AddSystem(std::make_unique<AnimationSystem>());
    const bool silent = options_.headless || !options_.screenshot.empty();
    auto audio = silent ? std::make_unique<AudioSystem>() : std::make_unique<AudioSystem>(OpenAudioBackend());
    audio->SetPlayListener([this](const SoundPlay& play) {
        trace_.Record("sound", {{"name", play.name}, {"volume", FloatJson(play.volume)}, {"pitch", FloatJson(play.pitch)}});
    });
    world_->AddSystem(std::move(audio));
    // Drawing comes last: it sees the frame as the behaviours left it.
    world_->AddSystem(std::make_unique<RenderSystem>(std::move(renderBackend_)));
}

void Runtime::WireTrace() {
    logListener_ = Log::AddListener([this](LogLevel level, const std::string& text) {
        trace_.Record("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    analyticsListener_ = platform_->Outside().analytics.Recorder().AddListener([this](const AnalyticsRecord& r) {
        trace_.Record("analytics", {{"service", r.service}, {"name", r.name}, {"params", r.params}});
    });
    vibrationListener_ = platform_->Outside().vibration.AddListener([this](const VibrationRecord& v) {
        trace_.Record("vibrate", {{"ms", v.ms}});
    });
    platform_->Store().SetListener([this](const SettingsChange& c) {
        switch (c.kind) {
            case SettingsChange::Kind::Int: trace_.Record("setting", {{"key", c.key}, {"value", c.intValue}}); break;
            case SettingsChange::Kind::String: trace_.Record("setting", {{"key", c.key}, {"value", c.stringValue}}); break;
            case SettingsChange::Kind::Deleted: trace_.Record("setting", {{"key", c.key}, {"deleted", true}}); break;
            case SettingsChange::Kind::Cleared: trace_.Record("setting", {{"cleared", true}}); break;
        }
    });
    world_->Scenes().AddLoadedListener([this](int index) { trace_.Record("scene", {{"index", index}}); });
}

void Runtime::Frame(double seconds) {
    ++frames_;
    world_->Frame(seconds);
    // Slow motion (the kill camera) shows in the trace as each change of the time scale.
    if (world_->clock.timeScale != tracedTimeScale_) {
        tracedTimeScale_ = world_->clock.timeScale;
        trace_.Record("timescale", {{"value", FloatJson(tracedTimeScale_)}});
    }
    // Without a pacer in the scene the virtual clock still keeps up with the frames.
    if (simulatedClock_) {
        double due = static_cast<double>(frames_) * seconds;
        if (simulatedClock_->Now() < due) simulatedClock_->Advance(due - simulatedClock_->Now());
    }
}

void Runtime::HandleScriptEntry(const nlohmann::json& entry) {
    if (entry.contains("dump")) {
        trace_.Record("dump", DumpRecord(*world_, entry["dump"].get<std::string>()));
    } else if (entry.contains("focus")) {
        std::string what = entry["focus"].get<std::string>();
        Loader* loader = Loader::instance;
        if (!loader) return;
        if (what == "lost") loader->OnApplicationFocus(false);
        if (what == "gained") loader->OnApplicationFocus(true);
        if (what == "pause") loader->OnApplicationPause(true);
        if (what == "resume") loader->OnApplicationPause(false);
    } else if (entry.contains("click")) {
        std::string name = entry["click"].get<std::string>();
        UISystem* ui = world_->GetSystem<UISystem>();
        if (!ui || !ui->ClickButton(name)) Log::Warning("Script: no active button named " + name + " to click");
    } else if (entry.contains("drag")) {
        if (dragAim_) dragAim_->Start(entry["drag"].get<std::string>(), entry.value("seconds", 1.0), world_->clock.time);
    } else if (entry.contains("aim")) {
        std::string path = entry["aim"].get<std::string>();
        SceneObject* target = world_->FindIncludingInactive(path);
        if (!target || !CameraController::instance)
            Log::Warning("Script: nothing to aim at named " + path);
        else
            CameraController::instance->AimAt(*target);
    } else if (entry.contains("quit")) {
        quitRequested_ = true;
    }
}

void Runtime::Quit() {
    if (quitSent_) return;
    quitSent_ = true;
    if (Loader::instance) Loader::instance->OnApplicationQuit();
    trace_.Flush();
}

}  // namespace parapet
