#include "engine/audio/OneShotAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace parapet {

AudioSource* OneShotAudio::PlayClip2D(World& world, std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    if (!clip) return nullptr;
    SceneObject* object = world.CreateObject("OneShotAudio");
    auto* source = object->AddComponent<AudioSource>();
    float length = clip->Length();
    source->playOnAwake = false;
    source->spatialBlend = 0;
    source->loop = false;
    source->volume = volume;
    source->pitch = pitch;
    source->clip = std::move(clip);
    source->Play();
    world.Destroy(object, length);
    return source;
}

}  // namespace parapet
