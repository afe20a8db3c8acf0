/*
 * Resolves a source's clip, keeps the state of its current play and hands that play to the world's
 * AudioSystem. Activation leads to Play when playOnAwake is set, and deactivation leads to Stop.
 * Play holds its clip in playingClip_, so a change to clip or clipName is heard from the next Play
 * on.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"

namespace parapet {

std::shared_ptr<const AudioClip> AudioSource::ResolvedClip() const {
    if (clip) return clip;
    if (clipName.empty()) return nullptr;
    // The system may answer with a clip that has no samples yet; without a system the clip is made
    // here, on the calling thread.
    if (AudioSystem* system = world().GetSystem<AudioSystem>()) return system->Clip(clipName);
    return Synth::Make(clipName);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    auto resolved = ResolvedClip();
    if (!resolved) return;
    AudioSystem* system = world().GetSystem<AudioSystem>();
    // Drops the old voice and list entry first, or Start would list this source twice and Render
    // would advance its time twice a frame.
    if (playing_ && system) system->Stop(*this);
    playingClip_ = std::move(resolved);
    playing_ = true;
    time = 0;
    startFrame_ = world().clock.frameCount;
    if (system) system->Start(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    if (AudioSystem* system = world().GetSystem<AudioSystem>()) system->Stop(*this);
    playing_ = false;
    voice_ = -1;
    playingClip_.reset();
}

void AudioSource::OnActivate() {
    if (playOnAwake) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

PARAPET_COMPONENT(AudioSource, t) {
    t.Field("clipName", &AudioSource::clipName)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("music", &AudioSource::music)
        .Field("time", &AudioSource::time)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

}  // namespace parapet
