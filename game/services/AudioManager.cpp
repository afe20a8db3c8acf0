/*
 * Keeps one current sound player and turns named clips into one-shot sounds. Creation claims the
 * shared instance, makes sure there is a music source, queues the effect clips for preloading and
 * starts the music. Each effect method only picks a clip, volume and pitch; PlayEffect then checks
 * the sound switch, finds the clip and hands it to PlayClip2D. The switch is not consulted in
 * PlayClip2D itself, so a direct caller must check SoundOn first.
 */
#include "game/services/AudioManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OneShotAudio.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "game/startup/Loader.h"

namespace parapet {

AudioManager* AudioManager::instance() {
    if (AudioManager* current = _instance.Get()) return current;
    World* world = World::Current();
    if (!world) return nullptr;
    AudioManager* found = world->FindObjectOfType<AudioManager>();
    // A failed search stores null, so the next call searches again.
    _instance = found;
    return found;
}

void AudioManager::OnCreate() {
    // The latest manager created takes over the shared reference, even if another still holds it.
    _instance = this;
    gameObject().Root()->keepAcrossScenes = true;
    if (!bgmSource) {
        auto* music = gameObject().AddComponent<AudioSource>();
        // Playback is started explicitly at the end of this method, after the source has been
        // marked as music.
        music->playOnAwake = false;
        music->clipName = "BackgroundMusic";
        music->loop = true;
        music->spatialBlend = 0;
        bgmSource = music;
    }
    // The music follows the player's music volume, the one-shots the effects volume.
    bgmSource->music = true;
    // Converting the clips for the sound device before the fight spares its first shot a hitch;
    // they are made on workers, so the start-up does not wait for them.
    if (auto* audio = world().GetSystem<AudioSystem>()) {
        for (const std::string* name : {&granadeSFX, &deathSFX, &coinSFX, &reloadSFX, &gameOverSFX, &rpgLaunchSFX,
                                        &gunFireSFX, &deathGunFireSFX})
            audio->PreloadWhenMade(*name);
        // The gunshot is queued a second time for the kill-cam shot, which plays it at pitch 0.5.
        // Keep this number equal to the one in PlayKillCamGunFireSound2D, or the prepared version
        // will not be the one played.
        audio->PreloadWhenMade(gunFireSFX, 0.5f);
    }
    bgmSource->Play();
}

void AudioManager::OnDestroy() {
    // A newer manager may already have replaced this one, and its reference must survive.
    if (_instance.Get() == this) _instance.Reset();
}

void AudioManager::PlayBGM(bool stat) {
    if (!bgmSource) return;
    if (stat)
        bgmSource->Play();
    else
        bgmSource->Stop();
}

bool AudioManager::SoundOn() { return !Loader::instance || Loader::instance->audioStat == 1; }

AudioSource* AudioManager::PlayClip2D(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    World* world = World::Current();
    if (!world) return nullptr;
    return OneShotAudio::PlayClip2D(*world, std::move(clip), volume, pitch);
}

void AudioManager::PlayEffect(const std::string& clipName, float volume, float pitch) {
    // Checked before the lookup, so a muted effect makes no clip and logs no warning.
    if (!SoundOn()) return;
    World* world = World::Current();
    AudioSystem* audio = world ? world->GetSystem<AudioSystem>() : nullptr;
    // Without an AudioSystem the clip comes directly from the synthesiser. With no world at all a
    // clip may still be made, but PlayClip2D returns nullptr and nothing sounds.
    auto clip = audio ? audio->Clip(clipName) : Synth::Make(clipName);
    if (!clip) {
        Log::Warning("AudioManager: no clip named \"" + clipName + "\"");
        return;
    }
    PlayClip2D(std::move(clip), volume, pitch);
}

// Both gunshot methods use fixed volumes and the coin takes its caller's, so clipVolume affects
// only the other effects.
void AudioManager::PlayGunFireSound2D() { PlayEffect(gunFireSFX, 0.4f, 1); }
void AudioManager::PlayKillCamGunFireSound2D() { PlayEffect(gunFireSFX, 1, 0.5f); }
void AudioManager::PlayDeathGunSound2D() { PlayEffect(deathGunFireSFX, clipVolume, 1); }
void AudioManager::PlayGranadeBlastSound2D() { PlayEffect(granadeSFX, clipVolume, 1); }
void AudioManager::PlaySoldierDeathSound2D() { PlayEffect(deathSFX, clipVolume, 1); }
void AudioManager::PlayCoinSound2D(float _vol) { PlayEffect(coinSFX, _vol, 1); }
void AudioManager::PlayGameOverSound2D() { PlayEffect(gameOverSFX, clipVolume, 1); }
void AudioManager::PlayReloadSound2D() { PlayEffect(reloadSFX, clipVolume, 1); }
void AudioManager::PlayRPGLaunchSound2D() { PlayEffect(rpgLaunchSFX, clipVolume, 1); }

PARAPET_COMPONENT(AudioManager, t) {
    t.Required("bgmSource", &AudioManager::bgmSource)
        .Field("granadeSFX", &AudioManager::granadeSFX)
        .Field("deathSFX", &AudioManager::deathSFX)
        .Field("coinSFX", &AudioManager::coinSFX)
        .Field("reloadSFX", &AudioManager::reloadSFX)
        .Field("gameOverSFX", &AudioManager::gameOverSFX)
        .Field("rpgLaunchSFX", &AudioManager::rpgLaunchSFX)
        .Field("gunFireSFX", &AudioManager::gunFireSFX)
        .Field("deathGunFireSFX", &AudioManager::deathGunFireSFX)
        .Field("clipVolume", &AudioManager::clipVolume)
        .Method("PlayBGM", &AudioManager::PlayBGM)
        .Method("PlayGunFireSound2D", &AudioManager::PlayGunFireSound2D)
        .Method("PlayKillCamGunFireSound2D", &AudioManager::PlayKillCamGunFireSound2D)
        .Method("PlayDeathGunSound2D", &AudioManager::PlayDeathGunSound2D)
        .Method("PlayGranadeBlastSound2D", &AudioManager::PlayGranadeBlastSound2D)
        .Method("PlaySoldierDeathSound2D", &AudioManager::PlaySoldierDeathSound2D)
        .Method("PlayCoinSound2D", &AudioManager::PlayCoinSound2D)
        .Method("PlayGameOverSound2D", &AudioManager::PlayGameOverSound2D)
        .Method("PlayReloadSound2D", &AudioManager::PlayReloadSound2D)
        .Method("PlayRPGLaunchSound2D", &AudioManager::PlayRPGLaunchSound2D);
}

}  // namespace parapet
