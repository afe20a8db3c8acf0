/*
 * Turns playing sources into backend voices and keeps the two in step. A source enters playing_
 * through Start, and Render then walks that list to advance time, end finished clips, refresh
 * mixes and start voices that had to wait. A source can be playing with voice_ at -1, because its
 * volume group is muted, its clip is still being made or the backend gave no voice; its time runs
 * on all the same. Ended entries are reset in place and erased at the close of Render.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"

namespace parapet {

// A null argument is replaced here, so the other methods use backend_ without a check.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (auto& ref : playing_)
        if (AudioSource* s = ref.Get(); s && s->voice_ >= 0) backend_->Stop(s->voice_);
}

void AudioSystem::SetListener(SceneObject* object) {
    listenerObject_ = object;
    // Read at once, so a source started before the next Render is already mixed for the new
    // listener.
    if (object) UpdateListener(object->world());
}

void AudioSystem::SetListenerPose(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void AudioSystem::UpdateListener(const World& world) {
    const Transform* pose = nullptr;
    if (SceneObject* o = listenerObject_.Get())
        pose = &o->transform;
    else if (Camera* camera = Camera::Main(world))
        pose = &camera->transform();
    // With neither object nor camera the last pose stays, which is what lets the one from
    // SetListenerPose hold.
    if (!pose) return;
    listenerPosition_ = pose->Position();
    listenerRotation_ = pose->Rotation();
}

int AudioSystem::PlayingCount() const {
    int n = 0;
    for (auto& ref : playing_)
        if (AudioSource* s = ref.Get(); s && s->playing_) ++n;
    return n;
}

void AudioSystem::SetVolumes(float master, float music, float effects) {
    masterVolume_ = std::clamp(master, 0.0f, 1.0f);
    musicVolume_ = std::clamp(music, 0.0f, 1.0f);
    effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
    volumesChanged_ = true;
}

float AudioSystem::GroupGain(const AudioSource& source) const {
    return masterVolume_ * (source.music ? musicVolume_ : effectsVolume_);
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(std::string_view name) const {
    // For a silent backend the description is enough: it carries the name and length, and no
    // samples are made.
    if (backend_->Silent()) return Synth::Describe(name);
    if (auto made = Synth::Made(name)) return made;
    auto described = Synth::Describe(name);
    if (!described) return nullptr;
    if (described->loop || described->FrameCount() > kMadeAtOnceFrames) {
        Synth::MakeInBackground(name);
        return described;
    }
    return Synth::Make(name);
}

void AudioSystem::PreloadWhenMade(std::string_view name, float pitch) {
    // An unknown name is not queued, since its entry would never find a made clip and would stay
    // in the list.
    if (backend_->Silent() || !Synth::MakeInBackground(name)) return;
    pendingPreloads_.emplace_back(std::string(name), pitch);
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->SetPaused(paused);
}

VoiceMix AudioSystem::MixFor(const AudioSource& source) const {
    VoiceMix mix{std::clamp(source.volume, 0.0f, 1.0f) * GroupGain(source), 0.0f};
    float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) return mix;
    Vec3 offset = source.transform().Position() - listenerPosition_;
    float distance = glm::length(offset);
    // The floor avoids a division of 0 by 0 when minDistance is 0, and farthest is raised to
    // nearest because std::clamp needs its bounds in order.
    float nearest = std::max(source.minDistance, 1e-3f);
    float farthest = std::max(source.maxDistance, nearest);
    float attenuation = nearest / std::clamp(distance, nearest, farthest);
    // The pan is the sideways share of the direction: 1 straight to the right, -1 to the left, 0
    // ahead or behind. A source on top of the listener has no usable direction and stays centred.
    float pan = distance > 1e-4f ? glm::dot(offset / distance, Right(listenerRotation_)) : 0.0f;
    // With minDistance 1 and distance 4 the attenuation is 0.25; a blend of 0.5 then gives a
    // factor of 1 - 0.75 * 0.5 = 0.625.
    mix.gain *= 1.0f + (attenuation - 1.0f) * blend;
    mix.pan = pan * blend;
    return mix;
}

void AudioSystem::Start(AudioSource& source) {
    // Listed even when muted or waiting for its clip, so that Render keeps its time and ends it.
    playing_.emplace_back(&source);
    if (GroupGain(source) <= 0) return;
    if (!Waiting(source)) StartVoice(source);
    if (playListener_) playListener_(PlayOf(source));
}

SoundPlay AudioSystem::PlayOf(const AudioSource& source) {
    return {source.playingClip_->name, source.volume, source.pitch, source.spatialBlend > 0, source.loop};
}

void AudioSystem::StartVoice(AudioSource& source) {
    source.voice_ = backend_->Play(source.playingClip_, PlayOf(source), MixFor(source));
}

bool AudioSystem::Waiting(const AudioSource& source) const {
    return !backend_->Silent() && source.playingClip_->samples.empty();
}

void AudioSystem::Stop(AudioSource& source) {
    if (source.voice_ >= 0) backend_->Stop(source.voice_);
    source.voice_ = -1;
    // Render compacts the list; a reset entry is skipped until then.
    for (auto& ref : playing_)
        if (ref.Get() == &source) ref.Reset();
}

void AudioSystem::Render(World& world) {
    if (!pendingPreloads_.empty())
        std::erase_if(pendingPreloads_, [this](const std::pair<std::string, float>& p) {
            auto made = Synth::Made(p.first);
            if (made) backend_->Preload(made, p.second);
            return made != nullptr;
        });
    const double dt = world.clock.deltaTime;
    const long frame = world.clock.frameCount;
    UpdateListener(world);
    const bool remix = volumesChanged_;
    // Cleared before the walk, with the old value kept in remix, so one volume change refreshes
    // the voices once.
    volumesChanged_ = false;
    for (auto& ref : playing_) {
        AudioSource* s = ref.Get();
        if (!s || !s->playing_) {
            ref.Reset();
            continue;
        }
        float length = s->playingClip_->Length();
        if (frame > s->startFrame_) s->time += static_cast<float>(dt * std::max(0.0f, s->pitch));
        if (s->loop) {
            // The remainder carries over the seam: 2.1 s into a 2 s clip becomes 0.1 s. A length
            // of 0 would make fmod return NaN.
            if (length > 0) s->time = std::fmod(s->time, length);
        } else if (s->time >= length) {
            if (s->voice_ >= 0) backend_->Stop(s->voice_);
            s->voice_ = -1;
            s->playing_ = false;
            s->time = 0;
            s->playingClip_.reset();
            ref.Reset();
            continue;
        }
        // A 2D mix does not depend on the listener, so those voices are refreshed only after
        // SetVolumes.
        if (s->voice_ >= 0 && (remix || s->spatialBlend > 0)) backend_->Update(s->voice_, MixFor(*s));
        // A clip being made on a worker gets its voice once it is ready: one lookup a frame till then.
        if (Waiting(*s) && !paused_ && GroupGain(*s) > 0) {
            if (auto made = Synth::Made(s->playingClip_->name)) {
                s->playingClip_ = std::move(made);
                StartVoice(*s);
            }
        }
        // Music silenced by its volume comes back when the volume does.
        if (remix && s->voice_ < 0 && s->loop && GroupGain(*s) > 0 && !Waiting(*s)) StartVoice(*s);
    }
    std::erase_if(playing_, [](const Ref<AudioSource>& r) { return !r; });
}

}  // namespace parapet
