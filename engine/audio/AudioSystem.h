#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class AudioSource;

/// Plays a world's audio sources through a backend and keeps the listener.
///
/// The listener is the object given to SetListener, else the world's main camera, else the pose
/// given to SetListenerPose; it is read once per frame.
///
/// Phase: Render, after the late steps, so the listener follows the camera's final pose of the
/// frame. There it advances every playing source by the frame's game time (skipping the frame the
/// source started in), stops sources whose clip ran out, and updates the gain and panning of 3D
/// sources. Sources start and stop their voices at once when Play and Stop are called.
///
/// 3D sources: full volume up to minDistance, then minDistance / distance down to its value at
/// maxDistance; panned by the side of the listener they are on. spatialBlend mixes that with 2D.
class AudioSystem : public WorldSystem {
public:
    /// With no backend given, the null backend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    AudioBackend& Backend() { return *backend_; }

    /// The listener follows this object's world pose instead of the main camera's; nullptr to go
    /// back to the main camera.
    void SetListener(SceneObject* object);
    /// Places the listener when there is neither a listener object nor a camera.
    void SetListenerPose(Vec3 position, Quat rotation = Quat(1, 0, 0, 0));
    /// Where the listener was at the last update.
    Vec3 ListenerPosition() const { return listenerPosition_; }

    /// Called for every voice started, whatever the backend (the headless trace records these).
    void SetPlayListener(std::function<void(const SoundPlay&)> listener) { playListener_ = std::move(listener); }

    /// Clips this long or shorter are made on the spot when first asked for; longer ones, and
    /// every loop, are made on a worker thread (one second).
    static constexpr std::size_t kMadeAtOnceFrames = AudioClip::kDefaultSampleRate;

    /// The synthesiser's clip of this name (see Synth) as this system plays it; nullptr for an
    /// unknown name. Described, not made, when the backend makes no sound. With a backend that
    /// sounds, a loop or long clip not made yet is started on a worker and described meanwhile:
    /// a source playing it keeps time as usual and its voice starts in the first Render after the
    /// clip is ready (from the clip's start). Nothing here waits for a worker.
    std::shared_ptr<const AudioClip> Clip(std::string_view name) const;

    /// Prepares a clip for its first play at `pitch` (see AudioBackend::Preload); call it while loading.
    void Preload(const std::shared_ptr<const AudioClip>& clip, float pitch = 1) {
        if (clip) backend_->Preload(clip, pitch);
    }

    /// The same for the synthesiser's clip `name`, without making it on this thread: it is made
    /// on a worker and prepared in the first Render after it is ready. Nothing for a backend
    /// that makes no sound.
    void PreloadWhenMade(std::string_view name, float pitch = 1);

    /// The player's volumes, 0 to 1: the master volume times the music volume for music sources,
    /// times the effects volume for the others. A change takes effect on the voices playing now.
    /// A source whose volume comes to 0 starts no voice and is not reported to the play listener:
    /// it is silent (its clip still runs out on time).
    void SetVolumes(float master, float music, float effects);
    /// The gain the player's volumes give `source` (0 to 1).
    float GroupGain(const AudioSource& source) const;
    /// Holds every voice while the game is paused, and lets them go on after.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    /// Sources playing now.
    int PlayingCount() const;

    /// The gain and panning of `source` for the current listener.
    VoiceMix MixFor(const AudioSource& source) const;

    void Render(World& world) override;

private:
    friend class AudioSource;
    void Start(AudioSource& source);
    void Stop(AudioSource& source);
    void UpdateListener(const World& world);
    /// The source's clip is only described while its backend sounds: it is being made on a worker.
    bool Waiting(const AudioSource& source) const;
    static SoundPlay PlayOf(const AudioSource& source);
    /// Starts the backend's voice for the source's clip at the source's mix.
    void StartVoice(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> playing_;
    Ref<SceneObject> listenerObject_;
    Vec3 listenerPosition_{0};
    Quat listenerRotation_{1, 0, 0, 0};
    std::function<void(const SoundPlay&)> playListener_;
    float masterVolume_ = 1, musicVolume_ = 1, effectsVolume_ = 1;
    bool volumesChanged_ = false;
    bool paused_ = false;
    std::vector<std::pair<std::string, float>> pendingPreloads_;  ///< name and pitch, being made
};

}  // namespace parapet
