#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class Gun;
class ParticleSystem;
class RagdollControll;
class Rigidbody;
class SceneObject;

/// The player's soldier at its fire position: health, bullets, gun models, the cover view and
/// the run along the waypoints to the next fire position. One per level scene, in `instance`.
class PlayerMovement : public Behaviour {
public:
    static inline PlayerMovement* instance = nullptr;

    int startHealth = 4500;
    int totalHealth = 4500;
    int totalBullet = 50;
    int airCraftCount = 2;
    bool ReloadingGun = false;
    Ref<SceneObject> thirdPersonRendOBJ;
    Ref<RagdollControll> ragdollControll;
    Ref<Rigidbody> rb;
    Ref<Animator> anim;
    Ref<ParticleSystem> bloodVFX;
    Ref<ParticleSystem> fireVFX;
    std::vector<Ref<Gun>> guns;
    std::vector<Ref<SceneObject>> wave2Waypoint;
    std::vector<Ref<SceneObject>> wave3Waypoint;
    Ref<SceneObject> wave1PlayerPos;
    Ref<SceneObject> wave2PlayerPos;
    Ref<SceneObject> wave3PlayerPos;
    Ref<SceneObject> gunOBJ;
    Ref<SceneObject> mgReload;
    std::vector<Ref<SceneObject>> weapons;
    Ref<SceneObject> granadeOBJ;
    Ref<SceneObject> rpgOBJ;
    float runSpeed = 0;          ///< units per second; 15 while running
    float minX = -5;             ///< pitch limits of the cover view, degrees
    float maxX = 10;
    float wave2MinY = 0;         ///< camera yaw limits at the second and third positions, degrees
    float wave2MaxY = 0;
    float wave3MinY = 0;
    float wave3MaxY = 0;
    Ref<ParticleSystem> slideVFX;
    TemplateRef dronePref;
    Ref<SceneObject> droneWaypointParent;
    std::vector<Ref<SceneObject>> rightDronWaypoint;
    Ref<SceneObject> coverParent;
    Ref<SceneObject> coverDemmyTrans;
    int positionIndex = 0;
    Ref<SceneObject> playerShootSpot;
    float cameraSpeed = 0;
    float movementMultipler = 0.12f;  ///< degrees per pixel of touch motion
    float x = 0;
    float y = 0;
    float tempX = 0;
    float tempY = 0;
    bool IsTransition = false;
    Ref<SceneObject> playerDrone;
    bool IsPlayerDrone = false;
    Vec3 transitioRot{0.0f};
    Vec3 transitioPos{0.0f};

    static constexpr float kRunSpeed = 15;        ///< units per second
    static constexpr float kRunTurnSpeed = 100;   ///< degrees per second
    static constexpr float kWaypointReach = 0.5f; ///< units
    /// The drone's station relative to the player while he runs.
    static inline const Vec3 kDroneOffset{-0.6f, 2.5f, -1.0f};

    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    /// The cover view turn (while in cover and the pointer is held) and the slide key.
    void OnLateFrame() override;
    /// The run along the waypoints.
    void OnFixedStep() override;

    /// A hit of `_impact` points at `impactPos`; ignored while the camera reports the player in
    /// cover. Below 0 the player dies into the ragdoll.
    void ImpactHealth(int _impact, Vec3 impactPos);
    /// Starts the run to the next fire position (after the wave index was raised).
    void Transition();
    Routine StartRun();
    void Revive();
    void ActivateGranade();
    void ActivateRPG();
    void DeactivateGranade();
    void DeactivateRPG();
    void Reloading();
    void PlayFirVFX(bool stat);
    void PlaySpecialAmmo();
    void PlayerDroneSetUp();
    void SwithTheGun_Runtime();
    void ResetPlayerPos();
    void ResetPlayerWavePoints();
    /// The aim limiter (see engine/math ClampAngle): 350 with limits -20, 20 stays 350.
    static float ClampAngle(float angle, float min, float max);

    /// One step of the run (fixed step `dt` seconds); public for tests.
    void RunStep(float dt);

private:
    const std::vector<Ref<SceneObject>>* CurrentRunList() const;
    void ShowHealth();
};

}  // namespace parapet
