/*
 * Derives a clip's length from its samples, or from describedFrames when it has none.
 */
#include "engine/audio/AudioClip.h"

namespace parapet {

std::size_t AudioClip::FrameCount() const {
    if (samples.empty()) return describedFrames;
    // Six interleaved stereo samples make 3 frames.
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
}

float AudioClip::Length() const {
    if (sampleRate <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(FrameCount()) / sampleRate);
}

}  // namespace parapet
