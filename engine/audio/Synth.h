#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthKit.h"

namespace parapet {

/// How a clip is made from code rather than shipped as a sound file (see SynthKit.h for the parts).
struct SynthRecipe {
    std::string name;
    /// Renders the clip's signal, drawing its noise only from the generator it is handed.
    synth::Buffer (*render)(synth::Noise& noise) = nullptr;
    /// Made to repeat: its last sample must run smoothly into its first.
    bool loop = false;
    /// The made clip's length, so that players that make no sound need not make it.
    std::size_t frames = 0;
};

/// Sound clips made from registered recipes. Every clip is mono, 44100 Hz, peak-normalised to about
/// -1 dBFS and free of DC; a one-shot is faded in and out so it starts and ends in silence. A clip is
/// the same bytes on every run of a build: each recipe draws its noise from its own generator
/// seeded by its name, never from the clock. (A different maths library may change the last bits.)
/// The game registers its recipes at start-up; all functions are safe to call from any thread.
class Synth {
public:
    /// Adds a recipe; Names() lists recipes in the order they were registered. False, and nothing
    /// changes, when the name is taken or the recipe has no name, render function or length.
    static bool Register(SynthRecipe recipe);

    /// The clip with this name, made on first request and shared afterwards; nullptr for a name
    /// no recipe has. A long clip costs a while to make the first time: call it while loading,
    /// or let MakeInBackground make it.
    static std::shared_ptr<const AudioClip> Make(std::string_view name);

    /// The clip if it has been made already, else nullptr; never makes it. Cheap enough to ask
    /// every frame.
    static std::shared_ptr<const AudioClip> Made(std::string_view name);

    /// Starts making the clip on a worker thread, unless it is made or being made already;
    /// Made gives it once it is ready. False for a name no recipe has.
    static bool MakeInBackground(std::string_view name);

    /// The clip's name, loop flag and length without its samples (AudioClip::describedFrames),
    /// for players that make no sound: nothing is synthesised. Shared like Make's clips; nullptr
    /// for an unknown name.
    static std::shared_ptr<const AudioClip> Describe(std::string_view name);

    /// A freshly generated clip, bypassing the cache (tests, tools); nullptr for an unknown name.
    static std::shared_ptr<AudioClip> Render(std::string_view name);

    /// Every registered clip name, in the order they were registered.
    static std::vector<std::string> Names();
};

/// Saves a clip as a 16-bit PCM RIFF/WAVE file, for listening to clips outside the game.
/// Returns false (and leaves no promise about the file) when the file cannot be written or the
/// clip has no valid rate or channel count.
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace parapet
