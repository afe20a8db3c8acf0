#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/store/DataFolder.h"
#include "engine/store/SettingsStore.h"

namespace parapet {

class World;

/// The player's preferences (sensitivity, volumes, quality, frame cap, fullscreen, vibration ...),
/// kept in their own store, `preferences.db` in the config folder: `$XDG_CONFIG_HOME/parapet`,
/// else `~/.config/parapet`; with `--data-dir DIR`, `DIR/config`. They are not progress: the
/// start-up's version wipe empties the progress store only. Every change is written at once and
/// applied at once (Apply). One is current at a time, like the Platform; without one made, an
/// in-memory set of defaults serves (behaviour tests). Main thread only.
class Preferences {
public:
    explicit Preferences(std::unique_ptr<SettingsStore> store);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The folder the preferences file lives in, after the XDG rules (an empty or relative
    /// variable counts as unset).
    static std::filesystem::path ConfigFolder(const std::optional<std::filesystem::path>& overrideDir,
                                              const DataFolder::Environment& environment = DataFolder::ProcessEnvironment);
    static constexpr const char* kFileName = "preferences.db";

    static Preferences& Current();

    /// The value of a preference (its default when unset or not one of its choices).
    int Get(const std::string& key) const;
    /// Stores a value (snapped to the nearest of its choices) and applies it to the current world.
    void Set(const std::string& key, int value);
    /// Moves a preference `steps` choices along (wrapping for on/off and lists, stopping at the
    /// ends of a range) and returns the new value.
    int Step(const std::string& key, int steps);

    /// Puts every preference in effect in `world`: the input's sensitivity and invert, the
    /// sound volumes, the quality level, the frame cap, fullscreen.
    void Apply(World& world) const;

    /// The store itself (its listener feeds the trace).
    SettingsStore& Store() { return *store_; }

    /// Set by the windowed runner: switch fullscreen on or off; give the display's refresh rate.
    std::function<void(bool)> fullscreenHandler;
    std::function<int()> displayRate;
    /// Whether Apply sets the frame pacer's target (windowed play; deterministic runs keep --fps).
    bool paceFrames = false;

private:
    std::unique_ptr<SettingsStore> store_;
    Preferences* previous_ = nullptr;
    static inline Preferences* current_ = nullptr;
};

}  // namespace parapet
