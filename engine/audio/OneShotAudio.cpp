/*
 * Plays a one-off sound by taking an object from TemplatePool, setting up its AudioSource and
 * starting it. The pool is given the clip's length as the time the object is needed.
 */
#include "engine/audio/OneShotAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/io/TemplatePool.h"

namespace parapet {

AudioSource* OneShotAudio::PlayClip2D(World& world, std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    if (!clip) return nullptr;
    const float length = clip->Length();
    static const std::string kKind = "OneShotAudio";
    SceneObject* object = TemplatePool::SpawnMade(world, kKind, length, [&world] {
        SceneObject* made = world.CreateObject(kKind);
        made->AddComponent<AudioSource>();
        return made;
    });
    auto* source = object->GetComponent<AudioSource>();
    // The object may have served an earlier sound, so these settings are written again before Play
    // reads them. With playOnAwake off, a later activation starts nothing by itself.
    source->playOnAwake = false;
    source->spatialBlend = 0;
    source->loop = false;
    source->volume = volume;
    source->pitch = pitch;
    source->clip = std::move(clip);
    source->Play();
    return source;
}

}  // namespace parapet
