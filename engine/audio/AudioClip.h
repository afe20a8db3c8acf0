#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace parapet {

/// A sound held in memory as signed 16-bit PCM, the format SDL_mixer plays directly.
/// Samples of several channels are interleaved (left, right, left, ...).
struct AudioClip {
    static constexpr int kDefaultSampleRate = 44100;

    std::string name;
    /// Frames per second.
    int sampleRate = kDefaultSampleRate;
    /// 1 = mono, 2 = interleaved stereo.
    int channels = 1;
    std::vector<int16_t> samples;
    /// A hint to players: the clip was made to repeat without a seam (engine hum, music).
    bool loop = false;
    /// For a clip described but not made (no samples; see Synth::Describe): its length in frames,
    /// which players that make no sound go by.
    std::size_t describedFrames = 0;

    /// Samples per channel (describedFrames while there are no samples).
    std::size_t FrameCount() const;
    /// Duration in seconds; 0 for an empty clip or a clip with no valid rate.
    float Length() const;
};

}  // namespace parapet
