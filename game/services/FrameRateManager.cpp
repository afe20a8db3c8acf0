/*
 * Picks the quality level from the GPU's name at creation, then paces every frame from a routine.
 * OnCreate sets the level first, because the readout shows the level read back from the quality
 * settings, and prepares the pacer and its start time before the routine that uses them begins.
 * After that the routine waits out each frame, while OnLateFrame only shows or hides the device
 * readout.
 */
#include "game/services/FrameRateManager.h"

#include <cctype>

#include "engine/io/Registry.h"
#include "engine/render/QualityLevels.h"
#include "engine/services/Device.h"
#include "engine/services/Platform.h"

namespace parapet {
namespace {

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The position of a list is its quality tier, 0 to 4. The lists are built on the first call and
// live until the program ends, so references to them stay valid.
const std::array<std::vector<std::string>, 5>& FrameRateManager::DefaultGpuLists() {
    static const std::array<std::vector<std::string>, 5> lists{{
        {"Mali - 450 MP4", "Adreno 306", "PowerVR GE8100", "Adreno 308", "Mali-T720 MP1", "Mali-T760 MP2",
         "Mali-T604 MP4", "Mali-T720 MP2", "Mali-T830 MP1", "Mali-T628 MP4", "Adreno 504", "Adreno 405",
         "PowerVR GE8320", "PowerVR G6200", "Mali-T760 MP4", "Mali-T860 MP2", "Adreno 505", "Mali-T830 MP2"},
        {"PowerVR G6430", "Mali-T628 MP6", "Mali-T760 MP6", "Adreno 506", "Mali-T880 MP2", "Mali-G71 MP1",
         "Mali-G71 MP2", "Mali-T880 MP4", "Mali-T830 MP3", "PowerVR GX6450", "Mali-G51 MP4", "Adreno 418",
         "Adreno 420", "Adreno 508", "Adreno 509", "Adreno 510", "Mali-G52 MP1", "Mali-T860 MP4", "Mali-T760 MP8",
         "Adreno 430"},
        {"Mali-G72 MP3", "Adreno 512", "Adreno 610", "Mali-G52 MC2", "Mali-T880 MP12", "Adreno 612",
         "IMG PowerVR GM 9446", "Mali-G71 MP8", "Adreno 615", "PowerVR 7XTP-MT4", "PowerVR 7XT GT7600", "Adreno 616",
         "Adreno 530", "PowerVR 7XT GT7600 Plus", "Mali-G71 MP20", "Adreno 618", "Mali-G57 MC3", "Mali-G76 3EEMC4",
         "Mali-G72 MP12", "Mali-G76 MP5"},
        {"Adreno 619", "Adreno 540", "Mali-G52 MP6", "A11 Bionic", "Mali-G57 MC4", "Adreno 620", "Mali-G72 MP18",
         "Mali-G57 MC5", "Mali G77 MP5", "Mali-G76 MP10", "Mali-G76 MP12", "Mali-G76 MP14", "Mali-G77 MC7",
         "Mali-G77 MP8", "Mali-G76 MP16"},
        {"Mali-G77 MC9", "Mali G77 MP11", "Adreno 630", "Adreno 640", "Mali G78 MP10", "A12 Bionic", "Mali-G78 MP14",
         "Adreno 650", "Mali-G78 MP22", "Mali-G78 MP24", "A13 Bionic", "Adreno 660", "A14 Bionic"},
    }};
    return lists;
}

// Each manager gets its own copies, which are registered as fields and can differ from the
// defaults.
FrameRateManager::FrameRateManager() {
    const auto& lists = DefaultGpuLists();
    gpuQulity1 = lists[0];
    gpuQulity2 = lists[1];
    gpuQulity3 = lists[2];
    gpuQulity4 = lists[3];
    gpuQulity5 = lists[4];
}

// Looks for each entry inside the GPU name, ignoring case, so extra words around it do no harm:
// "ARM Mali-G72 MP3" gives tier 2. The lists are searched from tier 0 up and the first hit wins,
// so a name containing entries of two lists gets the lower tier.
int FrameRateManager::QualityTierFor(const std::string& gpuName,
                                     const std::array<const std::vector<std::string>*, 5>& lists) {
    const std::string name = Lower(gpuName);
    for (int tier = 0; tier < 5; ++tier)
        for (const std::string& entry : *lists[static_cast<std::size_t>(tier)])
            if (name.find(Lower(entry)) != std::string::npos) return tier;
    // An unlisted or empty name gets the second tier, not the lowest.
    return 1;
}

// Uses the default lists, whereas OnCreate passes this object's own.
int FrameRateManager::QualityTierFor(const std::string& gpuName) {
    const auto& l = DefaultGpuLists();
    return QualityTierFor(gpuName, {&l[0], &l[1], &l[2], &l[3], &l[4]});
}

std::string FrameRateManager::GpuName() const {
    if (!gpuNameOverride.empty()) return gpuNameOverride;
    if (Platform::Exists()) return Platform::Get().Outside().device.GpuName();
    return "";
}

void FrameRateManager::OnCreate() {
    const std::string gpu = GpuName();
    QualityLevels& quality = QualityLevels::Current();
    quality.SetLevel(QualityTierFor(gpu, {&gpuQulity1, &gpuQulity2, &gpuQulity3, &gpuQulity4, &gpuQulity5}), true);

    int systemMb = 0;
    int graphicsMb = 0;
    if (Platform::Exists()) {
        const Device& device = Platform::Get().Outside().device;
        systemMb = device.SystemMemoryMb();
        graphicsMb = device.GraphicsMemoryMb();
    } else {
        // Without a Platform a default Device supplies the system memory, and the graphics figure
        // stays 0.
        systemMb = Device().SystemMemoryMb();
    }
    readout = {gpu, std::to_string(systemMb), std::to_string(graphicsMb), std::to_string(quality.Level())};
    // Labels and readout are paired by index, so both must keep the order GPU, system memory,
    // graphics memory, level. A missing label is skipped, but its readout entry is still filled.
    const std::array<Text*, 4> labels{gpuText.Get(), sysMemText.Get(), grapMemText.Get(), qsText.Get()};
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i]) labels[i]->text = readout[i];

    quality.vSyncCount = 0;
    // MaxRate goes to the quality settings only; the pacing routine uses TargetFrameRate.
    quality.targetFrameRate = MaxRate;

    // The clock in effect now (real, or the simulated one of a headless run) paces the whole run.
    pacer_ = FramePacer(PacingClock::Current());
    // The routine takes this as its first deadline, so it must come from the pacer's own clock.
    currentFrameTime = pacer_.Clock().Now();
    StartRoutine(WaitForNextFrame());
}

void FrameRateManager::OnLateFrame() {
    SceneObject* panel = deviceReadout.Get();
    if (!panel) return;
    SceneObject* loading = loadingScreen.Get();
    bool show = Platform::DevMode() || (loading && loading->ActiveInHierarchy());
    // SetActive is called only when the state has to change, not on every frame.
    if (panel->ActiveSelf() != show) panel->SetActive(show);
}

Routine FrameRateManager::WaitForNextFrame() {
    while (true) {
        co_await EndOfFrame();
        // The deadline is loaded from currentFrameTime and copied back after the wait, so this
        // registered state carries the schedule from frame to frame. TargetFrameRate is read on
        // each pass, so a new value applies from the next wait.
        pacer_.deadline = currentFrameTime;
        pacer_.WaitForNextFrame(TargetFrameRate);
        currentFrameTime = pacer_.deadline;
    }
}

PARAPET_COMPONENT(FrameRateManager, t) {
    t.Field("MaxRate", &FrameRateManager::MaxRate)
        .Field("TargetFrameRate", &FrameRateManager::TargetFrameRate)
        .State("currentFrameTime", &FrameRateManager::currentFrameTime)
        .Field("gpuText", &FrameRateManager::gpuText)
        .Field("sysMemText", &FrameRateManager::sysMemText)
        .Field("grapMemText", &FrameRateManager::grapMemText)
        .Field("qsText", &FrameRateManager::qsText)
        .Field("deviceReadout", &FrameRateManager::deviceReadout)
        .Field("loadingScreen", &FrameRateManager::loadingScreen)
        .Field("gpuQulity1", &FrameRateManager::gpuQulity1)
        .Field("gpuQulity2", &FrameRateManager::gpuQulity2)
        .Field("gpuQulity3", &FrameRateManager::gpuQulity3)
        .Field("gpuQulity4", &FrameRateManager::gpuQulity4)
        .Field("gpuQulity5", &FrameRateManager::gpuQulity5)
        .Field("gpuNameOverride", &FrameRateManager::gpuNameOverride);
}

}  // namespace parapet
