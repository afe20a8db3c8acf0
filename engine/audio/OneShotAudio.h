#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace parapet {

class AudioSource;
class World;

/// Fire-and-forget sounds: each play gets a scene object of its own for the clip's length. With a
/// TemplatePool in the world the object is switched off afterwards and serves a later sound;
/// without one it is destroyed.
class OneShotAudio {
public:
    /// A root object named "OneShotAudio" at the origin with a 2D, non-looping source of `clip`,
    /// playing it, that ends (switched off or destroyed) once the clip's length has passed in game
    /// seconds (slower in slow motion; the length is not stretched by `pitch`, so a low-pitched
    /// clip is cut short). Returns the source, or nullptr (and makes nothing) for a missing clip.
    static AudioSource* PlayClip2D(World& world, std::shared_ptr<const AudioClip> clip, float volume, float pitch);
};

}  // namespace parapet
