/*
 * Opens the audio device through a run-time loaded SDL_mixer and plays converted copies of clips
 * on its channels. Open has to succeed first, since it fills the table of library calls that the
 * other methods go through. Play gets a copy from Convert, picks a free channel, sets its mix and
 * returns a voice number that encodes the channel. Update, Stop and IsSounding turn that number
 * back into a channel with ChannelOf, which rejects voices whose channel has since been given to
 * another sound.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace parapet {
namespace {

// Only a request: the conversions use the rate and channel count that QuerySpec reports once the
// device is open.
constexpr int kRequestedRate = 44100;
// The pitch limits bound the size of a converted copy: 0.1 makes it ten times as long as at pitch
// 1, and a pitch of 0 would make it endless.
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 4.0f;

/// SDL_mixer's calls, taken from the library when the first backend opens: a run that makes no
/// sound (headless, tests) never loads SDL_mixer and the decoders it brings, which would
/// otherwise cost every start several milliseconds in the dynamic loader.
struct MixerLibrary {
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_SetPanning) SetPanning = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
};

template <class F>
F MixerCall(void* handle, const char* name) {
    // dlsym gives null for a missing name; LoadMixer checks the whole table before using it.
    return reinterpret_cast<F>(dlsym(handle, name));
}

// Stays all null until LoadMixer has found every call, so Mixer() may be used only after that.
MixerLibrary gMixer;

/// Loads SDL_mixer once; false, with the loader's reason in `error`, when it cannot be used.
bool LoadMixer(std::string* error) {
    // The static initialiser runs once and its outcome is kept, so a failed load is not tried
    // again in this run and later calls report the same reason.
    static std::string failure = [] {
        // RTLD_NOW resolves the library's functions here, so an unresolved one fails the load
        // instead of a later call in the middle of play.
        void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror may return null, from which a std::string must not be built.
            const char* why = dlerror();
            return std::string("cannot load SDL_mixer: ") + (why ? why : "unknown reason");
        }
        // Filled as a local table first, so a library with a call missing leaves gMixer untouched.
        MixerLibrary lib;
        lib.AllocateChannels = MixerCall<decltype(&Mix_AllocateChannels)>(handle, "Mix_AllocateChannels");
        lib.CloseAudio = MixerCall<decltype(&Mix_CloseAudio)>(handle, "Mix_CloseAudio");
        lib.FreeChunk = MixerCall<decltype(&Mix_FreeChunk)>(handle, "Mix_FreeChunk");
        lib.HaltChannel = MixerCall<decltype(&Mix_HaltChannel)>(handle, "Mix_HaltChannel");
        lib.OpenAudio = MixerCall<decltype(&Mix_OpenAudio)>(handle, "Mix_OpenAudio");
        lib.Pause = MixerCall<decltype(&Mix_Pause)>(handle, "Mix_Pause");
        lib.PlayChannel = MixerCall<decltype(&Mix_PlayChannel)>(handle, "Mix_PlayChannel");
        lib.Playing = MixerCall<decltype(&Mix_Playing)>(handle, "Mix_Playing");
        lib.QuerySpec = MixerCall<decltype(&Mix_QuerySpec)>(handle, "Mix_QuerySpec");
        lib.QuickLoad_RAW = MixerCall<decltype(&Mix_QuickLoad_RAW)>(handle, "Mix_QuickLoad_RAW");
        lib.ReserveChannels = MixerCall<decltype(&Mix_ReserveChannels)>(handle, "Mix_ReserveChannels");
        lib.Resume = MixerCall<decltype(&Mix_Resume)>(handle, "Mix_Resume");
        lib.SetPanning = MixerCall<decltype(&Mix_SetPanning)>(handle, "Mix_SetPanning");
        lib.Volume = MixerCall<decltype(&Mix_Volume)>(handle, "Mix_Volume");
        if (!(lib.AllocateChannels && lib.CloseAudio && lib.FreeChunk && lib.HaltChannel && lib.OpenAudio && lib.Pause && lib.PlayChannel && lib.Playing && lib.QuerySpec && lib.QuickLoad_RAW && lib.ReserveChannels && lib.Resume && lib.SetPanning && lib.Volume)) return std::string("SDL_mixer lacks a call this game needs");
        gMixer = lib;  // the handle stays open for the rest of the run
        return std::string();
    }();
    if (!failure.empty() && error) *error = failure;
    return failure.empty();
}

const MixerLibrary& Mixer() { return gMixer; }

// Pitch in whole hundredths, used both as cache key and for the resampling step, so pitches that
// share a copy also sound alike: 1.004 gives 100, and 10 is held to 400.
int PitchKey(float pitch) { return static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f)); }

}  // namespace

// Each failing step undoes the ones before it, so a failed Open leaves neither the device nor the
// audio subsystem open.
std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
    auto fail = [error](const char* what) -> std::unique_ptr<SdlMixerBackend> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (!LoadMixer(error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio");
    // Two channels and 1024 frames per buffer, which is about 23 ms at 44100 Hz.
    if (Mixer().OpenAudio(kRequestedRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("Mix_OpenAudio");
    }
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    // Convert writes int16_t samples in native byte order, so a device opened in another format is
    // refused. A rate or channel count of 0 would break its divisions and buffer sizes.
    if (Mixer().QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 || channels <= 0) {
        Mixer().CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (error) *error = "the device does not take 16-bit samples";
        return nullptr;
    }
    // SDL_mixer starts with fewer channels than kChannels, and Play and voiceOnChannel_ count on
    // all of them.
    Mixer().AllocateChannels(kChannels);
    Mixer().ReserveChannels(1);
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(rate, channels));
}

SdlMixerBackend::SdlMixerBackend(int rate, int channels)
    : rate_(rate), channels_(channels), voiceOnChannel_(kChannels, -1) {}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels read our buffers, so they stop before the buffers go.
    Mixer().HaltChannel(-1);
    // A chunk made by QuickLoad_RAW does not own its samples: this frees the chunk alone, and
    // clearing the cache then frees the pcm buffers.
    for (auto& [key, converted] : cache_) Mixer().FreeChunk(converted->chunk);
    cache_.clear();
    Mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached copy for this clip and rounded pitch, or makes one. The pointer belongs to
// cache_ and stays valid for the backend's lifetime, as entries are removed only in the
// destructor.
SdlMixerBackend::Converted* SdlMixerBackend::Convert(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    if (!clip || clip->FrameCount() == 0 || clip->sampleRate <= 0 || clip->channels <= 0) return nullptr;
    const int key = PitchKey(pitch);
    auto found = cache_.find({clip.get(), key});
    if (found != cache_.end()) return found->second.get();

    // Linear interpolation is enough for short effects; a lower pitch stretches the clip.
    const double step = static_cast<double>(clip->sampleRate) * (key / 100.0) / rate_;
    const std::size_t inFrames = clip->FrameCount();
    // The step is the number of clip frames per device frame. A 22050 Hz clip on a 44100 Hz device
    // has step 0.5 at pitch 1, so 1000 frames become 2000; at pitch 0.5 the step is 0.25 and they
    // become 4000.
    const auto outFrames = static_cast<std::size_t>(std::ceil(static_cast<double>(inFrames) / step));
    const int inChannels = clip->channels;
    auto converted = std::make_unique<Converted>();
    converted->clip = clip;
    const auto outChannels = static_cast<std::size_t>(channels_);
    converted->pcm.resize(outFrames * outChannels);
    // Reads the clip's samples directly, so they must already be made. A frame past the end
    // repeats the last one, which the interpolation needs for its right-hand neighbour. Stereo is
    // averaged for a mono device; otherwise device channels beyond the clip's repeat its last
    // channel.
    auto sampleAt = [&](std::size_t frame, int channel) -> float {
        frame = std::min(frame, inFrames - 1);
        if (inChannels == 2 && channels_ == 1)
            return 0.5f * (clip->samples[frame * 2] + static_cast<float>(clip->samples[frame * 2 + 1]));
        int c = std::min(channel, inChannels - 1);
        return clip->samples[frame * static_cast<std::size_t>(inChannels) + static_cast<std::size_t>(c)];
    };
    // The exact comparison is meant: equal rates at key 100 give exactly 1.0. Then outFrames
    // equals inFrames, and the copy stays within the clip.
    if (step == 1.0 && inChannels == 1) {
        // Same rate and pitch: a mono clip only needs copying to each device channel.
        for (std::size_t i = 0; i < outFrames; ++i)
            std::fill_n(converted->pcm.begin() + static_cast<std::ptrdiff_t>(i * outChannels), outChannels, clip->samples[i]);
    } else {
        for (std::size_t i = 0; i < outFrames; ++i) {
            // Computed from i instead of summed up, so rounding does not build up over a long
            // clip. With step 0.5, i = 3 gives position 1.5: frame 1 and t 0.5, the average of
            // frames 1 and 2.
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
    // The chunk points into pcm without copying it, so pcm must not be resized after this. Moving
    // the unique_ptr into the cache leaves the buffer where it is.
    converted->chunk = Mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(converted->pcm.data()),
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
    // A mismatch means the voice was stopped or its channel has gone to a later voice. A voice
    // that ended by itself still matches until then, which is why callers also ask Playing.
    return voiceOnChannel_[static_cast<std::size_t>(channel)] == voice ? channel : -1;
}

void SdlMixerBackend::ApplyMix(int channel, const VoiceMix& mix) {
    Mixer().Volume(channel, static_cast<int>(std::lround(std::clamp(mix.gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    float pan = std::clamp(mix.pan, -1.0f, 1.0f);
    // Panning only lowers the far side, so a centred sound keeps 255 on both. A pan of 0.5 gives
    // left 128 and right 255.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mixer().SetPanning(channel, left, right);
}

int SdlMixerBackend::Play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& play, const VoiceMix& mix) {
    Converted* converted = Convert(clip, play.pitch);
    if (!converted) return -1;
    int channel = -1;
    // A 2D loop that finds the music channel busy falls through to the ordinary channels.
    if (play.loop && !play.spatial && !Mixer().Playing(kMusicChannel)) {
        channel = kMusicChannel;
    } else {
        for (int c = 1; c < kChannels; ++c)
            if (!Mixer().Playing(c)) {
                channel = c;
                break;
            }
    }
    // With no channel free the new sound is dropped and no running one is cut off. AudioSystem
    // takes -1 as having no voice.
    if (channel < 0) return -1;
    // The mix is set before the channel starts so the first samples already sit where they belong
    // (SDL_mixer drops a channel's effects when it finishes, so a free channel starts clean).
    ApplyMix(channel, mix);
    // SDL_mixer counts repeats here: -1 loops without end and 0 plays once.
    if (Mixer().PlayChannel(channel, converted->chunk, play.loop ? -1 : 0) < 0) return -1;
    // Starting over keeps the voice number within an int: the largest is 2^24 * 32 + 31, a little
    // over 2^29.
    if (nextGeneration_ > (1 << 24)) nextGeneration_ = 1;
    // Generation 3 on channel 5 gives 3 * 32 + 5 = 101, and 101 % 32 finds channel 5 again. The
    // generation tells successive voices on one channel apart.
    int voice = nextGeneration_++ * kChannels + channel;
    voiceOnChannel_[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

void SdlMixerBackend::Update(int voice, const VoiceMix& mix) {
    int channel = ChannelOf(voice);
    // An ended voice is left alone, or its panning would be set on an idle channel.
    if (channel >= 0 && Mixer().Playing(channel)) ApplyMix(channel, mix);
}

void SdlMixerBackend::Stop(int voice) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    // Forgetting the voice makes a second Stop with the same number do nothing, even after the
    // channel is in use again.
    voiceOnChannel_[static_cast<std::size_t>(channel)] = -1;
    Mixer().HaltChannel(channel);
}

void SdlMixerBackend::SetPaused(bool paused) {
    // Channel -1 stands for all channels.
    if (paused)
        Mixer().Pause(-1);
    else
        Mixer().Resume(-1);
}

bool SdlMixerBackend::IsSounding(int voice) const {
    int channel = ChannelOf(voice);
    // SDL_mixer counts a paused channel as playing, so a held voice still reports true.
    return channel >= 0 && Mixer().Playing(channel) != 0;
}

}  // namespace parapet
