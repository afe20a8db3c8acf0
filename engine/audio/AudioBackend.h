#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace parapet {

/// What a source asked to play, as the trace and the tests see it: the source's own volume and
/// pitch, before any distance attenuation.
struct SoundPlay {
    std::string name;
    float volume = 1;
    float pitch = 1;
    bool spatial = false;  ///< spatialBlend > 0
    bool loop = false;
};

/// How loud a voice is and where it sits between the speakers, after distance attenuation.
struct VoiceMix {
    float gain = 1;  ///< 0 to 1
    float pan = 0;   ///< -1 left, 0 centre, +1 right
};

/// Where sounds actually go. Voices are small integer ids; a backend may reuse the resources of a
/// voice that finished on its own, so Update and Stop of a stale id must do nothing. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts a voice; returns its id (>= 0), or -1 when nothing could play (no free channel,
    /// empty clip).
    virtual int Play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& play, const VoiceMix& mix) = 0;
    virtual void Update(int voice, const VoiceMix& mix) = 0;
    virtual void Stop(int voice) = 0;
    /// Prepares `clip` at `pitch` ahead of its first play, so that play does not pay for the
    /// conversion mid-frame. Optional.
    virtual void Preload(const std::shared_ptr<const AudioClip>& /*clip*/, float /*pitch*/) {}
    /// "null" or "sdl_mixer".
    /// Holds every voice where it is (true) or lets them go on (false).
    virtual void SetPaused(bool /*paused*/) {}
    virtual const char* Name() const = 0;
    /// Makes no sound at all: its players need a clip's name and length, never its samples.
    virtual bool Silent() const { return false; }
};

/// A backend that plays nothing, for headless runs and tests; it remembers every play while
/// recording is on (the default; the game switches it off, so a long run keeps no list).
class NullAudioBackend : public AudioBackend {
public:
    int Play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& play, const VoiceMix& mix) override;
    void Update(int voice, const VoiceMix& mix) override;
    void Stop(int voice) override;
    const char* Name() const override { return "null"; }
    bool Silent() const override { return true; }
    void SetPaused(bool paused) override { paused_ = paused; }
    bool Paused() const { return paused_; }

    /// Every play so far while recording, oldest first.
    const std::vector<SoundPlay>& Played() const { return played_; }
    void SetRecording(bool on) { recording_ = on; }
    /// Voices started and not yet stopped.
    int ActiveVoices() const { return static_cast<int>(active_.size()); }
    /// The last mix given to a voice still active; nullptr for an unknown voice.
    const VoiceMix* MixOf(int voice) const;
    void Clear();

private:
    struct Active {
        int voice;
        VoiceMix mix;
    };
    std::vector<SoundPlay> played_;
    std::vector<Active> active_;
    int nextVoice_ = 0;
    bool paused_ = false;
    bool recording_ = true;
};

/// The SDL_mixer backend when the sound device opens, else the null backend after one warning
/// line (a machine without a sound card, CI). SDL_AUDIODRIVER chooses the SDL driver as usual.
std::unique_ptr<AudioBackend> OpenAudioBackend();

}  // namespace parapet
