/*
 * Keeps player choices in a settings store and pushes them into the running systems. Reads go
 * through Get, which accepts only listed choices, while Step finds the next choice and hands it to
 * Set, which stores it and then calls Apply on the current world. Apply reads the values back from
 * the store, so storing must come first.
 */
#include "game/services/Preferences.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/QualityLevels.h"
#include "engine/services/Platform.h"
#include "game/services/FrameRateManager.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

namespace fs = std::filesystem;

// Instances stack: each remembers the one it replaces and the destructor reinstates it, so they
// must be destroyed in reverse order of creation.
Preferences::Preferences(std::unique_ptr<SettingsStore> store) : store_(std::move(store)) {
    previous_ = current_;
    current_ = this;
}

Preferences::~Preferences() {
    if (current_ == this) current_ = previous_;
}

fs::path Preferences::ConfigFolder(const std::optional<fs::path>& overrideDir, const DataFolder::Environment& environment) {
    if (overrideDir) return *overrideDir / "config";
    if (auto value = environment("XDG_CONFIG_HOME"); value && !value->empty() && fs::path(*value).is_absolute())
        return fs::path(*value) / "parapet";
    std::string home = environment("HOME").value_or("");
    if (home.empty()) home = ".";
    return fs::path(home) / ".config" / "parapet";
}

Preferences& Preferences::Current() {
    if (current_) return *current_;
    // Constructing the fallback also makes it current, so later calls return at the test above.
    static Preferences defaults(std::make_unique<SettingsStore>(SettingsStore::OpenInMemory()));
    return defaults;
}

namespace {

// More than five choices counts as a range, which Step clamps at its ends instead of wrapping.
bool IsRange(const PrefInfo& p) { return p.choices.size() > 5; }

int Snap(const PrefInfo& p, int value) {
    int best = p.defaultValue;
    int distance = -1;
    for (int c : p.choices) {
        int d = std::abs(c - value);
        // A distance of -1 means nothing has been compared yet. The strict comparison keeps the
        // earlier choice on a tie: with choices 0 and 10, a value of 5 gives 0.
        if (distance < 0 || d < distance) best = c, distance = d;
    }
    return best;
}

}  // namespace

int Preferences::Get(const std::string& key) const {
    const PrefInfo* info = FindPref(key);
    if (!info) return 0;
    if (!store_->HasKey(key)) return info->defaultValue;
    int value = store_->GetInt(key, info->defaultValue);
    // A stored value that is no longer a choice falls back to the default; it is not snapped as in
    // Set.
    return std::find(info->choices.begin(), info->choices.end(), value) != info->choices.end() ? value
                                                                                               : info->defaultValue;
}

void Preferences::Set(const std::string& key, int value) {
    const PrefInfo* info = FindPref(key);
    if (!info) return;
    store_->SetInt(key, Snap(*info, value));
    if (World* world = World::Current()) Apply(*world);
    if (key == PrefKeys::kFullscreen && fullscreenHandler) fullscreenHandler(Get(key) == 1);
}

int Preferences::Step(const std::string& key, int steps) {
    const PrefInfo* info = FindPref(key);
    if (!info) return 0;
    const auto& c = info->choices;
    const int n = static_cast<int>(c.size());
    int at = static_cast<int>(std::find(c.begin(), c.end(), Get(key)) - c.begin());
    // The second modulo keeps the index positive when stepping back: with n = 5, at = 0 and steps
    // = -1, -1 % 5 is -1, and adding 5 gives index 4.
    at = IsRange(*info) ? std::clamp(at + steps, 0, n - 1) : ((at + steps) % n + n) % n;
    Set(key, c[static_cast<std::size_t>(at)]);
    return Get(key);
}

void Preferences::Apply(World& world) const {
    if (Input* input = world.GetSystem<Input>()) {
        input->sensitivityX = static_cast<float>(Get(PrefKeys::kSensitivityX)) / 100.0f;
        input->sensitivityY = static_cast<float>(Get(PrefKeys::kSensitivityY)) / 100.0f;
        input->invertY = Get(PrefKeys::kInvertY) == 1;
    }
    if (AudioSystem* audio = world.GetSystem<AudioSystem>())
        audio->SetVolumes(static_cast<float>(Get(PrefKeys::kMasterVolume)) / 100.0f,
                          static_cast<float>(Get(PrefKeys::kMusicVolume)) / 100.0f,
                          static_cast<float>(Get(PrefKeys::kEffectsVolume)) / 100.0f);
    QualityLevels& quality = QualityLevels::Current();
    int level = Get(PrefKeys::kQuality);
    // 0 means automatic, so the GPU name decides; other values are used directly as the level. A
    // non-empty override on a pacer beats the device's name.
    if (level == 0) {
        std::string gpu = Platform::Exists() ? Platform::Get().Outside().device.GpuName() : "";
        for (FrameRateManager* pacer : world.FindObjectsOfType<FrameRateManager>(true))
            if (!pacer->gpuNameOverride.empty()) gpu = pacer->gpuNameOverride;
        level = FrameRateManager::QualityTierFor(gpu);
    }
    if (quality.Level() != level) quality.SetLevel(level, true);
    if (paceFrames) {
        int cap = Get(PrefKeys::kFrameCap);
        // 0 follows the display; without a rate callback, or with a rate of zero or less, the cap
        // is 60.
        if (cap == 0) cap = displayRate ? displayRate() : 60;
        if (cap <= 0) cap = 60;
        for (FrameRateManager* pacer : world.FindObjectsOfType<FrameRateManager>(true))
            pacer->TargetFrameRate = static_cast<float>(cap);
    }
}

}  // namespace parapet
