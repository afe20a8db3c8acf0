#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"

namespace parapet {

class Animator;
class Gun;
class ParticleSystem;
class PlayerMovement;
class SceneObject;
class Slider;
class Text;

/// The hub of one level's battle: the battle flags, the wave number and kill counters, each
/// wave's enemies and drones, the bullet pools, the wave end, the reload, the special-weapon
/// buttons and the kill camera. One per level scene, published in `instance`.
class GameManager : public Behaviour {
public:
    static inline GameManager* instance = nullptr;

    int curLevelCoinCount = 0;
    bool playerStartShoot = false;
    bool isGameIn = false;
    bool isGranade = false;
    bool isRPG = false;
    bool isPlayerAirCraft = false;
    bool isSpecialWeapon = false;
    bool ReadyToSpecialWeapon = false;
    bool isWaveOver = false;
    bool isTransition = false;
    bool PlayerHide = true;
    bool IsReloadingGun = false;
    bool IsKillCam = false;
    bool IsAirCraft = false;
    int totalEnemyCount = 0;
    std::vector<int> enemyCount;
    int killCount = 0;
    int currMissionKill = 0;
    int waveIndex = 0;
    int headShotCount = 0;
    int multiKillCount = 0;
    float granadeVelocity = 15;
    float prevKillTime = 0;
    std::vector<Ref<SceneObject>> enemyTargetPos1;
    std::vector<Ref<SceneObject>> enemyTargetPos2;
    std::vector<Ref<SceneObject>> enemyTargetPos3;
    Ref<SceneObject> trajetoryObj;
    Ref<SceneObject> thirdViewMG;
    Ref<SceneObject> killCamBullet;
    std::vector<Ref<SceneObject>> wave1EnemyArray;
    std::vector<Ref<SceneObject>> wave2EnemyArray;
    std::vector<Ref<SceneObject>> wave3EnemyArray;
    std::vector<Ref<SceneObject>> wave1DroneArray;
    std::vector<Ref<SceneObject>> wave2DroneArray;
    std::vector<Ref<SceneObject>> wave3DroneArray;
    std::vector<Ref<SceneObject>> wave1DroneObject;
    std::vector<Ref<SceneObject>> wave2DroneObject;
    std::vector<Ref<SceneObject>> wave3DroneObject;
    std::vector<Ref<SceneObject>> sceneMachineGuns;
    Ref<PlayerMovement> playerMovement;
    Ref<SceneObject> enemyBulletsParent;
    Ref<SceneObject> droneBulletsParent;
    Ref<SceneObject> playerBulletsParent;
    Ref<SceneObject> airCraftOBJ;
    TemplateRef enemyBulletPref;
    TemplateRef playerBulletPref;
    TemplateRef droneBulletPref;
    /// Bullets made into each pool while the battle is set up (player's, enemies', drones'), so
    /// that the fight itself makes none until more are flying at once.
    int playerBulletPoolSize = 0;
    int enemyBulletPoolSize = 0;
    int droneBulletPoolSize = 0;
    TemplateRef specialBulletPref;
    Ref<SceneObject> deathCamera;
    Ref<SceneObject> followCamera;
    Ref<SceneObject> waveTwo;
    Ref<SceneObject> waveThree;
    Ref<SceneObject> reloadingOBJ;
    Ref<SceneObject> killCamOBJ;
    TemplateRef airCraftPref;
    Ref<ParticleSystem> sackVFX1;
    Ref<ParticleSystem> sackVFX3;
    Ref<Gun> gunMG;
    Ref<Text> enemyCounterText;
    Ref<Text> bulletCounterText;
    Ref<Animator> bulletCounterAnim;
    Ref<Animator> fireButtonAnim;
    Ref<Slider> playerHealthSlider;
    Ref<SceneObject> lastEnemyRef;
    Ref<SceneObject> killCam;

    void OnCreate() override;
    void OnDestroy() override;
    /// Development keys: D kills the player, N ends the wave.
    void OnFrame() override;

    /// Starts the battle scene once the level content is in place.
    void Init();
    /// Warm-up of the first launch behind the loading screen, then hides the loading screen.
    Routine FirstLaunch();
    /// The start and grenade buttons, by the button object's name ("Start_Btn", "Grenade_Btn").
    void ButtonClick(SceneObject* button);
    void GranadeButtonClick();
    void OnRPGButton();
    void ActivatePlayerAirCraft();
    /// The current wave is over: the level is won or the next wave follows 1 s later. Runs once
    /// per wave end (ignored while isTransition).
    void WaveOver();
    void WaitForNextWave();
    void NextMissionStart();
    void DroneActivation();
    Routine DroneRefresh();
    void AirCraftActivation();
    void ActivateKillCam(SceneObject* enemy);
    void DeactivateKillCam();
    /// Pools: the first inactive child of the pool's parent, else a new copy of the template under it.
    SceneObject* GetEnemyBullet();
    SceneObject* GetPlayerBullet();
    SceneObject* GetDroneBullet();
    /// Shows the bullets left; at 0 or below shows 0 and starts the reload.
    void BulletCounter(int bullet);
    Routine Reloading();
    void EnemyCounter();
    void ResetMaterial();
    void DroneEngineSound(bool stat);
    void PlaySackParticle();
    void ResetEnemyArray();
    void AmmoEffect();

    /// Starts Reloading as a routine (for the reload button and the bullet counter).
    void StartReloading();

private:
    SceneObject* TakeBullet(SceneObject* parent, const TemplateRef& tmpl, bool special);
    /// A new switched-off bullet of `tmpl` under `parent`, marked to go back to its pool.
    static SceneObject* MakePooledBullet(SceneObject* parent, const TemplateRef& tmpl);
    void FillBulletPools();
    const std::vector<Ref<SceneObject>>& CurrentDroneArray() const;
};

}  // namespace parapet
