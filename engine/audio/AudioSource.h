#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace parapet {

class AudioSystem;

/// A sound on a scene object. It plays through the world's AudioSystem; without one it keeps its
/// playing flag but is silent and its time does not advance.
///
/// A playing source that does not loop stops once its clip has run out: after Length() / pitch
/// seconds of game time (so it lasts longer in slow motion). Deactivating the object or the
/// component stops it; with playOnAwake it starts each time it becomes active.
class AudioSource : public Component {
public:
    /// A synthesiser clip by name ("Gunshot"), used when no clip was set from code.
    std::string clipName;
    /// Set from code; takes precedence over clipName.
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;        ///< 0 to 1
    float pitch = 1;         ///< playback speed; 0.5 is an octave down and twice as long
    bool loop = false;
    float spatialBlend = 0;  ///< 0 = 2D (no panning or attenuation), 1 = fully 3D
    float minDistance = 1;   ///< metres: full volume up to here
    float maxDistance = 500; ///< metres: attenuation stops growing beyond here
    bool playOnAwake = true;
    /// Music follows the music volume; every other source the effects volume.
    bool music = false;
    /// Seconds into the clip (scaled by pitch: a pitch of 2 moves it twice as fast).
    float time = 0;

    /// Starts the clip from the beginning (restarting it if it was playing). Does nothing when
    /// there is no clip or the source is not active and enabled.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    /// The backend's voice while playing, -1 when none.
    int Voice() const { return voice_; }

    /// The clip that Play would use: `clip`, else the synthesiser clip of clipName, else nullptr.
    std::shared_ptr<const AudioClip> ResolvedClip() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class AudioSystem;
    bool playing_ = false;
    int voice_ = -1;
    long startFrame_ = 0;
    std::shared_ptr<const AudioClip> playingClip_;
};

}  // namespace parapet
