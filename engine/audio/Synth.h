#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace parapet {

/// The game's sound effects and music, made from code rather than shipped as sound files.
/// Every clip is mono, 44100 Hz, peak-normalised to about -1 dBFS and free of DC. A clip is the
/// same bytes on every run of a build: each clip draws its noise from its own generator seeded
/// by its name, never from the clock. (A different maths library may change the last bits.)
///
/// Clips: "Gunshot", "DeathGunshot", "Blast", "SoldierDeath", "Coin", "Reload", "WinFanfare",
/// "RocketLaunch", and the loops "DroneEngine", "JetEngine", "FlameRoar" and "BackgroundMusic" (their `loop` flag is
/// set; their last sample runs smoothly into their first).
class Synth {
public:
    /// The clip with this name, made on first request and shared afterwards; nullptr for a name
    /// that is not one of Names(). Safe to call from any thread. The first call for
    /// "BackgroundMusic" costs the most (16 s of audio): call it during loading, not mid-frame.
    static std::shared_ptr<const AudioClip> Make(std::string_view name);

    /// The clip's name, loop flag and length without its samples (AudioClip::describedFrames),
    /// for players that make no sound: nothing is synthesised. Shared like Make's clips; nullptr
    /// for an unknown name.
    static std::shared_ptr<const AudioClip> Describe(std::string_view name);

    /// A freshly generated clip, bypassing the cache (tests, tools); nullptr for an unknown name.
    static std::shared_ptr<AudioClip> Render(std::string_view name);

    /// Every clip name Make knows, in a fixed order.
    static std::vector<std::string> Names();
};

/// Saves a clip as a 16-bit PCM RIFF/WAVE file, for listening to clips outside the game.
/// Returns false (and leaves no promise about the file) when the file cannot be written or the
/// clip has no valid rate or channel count.
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace parapet
