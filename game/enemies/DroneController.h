#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class AudioSource;
class Collider;
class Health;
class ParticleSystem;
class SceneObject;

/// The enemy flyers, drones and helicopters. A flyer shuttles along its path facing the player;
/// at each point it hovers, fires a volley at one of the wave's target spots and flies on a second
/// after it. A helicopter (`isDrone` false) fires a rocket salvo instead at every
/// `missileIntervel`-th stop. Its Health (flying kinds) takes the hits; once it is dead the wreck
/// falls to the ground.
class DroneController : public Behaviour {
public:
    Ref<Health> health;
    Ref<AudioSource> gunFire;
    Ref<AudioSource> droneEngine;
    TemplateRef missilePrefab;
    /// The rockets mounted on a helicopter; each launch starts at one of them.
    std::vector<Ref<SceneObject>> rpgPrefab;
    float droneSpeed = 2;           ///< units per second
    Ref<Animator> droneAnim;
    bool isLeft = false;            ///< flies toward higher path indices
    /// One bullet leaves each muzzle per shot.
    std::vector<Ref<ParticleSystem>> muzzleFlash;
    int numberOfBulletRate = 4;     ///< shots per volley
    float delayBulletRate = 0.1f;   ///< seconds between shots; also the pause after a salvo
    std::vector<Ref<SceneObject>> movePath;
    int currMoveIndex = 0;
    bool isDrone = false;
    int missileIntervel = 5;        ///< a helicopter's rockets come at every this many stops
    int currFireCount = 0;
    bool isMove = true;
    bool isFly = false;
    Ref<SceneObject> playerObj;
    Vec3 bulletTargetPos{0};
    bool isStright = false;         ///< arrived at the current point and hovering

    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

    /// Plays (true) or stops (false) the engine sound.
    void EngineSound(bool stat);
    /// Resumes flying after a volley or a salvo.
    void EnableMoveMent();
    /// Flies away fast, no longer hittable, and is removed 20 seconds later.
    void IncreaseSpeed();
    /// One gun volley at a target spot of the current wave.
    Routine Fire();
    /// One rocket salvo at the current wave's third target spot.
    Routine Missile();

private:
    /// The shot-down flyer drops to the ground, rolling.
    void WreckFall();
    void FlightStep();
    void NextPoint();
    void FacePlayer();
    bool Dead() const;
    float fallSpeed_ = 0;
};

}  // namespace parapet
