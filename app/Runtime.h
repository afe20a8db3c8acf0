#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Options.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/services/Platform.h"

namespace parapet {

class ContentLibrary;
class ScriptedInput;
class DragAim;
class SimulatedPacingClock;
class RenderBackend;
class Preferences;

/// One run of the game: the platform (store, folders, outside services), the world with the
/// engine's systems, the trace, and the start scene. Headless, windowed and screenshot runs all
/// start here.
class Runtime {
public:
    explicit Runtime(const Options& options);
    ~Runtime();

    /// The renderer of windowed and screenshot runs; set before Start. Headless runs keep the
    /// render system's simulation (particles, trails, cameras) and draw nothing.
    void SetRenderBackend(std::unique_ptr<RenderBackend> backend);

    /// Builds the platform and opens the start scene. False after printing one error line.
    bool Start();
    /// One frame of `seconds` unscaled seconds.
    void Frame(double seconds);
    /// Handles one script entry that is not input (click, aim, dump, focus, quit).
    void HandleScriptEntry(const nlohmann::json& entry);
    /// The app is quitting: the lifecycle events go out.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    /// Takes the script's "pad" lines (a headless run's virtual gamepad); without one they are
    /// warned about and dropped.
    std::function<void(const nlohmann::json&)> padHandler;

    World& world() { return *world_; }
    Trace& trace() { return trace_; }
    Platform& platform() { return *platform_; }
    Preferences& preferences() { return *preferences_; }
    /// Why progress is not being saved ("" while it is): for a notice on screen.
    const std::string& StoreProblem() const { return storeProblem_; }

private:
    void InstallSystems(std::unique_ptr<ScriptedInput> script, const std::string& content);
    void UseStagedScene();
    void WireTrace();
    /// Says on stderr and in the trace that progress will not be saved, and why.
    void ReportStoreProblem(const std::string& problem);
    /// The "Progress will not be saved" strip at the top of every screen of a windowed run.
    void ShowStoreNotice();

    Options options_;
    Trace trace_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<World> world_;
    ContentLibrary* library_ = nullptr;
    DragAim* dragAim_ = nullptr;
    int logListener_ = 0;
    int analyticsListener_ = 0;
    int vibrationListener_ = 0;
    std::unique_ptr<SimulatedPacingClock> simulatedClock_;
    long frames_ = 0;
    int tracedQualityChanges_ = -1;  ///< the quality levels' change count at the last "quality" record
    float tracedTimeScale_ = 1;  ///< the game clock's time scale at the last "timescale" record
    std::unique_ptr<RenderBackend> renderBackend_;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    std::string storeProblem_;
    Ref<SceneObject> storeNotice_;
};

}  // namespace parapet
