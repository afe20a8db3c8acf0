#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace parapet {
namespace {

constexpr int kRequestedRate = 44100;
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 4.0f;

int PitchKey(float pitch) { return static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f)); }

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
    auto fail = [error](const char* what) -> std::unique_ptr<SdlMixerBackend> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
    if (Mix_OpenAudio(kRequestedRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("Mix_OpenAudio");
    }
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 || channels <= 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (error) *error = "the device does not take 16-bit samples";
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(rate, channels));
}

SdlMixerBackend::SdlMixerBackend(int rate, int channels)
    : rate_(rate), channels_(channels), voiceOnChannel_(kChannels, -1) {}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels read our buffers, so they stop before the buffers go.
    Mix_HaltChannel(-1);
    for (auto& [key, converted] : cache_) Mix_FreeChunk(converted->chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlMixerBackend::Converted* SdlMixerBackend::Convert(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    if (!clip || clip->FrameCount() == 0 || clip->sampleRate <= 0 || clip->channels <= 0) return nullptr;
    const int key = PitchKey(pitch);
    auto found = cache_.find({clip.get(), key});
    if (found != cache_.end()) return found->second.get();

    // Linear interpolation is enough for short effects; a lower pitch stretches the clip.
    const double step = static_cast<double>(clip->sampleRate) * (key / 100.0) / rate_;
    const std::size_t inFrames = clip->FrameCount();
    const auto outFrames = static_cast<std::size_t>(std::ceil(static_cast<double>(inFrames) / step));
    const int inChannels = clip->channels;
    auto converted = std::make_unique<Converted>();
    converted->clip = clip;
    const auto outChannels = static_cast<std::size_t>(channels_);
    converted->pcm.resize(outFrames * outChannels);
    auto sampleAt = [&](std::size_t frame, int channel) -> float {
        frame = std::min(frame, inFrames - 1);
        if (inChannels == 2 && channels_ == 1)
            return 0.5f * (clip->samples[frame * 2] + static_cast<float>(clip->samples[frame * 2 + 1]));
        int c = std::min(channel, inChannels - 1);
        return clip->samples[frame * static_cast<std::size_t>(inChannels) + static_cast<std::size_t>(c)];
    };
    if (step == 1.0 && inChannels == 1) {
        // Same rate and pitch: a mono clip only needs copying to each device channel.
        for (std::size_t i = 0; i < outFrames; ++i)
            std::fill_n(converted->pcm.begin() + static_cast<std::ptrdiff_t>(i * outChannels), outChannels, clip->samples[i]);
    } else {
        for (std::size_t i = 0; i < outFrames; ++i) {
            double pos = static_cast<double>(i) * step;
            auto frame = static_cast<std::size_t>(pos);
            auto t = static_cast<float>(pos - static_cast<double>(frame));
            for (int c = 0; c < channels_; ++c) {
                float v = sampleAt(frame, c) * (1.0f - t) + sampleAt(frame + 1, c) * t;
                converted->pcm[i * outChannels + static_cast<std::size_t>(c)] =
                    static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
            }
        }
    }
    converted->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(converted->pcm.data()),
                                         static_cast<Uint32>(converted->pcm.size() * sizeof(int16_t)));
    if (!converted->chunk) return nullptr;
    Converted* raw = converted.get();
    cache_.emplace(std::make_pair(clip.get(), key), std::move(converted));
    return raw;
}

std::size_t SdlMixerBackend::ConvertedFrames(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    Converted* c = Convert(clip, pitch);
    return c ? c->pcm.size() / static_cast<std::size_t>(channels_) : 0;
}

int SdlMixerBackend::ChannelOf(int voice) const {
    if (voice < 0) return -1;
    int channel = voice % kChannels;
    return voiceOnChannel_[static_cast<std::size_t>(channel)] == voice ? channel : -1;
}

void SdlMixerBackend::ApplyMix(int channel, const VoiceMix& mix) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(mix.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float pan = std::clamp(mix.pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
}

int SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& play, const VoiceMix& mix) {
    Converted* converted = Convert(clip, play.pitch);
    if (!converted) return -1;
    int channel = -1;
    if (play.loop && !play.spatial && !Mix_Playing(kMusicChannel)) {
        channel = kMusicChannel;
    } else {
        for (int c = 1; c < kChannels; ++c)
            if (!Mix_Playing(c)) {
                channel = c;
                break;
            }
    }
    if (channel < 0) return -1;
    // The mix is set before the channel starts so the first samples already sit where they belong
    // (SDL_mixer drops a channel's effects when it finishes, so a free channel starts clean).
    ApplyMix(channel, mix);
    if (Mix_PlayChannel(channel, converted->chunk, play.loop ? -1 : 0) < 0) return -1;
    if (nextGeneration_ > (1 << 24)) nextGeneration_ = 1;
    int voice = nextGeneration_++ * kChannels + channel;
    voiceOnChannel_[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

void SdlMixerBackend::Update(int voice, const VoiceMix& mix) {
    int channel = ChannelOf(voice);
    if (channel >= 0 && Mix_Playing(channel)) ApplyMix(channel, mix);
}

void SdlMixerBackend::Stop(int voice) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    voiceOnChannel_[static_cast<std::size_t>(channel)] = -1;
    Mix_HaltChannel(channel);
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

bool SdlMixerBackend::IsSounding(int voice) const {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace parapet
