#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class AudioSource;
class Camera;
class GameManager;
class MeshRenderer;
class ParticleSystem;
class PlayerMovement;
class SceneObject;

/// The player's camera and first-person gun: aiming and firing in the fire view, the moves
/// between cover view and fire view, the grenade and rocket modes, the wave change, the gun of
/// the kill camera, death and revive. One per level scene, in `instance`.
class CameraController : public Behaviour {
public:
    static inline CameraController* instance = nullptr;

    Ref<SceneObject> cmFollow;
    Ref<SceneObject> firstPerson;
    Ref<SceneObject> thirdPerson;
    Ref<SceneObject> coverDemmy;
    Ref<SceneObject> coverParent;
    Ref<SceneObject> dummyWeaponTip;
    Ref<ParticleSystem> bloodVFX;
    Ref<ParticleSystem> fireVFX;
    Ref<PlayerMovement> playerMovement;
    Ref<Animator> firstPersonAnim;
    Ref<Animator> machineGunAnim;
    Ref<Animator> mgRecoilAnim;
    Ref<AudioSource> gunFire;
    Ref<SceneObject> lookTrans;
    Ref<SceneObject> nearTrans;
    Ref<SceneObject> farTrans;
    Ref<SceneObject> fpCoverTrans;
    Ref<SceneObject> trans;
    Ref<SceneObject> enemyTrans;
    Ref<Camera> camera;
    Ref<ParticleSystem> muzleFlash;
    Ref<ParticleSystem> bulletShell;
    std::vector<Ref<ParticleSystem>> ammoMuzzleFlashs;
    std::vector<Ref<ParticleSystem>> muzzleFlashs;
    std::vector<Ref<ParticleSystem>> bulletShells;
    Ref<SceneObject> granadeOBJ;
    Ref<SceneObject> rpgOBJ;
    Ref<SceneObject> rpgDemmy;
    TemplateRef rpgPrefab;
    TemplateRef granadePrefab;
    Ref<SceneObject> gunOBJ;
    std::vector<Ref<SceneObject>> weapons;
    std::vector<Ref<SceneObject>> gunTips;
    std::vector<Ref<MeshRenderer>> weapons1Rend;
    std::vector<Ref<MeshRenderer>> weapons2Rend;
    std::vector<Ref<MeshRenderer>> weapons3Rend;
    std::vector<Ref<MeshRenderer>> weapons4Rend;
    std::vector<Ref<MeshRenderer>> weapons5Rend;
    std::vector<Ref<MeshRenderer>> weapons6Rend;
    std::vector<Ref<SceneObject>> dummyWeapons;
    std::vector<Ref<SceneObject>> dummyWeaponTips;
    bool readyToFire = false;
    bool mouseDown = false;
    bool IsPlayerCover = true;
    bool Granaded = true;
    bool RPGed = true;
    bool IsLookAt = false;
    float x = 0;
    float y = 0;
    float tempX = 0;
    float tempY = 0;
    float cameraSpeed = 0;
    float movementMultipler = 0.12f;  ///< degrees per pixel of touch motion
    float minX = 0;                   ///< pitch limits of the aim, degrees
    float maxX = 0;
    float minY = 0;                   ///< yaw limits of the aim, degrees
    float maxY = 0;
    int damageFact = 1;
    int gunType = 0;
    float nextFire = 0;               ///< game time; a shot leaves only when the time is past it
    float fireRate = 0.15f;           ///< seconds between shots
    int currLevelScene = 0;
    Vec3 nearDegreePos{0.0f};
    Vec3 hitPos{0.0f};
    std::string bodyPart;
    bool isReload = false;
    bool isMGMuzle = false;
    bool isGranade = false;
    bool isRPG = false;

    static constexpr float kAimSmoothing = 0.489f;
    static constexpr float kAimRayLength = 1000;  ///< units
    static constexpr int kEnemyPartLayer = 10;
    static constexpr float kFireViewDelay = 0.25f;  ///< seconds from a hold to readyToFire
    static constexpr float kCoverYawLimit = 20;     ///< degrees either side of the position's yaw

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

    // Aim and fire.
    void Init();
    void LoadGun_RunTme(int type);
    void SpecialAmmo();
    void MouseButtonDown();
    void ManualShooting();
    void ShootFinish();
    void MGReloading();
    void PlayerToIdle();
    void MGFirePosition();
    void ReloadToFire();
    void MGWaveOver();
    void WaveOver();
    void LaunchGame(bool stat);
    /// Asks the shake component on coverParent to shake for `_duration` seconds with strength
    /// `_rndPos`; a weaker request does not replace a running shake.
    void CameraShake(float _duration, float _rndPos);
    void ImapactPlayer();
    void PlayFirVFX(bool stat);
    /// One aim step of (x, y) degrees before smoothing: fire decision, then the pivot turn.
    void AimStep(float stepX, float stepY);
    /// The aim ray from `trans`: on target when it meets a live enemy's body part. Sets
    /// enemyTrans, bodyPart and hitPos.
    bool AimRayTest();
    void Shoot();
    void MGShoot();
    void RPGShoot();
    /// The aim pivot's Euler angles that put the eye's line of sight through `point` from where the
    /// eye is now (turning the pivot moves an eye that sits off it, so callers settle it in rounds).
    Vec3 PivotAnglesToward(Vec3 point) const;
    /// Where the aim goes on `target`: its collider's centre, else its position.
    static Vec3 AimPointOf(const SceneObject& target);
    /// Turns coverDemmy, within its limits, so that the view ray from `trans` meets the centre of
    /// `target`'s collider (its position when it has none). For scripted aim.
    void AimAt(SceneObject& target);

    // Cover transitions and wave flow.
    void NearToFire();
    void ReachedFirePosition();
    void StartToFire();
    void CoverToFar();
    void FarTrans();
    void CoverFarComplete();
    /// (0, yaw, 0) with the aim's yaw held within 20 degrees of the fire position's base yaw.
    Vec3 GetCoverAngle() const;
    void PlayerReload();
    void Granade();
    void RPG();
    void FireGranade();
    void FireRPG();
    void AfterGranade();
    void NextWave();
    void CurrentWaveCompleted();
    void SetCameraPosition();
    void CompleteTransition();
    void FolloWCamera(bool stat);
    void SetWeaponForKillCam();
    void PlayerDead();
    void Revive();
    void PlayerDeath();

private:
    /// playerMovement, or the scene's player when the field is empty.
    PlayerMovement* Player() const;
    /// The fire rate's gate: the game time is past nextFire.
    bool FireRateAllows() const;
    /// A player bullet from the pool, on `gunTips[gunType]` with its rotation and switched on;
    /// none without a game manager or a bullet to give.
    SceneObject* TakeBulletAtGunTip(GameManager* gm);
    /// One round off the player's magazine and the counter told (at 0 the reload starts).
    void SpendRound(GameManager* gm);
    void RotatePivotToCover(Vec3 angles);
    SceneObject* FirePositionOfWave() const;
    void ResetThirdPersonAt(SceneObject* pose, bool withRotation);
};

}  // namespace parapet
