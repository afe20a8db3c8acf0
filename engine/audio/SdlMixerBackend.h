#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace parapet {

/// Plays voices through SDL_mixer: 32 channels, channel 0 kept for the first 2D loop (the music).
/// Clips are converted once per pitch to the device's rate and channel count (pitch is applied by
/// resampling, so a lower pitch also plays longer) and kept for the backend's lifetime, because
/// SDL_mixer reads the samples straight from our buffers while a channel plays them. Gain and
/// panning are set per channel before the channel starts. Main thread only; one instance at a time.
class SdlMixerBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;
    static constexpr int kMusicChannel = 0;

    /// Initialises SDL's audio subsystem and opens the default device at 44100 Hz stereo.
    /// Returns nullptr, with SDL's reason in `error`, when no device opens.
    static std::unique_ptr<SdlMixerBackend> Open(std::string* error = nullptr);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    int Play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& play, const VoiceMix& mix) override;
    void Update(int voice, const VoiceMix& mix) override;
    void Stop(int voice) override;
    void Preload(const std::shared_ptr<const AudioClip>& clip, float pitch) override { Convert(clip, pitch); }
    void SetPaused(bool paused) override;
    const char* Name() const override { return "sdl_mixer"; }

    /// Whether the voice's channel is still sounding.
    bool IsSounding(int voice) const;
    int DeviceRate() const { return rate_; }
    int DeviceChannels() const { return channels_; }
    /// Converted clips kept, one per clip and pitch (pitch rounded to 1/100).
    std::size_t CachedChunks() const { return cache_.size(); }
    /// Frames of the converted copy of `clip` at `pitch`, converting it if needed; 0 for an empty clip.
    std::size_t ConvertedFrames(const std::shared_ptr<const AudioClip>& clip, float pitch);

private:
    SdlMixerBackend(int rate, int channels);
    struct Converted {
        std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
        std::vector<int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    Converted* Convert(const std::shared_ptr<const AudioClip>& clip, float pitch);
    int ChannelOf(int voice) const;
    void ApplyMix(int channel, const VoiceMix& mix);

    int rate_;
    int channels_;
    std::map<std::pair<const AudioClip*, int>, std::unique_ptr<Converted>> cache_;
    std::vector<int> voiceOnChannel_;
    int nextGeneration_ = 1;
};

}  // namespace parapet
