#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

/// The game's single sound player, in the start scene and kept across scene changes. It owns the
/// background music and plays every sound effect as a one-shot that removes itself when its clip
/// is over. Effects stay silent while the player's sound switch (Loader::instance->audioStat) is
/// off; the music is switched by the HUD through PlayBGM.
class AudioManager : public Behaviour {
public:
    static inline Ref<AudioManager> _instance;
    /// The current sound player; when there is none (or it was destroyed), the first active one
    /// in the loaded scenes, which is then remembered. nullptr when there is none at all.
    static AudioManager* instance();

    /// The music. When the scene gives none, the creation step adds a looping 2D source of
    /// "BackgroundMusic" to this object.
    Ref<AudioSource> bgmSource;
    // Clips, by synthesiser name.
    std::string granadeSFX = "Blast";
    std::string deathSFX = "SoldierDeath";
    std::string coinSFX = "Coin";
    std::string reloadSFX = "Reload";
    std::string gameOverSFX = "WinFanfare";
    std::string rpgLaunchSFX = "RocketLaunch";
    std::string gunFireSFX = "Gunshot";
    std::string deathGunFireSFX = "DeathGunshot";
    float clipVolume = 1;

    void OnCreate() override;
    void OnDestroy() override;

    /// Starts or stops the music, whatever the sound switch says.
    void PlayBGM(bool stat);

    /// A one-shot "OneShotAudio" object at the origin playing `clip` in 2D; it is destroyed when
    /// the clip's length has passed in game seconds. nullptr when there is no clip or no world.
    static AudioSource* PlayClip2D(std::shared_ptr<const AudioClip> clip, float volume, float pitch);

    void PlayGunFireSound2D();
    void PlayKillCamGunFireSound2D();
    void PlayDeathGunSound2D();
    void PlayGranadeBlastSound2D();
    void PlaySoldierDeathSound2D();
    void PlayCoinSound2D(float _vol);
    void PlayGameOverSound2D();
    void PlayReloadSound2D();
    void PlayRPGLaunchSound2D();

    /// The player's sound switch: on unless a Loader says audioStat != 1.
    static bool SoundOn();

private:
    void PlayEffect(const std::string& clipName, float volume, float pitch);
};

}  // namespace parapet
