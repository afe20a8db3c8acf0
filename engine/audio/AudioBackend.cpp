/*
 * Tracks voices without making sound, and chooses the backend to run on. A voice stays listed from
 * Play until Stop or Clear, since nothing here ends it when its clip's length has passed.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

namespace parapet {

int NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, const SoundPlay& play, const VoiceMix& mix) {
    if (!clip || clip->FrameCount() == 0) return -1;
    if (recording_) played_.push_back(play);
    // Ids keep counting up, even across Clear, so a stale id matches no entry and Update or Stop
    // does nothing.
    int voice = nextVoice_++;
    active_.push_back({voice, mix});
    return voice;
}

void NullAudioBackend::Update(int voice, const VoiceMix& mix) {
    for (auto& a : active_)
        if (a.voice == voice) a.mix = mix;
}

void NullAudioBackend::Stop(int voice) {
    std::erase_if(active_, [voice](const Active& a) { return a.voice == voice; });
}

const VoiceMix* NullAudioBackend::MixOf(int voice) const {
    for (auto& a : active_)
        if (a.voice == voice) return &a.mix;
    // The pointer aims into active_, so a later Play, Stop or Clear can invalidate it.
    return nullptr;
}

void NullAudioBackend::Clear() {
    played_.clear();
    active_.clear();
}

std::unique_ptr<AudioBackend> OpenAudioBackend() {
    std::string error;
    if (auto sdl = SdlMixerBackend::Open(&error)) return sdl;
    Log::Warning("audio: no sound device (" + error + "), sounds are muted");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace parapet
