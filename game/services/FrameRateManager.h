#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace parapet {

/// Picks the quality level from the device's GPU name at start-up, shows a small device readout
/// (on the loading screen, or everywhere with --dev), turns vertical sync and the engine's own
/// frame cap off, and then paces every frame itself to TargetFrameRate with a sleep-then-spin
/// wait at the end of the frame. Lives for the whole run.
class FrameRateManager : public Behaviour {
public:
    int MaxRate = 9999;
    float TargetFrameRate = 60;
    /// Seconds of real time since start-up at which the current frame is due to end. Kept in
    /// double: a float loses the millisecond after a few hours of play.
    double currentFrameTime = 0;

    // The readout labels.
    Ref<Text> gpuText;
    Ref<Text> sysMemText;
    Ref<Text> grapMemText;
    Ref<Text> qsText;
    /// The readout's root: shown while `loadingScreen` is up, and on every screen with --dev, so
    /// it never lies over the menu's or the battle's controls in play.
    Ref<SceneObject> deviceReadout;
    Ref<SceneObject> loadingScreen;

    /// GPU name lists, weakest (tier 0) to strongest (tier 4); entries are matched as written.
    std::vector<std::string> gpuQulity1;
    std::vector<std::string> gpuQulity2;
    std::vector<std::string> gpuQulity3;
    std::vector<std::string> gpuQulity4;
    std::vector<std::string> gpuQulity5;

    /// Used instead of the device's GPU name when not empty (tests, scenes without a platform).
    std::string gpuNameOverride;

    /// The readout as last shown: GPU name, system memory MB, graphics memory MB, quality level.
    std::array<std::string, 4> readout;

    FrameRateManager();

    void OnCreate() override;
    void OnLateFrame() override;

    /// The quality tier (0 to 4) for a GPU name with these lists: the first list, weakest first,
    /// with an entry inside the lower-cased name wins; 1 when none matches.
    static int QualityTierFor(const std::string& gpuName, const std::array<const std::vector<std::string>*, 5>& lists);
    /// The same with the shipped lists.
    static int QualityTierFor(const std::string& gpuName);
    /// The shipped lists, weakest first.
    static const std::array<std::vector<std::string>, 5>& DefaultGpuLists();

    /// The end-of-frame pacing loop, for the rest of the run.
    Routine WaitForNextFrame();

private:
    std::string GpuName() const;
    FramePacer pacer_;
};

}  // namespace parapet
