#include "app/Runtime.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/AutoPlay.h"
#include "app/CrashHandler.h"
#include "app/DragAim.h"
#include "app/Notice.h"
#include "app/ScriptDump.h"
#include "app/SdlInput.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SmallBlocks.h"
#include "engine/core/MainThread.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FramePacer.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/tween/TweenSystem.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/ui/UIPointerInput.h"
#include "engine/ui/UISystem.h"
#include "engine/io/Document.h"
#include "engine/io/TemplatePool.h"
#include "engine/store/Files.h"
#include "game/battle/CameraController.h"
#include "game/battle/PauseMenu.h"
#include "game/services/Preferences.h"
#include "game/services/SettingsPanel.h"
#include "game/services/FrameRateManager.h"
#include "game/sound/SoundRecipes.h"
#include "game/startup/Loader.h"

namespace parapet {

namespace {
// The content folder: --content, else the installed copy beside the executable
// (<prefix>/bin/parapet reads <prefix>/share/parapet/content), else the source tree's (a build
// run from its tree). The installed copy comes first, so an installed game never reads a source
// tree that happens to be where it was built.
std::string ContentDirectory(const std::string& given) {
    namespace fs = std::filesystem;
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "parapet" / "content";
        if (fs::exists(installed / "scenes" / "build.json", ec)) return installed.string();
    }
    return PARAPET_DEFAULT_CONTENT_DIR;
}
// Why a --data-dir folder cannot hold the game's data ("" when it can): it must be, or become, a
// folder this process may write in.
std::string UnusableFolder(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return ec ? ec.message() : "it is not a folder";
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    for (const char* sub : {"data", "cache", "state"})
        if (fs::exists(dir / sub, ec) && !fs::is_directory(dir / sub, ec))
            return (dir / sub).string() + " is not a folder";
    return "";
}

// The scene list of build.json, or why it cannot be used.
std::string BuildList(const Json* build, std::vector<std::string>& scenes) {
    if (!build) return "cannot be read (see the log)";
    if (!build->is_object() || !build->contains("scenes")) return "has no scene list (\"scenes\")";
    const Json& list = (*build)["scenes"];
    if (!list.is_array() || list.empty()) return "/scenes wants a list of scene names, not " + DescribeJson(list);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string() || list[i].get<std::string>().empty())
            return fmt::format("/scenes/{} wants a scene name, not {}", i, DescribeJson(list[i]));
        scenes.push_back(list[i].get<std::string>());
    }
    return "";
}

}  // namespace

Runtime::Runtime(const Options& options) : options_(options) {}

void Runtime::SetRenderBackend(std::unique_ptr<RenderBackend> backend) { renderBackend_ = std::move(backend); }

Runtime::~Runtime() {
    if (world_) world_->DestroyAll();
    if (simulatedClock_) PacingClock::SetCurrent(nullptr);
    world_.reset();
    SettingsPanel::quitHandler = nullptr;
    preferences_.reset();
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
    // The log reaches the trace before anything can go wrong with the folders or the store.
    logListener_ = Log::AddListener([this](LogLevel level, const std::string& text) {
        if (!trace_.Active()) return;
        trace_.Record("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    if (options_.headless) {
        Log::SetEcho(false);
        // No window: the UI is laid out and pressed at the size a window would have.
        Screen::width = options_.windowWidth;
        Screen::height = options_.windowHeight;
    }

    std::optional<fs::path> dataOverride;
    if (!options_.dataDir.empty()) {
        dataOverride = fs::path(options_.dataDir);
        if (std::string problem = UnusableFolder(*dataOverride); !problem.empty()) {
            std::fprintf(stderr, "parapet: error: --data-dir %s cannot be used: %s\n", options_.dataDir.c_str(),
                         problem.c_str());
            return false;
        }
    }
    // The player's preferences are not progress: their own store, in the config folder.
    preferences_ = std::make_unique<Preferences>(std::make_unique<SettingsStore>(
        Preferences::ConfigFolder(dataOverride) / Preferences::kFileName));
    DataFolder folders(dataOverride);
    const std::string lastCrash = InstallCrashHandler(folders.State().string());
    ServicesOptions so;
    so.stateDir = folders.State();
    so.cacheDir = folders.Cache() / "downloads";
    so.catalogueSource = (fs::path(content) / "levels").string();
    so.offline = options_.offline;
    auto services = std::make_unique<Services>(so);
    if (!options_.gpuName.empty()) services->device.SetGpuName(options_.gpuName);
    services->device.SetDevMode(options_.dev);
    if (int removed = RemoveStaleTempFiles(folders.Data()))
        Log::Info(fmt::format("Removed {} temporary files left by an interrupted write in {}", removed,
                              folders.Data().string()));
    auto store = std::make_unique<SettingsStore>(folders.Data() / "settings.db");
    // Said in every mode, headless runs included, where the log is not echoed.
    if (!store->Problem().empty()) ReportStoreProblem(store->Problem());
    store->SetProblemListener([this](const std::string& problem) { ReportStoreProblem(problem); });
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
    // Spare small blocks for the battle's first bursts of routines and tweens (about 220 KB).
    constexpr std::size_t kLargestSpare = 2048;
    constexpr int kSpares = 16;
    small_blocks::ReserveEach(kLargestSpare, kSpares);
    world_->AddSystem(std::make_unique<NoticeBoard>());
    world_->AddSystem(std::make_unique<DevCrashKey>());
    WireTrace();

    std::vector<std::string> scenes;
    if (std::string problem = BuildList(library_->Load("scenes/build"), scenes); !problem.empty()) {
        std::fprintf(stderr, "parapet: error: %s/scenes/build.json: %s\n", content.c_str(), problem.c_str());
        return false;
    }
    world_->Scenes().SetBuildList(std::move(scenes));
    UseDocumentScenes(*world_, *library_);
    if (options_.staged) UseStagedScene();
    // The volumes and the mouse hold from the first sound and press; the quality and the frame
    // cap once the start scene's pacer has read the graphics processor.
    preferences_->Apply(*world_);
    world_->Scenes().LoadSceneNow(0);
    if (!storeProblem_.empty()) ShowStoreNotice();
    for (FrameRateManager* pacer : world_->FindObjectsOfType<FrameRateManager>(true))
        pacer->TargetFrameRate = static_cast<float>(options_.fps);
    preferences_->paceFrames = !deterministic;
    preferences_->Apply(*world_);
    SettingsPanel::quitHandler = [this] { quitRequested_ = true; };
    if (options_.staged && !options_.level && Loader::instance) {
        // Straight into the battle, past the menu.
        Loader::instance->isTest = true;
        Loader::instance->LevelToTest = 1;
        Loader::instance->openTestLevel = true;
    }
    if (options_.level && Loader::instance) {
        Loader::instance->isTest = true;
        Loader::instance->LevelToTest = *options_.level;
        Loader::instance->openTestLevel = true;
    }
    if (!lastCrash.empty()) ReportLastCrash(*world_, lastCrash);
    return true;
}

void Runtime::UseStagedScene() {
    // The staged battle stands after the level slots in the build list, and every scene the game
    // asks for after the start scene is built from it.
    std::vector<std::string> list = world_->Scenes().BuildList();
    list.push_back("scenes/Staged");
    const size_t staged = list.size() - 1;
    world_->Scenes().SetBuildList(std::move(list));
    ContentLibrary* lib = library_;
    world_->Scenes().SetBuilder([lib, staged](World& w, int index) {
        const std::string& name = w.Scenes().BuildList().at(index == 0 ? 0 : staged);
        const Json* doc = lib->Load(name);
        return doc != nullptr && BuildScene(w, *lib, *doc, name);
    });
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
    world_->AddSystem(std::make_unique<MenuFocus>());
    world_->AddSystem(std::make_unique<TweenSystem>());
    world_->AddSystem(std::make_unique<AnimationSystem>());
    world_->AddSystem(std::make_unique<TemplatePool>());
    RegisterGameSounds();
    const bool silent = options_.headless || !options_.screenshot.empty();
    auto audio = silent ? std::make_unique<AudioSystem>() : std::make_unique<AudioSystem>(OpenAudioBackend());
    // A silent run keeps no list of its sounds; the trace, when there is one, has them.
    if (auto* null = dynamic_cast<NullAudioBackend*>(&audio->Backend())) null->SetRecording(false);
    audio->SetPlayListener([this](const SoundPlay& play) {
        if (!trace_.Active()) return;
        trace_.Record("sound", {{"name", play.name}, {"volume", FloatJson(play.volume)}, {"pitch", FloatJson(play.pitch)}});
    });
    world_->AddSystem(std::move(audio));
    // Drawing comes last: it sees the frame as the behaviours left it.
    world_->AddSystem(std::make_unique<RenderSystem>(std::move(renderBackend_)));
}

void Runtime::ReportStoreProblem(const std::string& problem) {
    storeProblem_ = problem;
    std::fprintf(stderr, "parapet: warning: progress will not be saved: %s\n", problem.c_str());
    trace_.Record("store", {{"saved", false}, {"problem", problem}});
    if (world_ && library_) ShowStoreNotice();
}

void Runtime::ShowStoreNotice() {
    // Players see it in a window; headless runs have the stderr line and the trace.
    if (options_.headless || storeNotice_) return;
    storeNotice_ = Instantiate(TemplateRef{"templates/StoreNotice"});
}

void Runtime::WireTrace() {
    // The game keeps no list of its vibrations; the trace, when there is one, has them.
    platform_->Outside().vibration.SetRecording(false);
    // Analytics, vibrations and the stores' writes build a record of themselves only for a
    // listener, so without a trace there is none.
    if (trace_.Active()) {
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
        preferences_->Store().SetListener([this](const SettingsChange& c) {
            if (c.kind == SettingsChange::Kind::Int) trace_.Record("preference", {{"key", c.key}, {"value", c.intValue}});
        });
    }
    world_->Scenes().AddLoadedListener([this](int index) { trace_.Record("scene", {{"index", index}}); });
}

void Runtime::Frame(double seconds) {
    ++frames_;
    world_->Frame(seconds);
    // Slow motion (the kill camera) shows in the trace as each change of the time scale.
    if (world_->clock.timeScale != tracedTimeScale_) {
        tracedTimeScale_ = world_->clock.timeScale;
        if (trace_.Active()) trace_.Record("timescale", {{"value", FloatJson(tracedTimeScale_)}});
    }
    // The quality level shows as each change of what it asks of the renderer.
    const QualityLevels& quality = QualityLevels::Current();
    if (quality.Changes() != tracedQualityChanges_) {
        tracedQualityChanges_ = quality.Changes();
        const QualityLevel& q = quality.Settings();
        trace_.Record("quality", {{"level", quality.Level()}, {"shadows", q.shadows},
                                  {"particleBudget", q.particleBudget}, {"resolutionScale", FloatJson(q.resolutionScale)}});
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
        if (what == "lost") {
            loader->OnApplicationFocus(false);
            PauseMenu::OnFocusLost();
        }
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
    } else if (entry.contains("pad")) {
        if (padHandler)
            padHandler(entry);
        else
            Log::Warning("Script: no gamepad in this run");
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
