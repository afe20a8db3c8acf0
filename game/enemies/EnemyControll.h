#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class AudioSource;
class Health;
class ParticleSystem;
class SceneObject;

/// The rifle soldier: patrols its waypoints until the player's first shot, runs to its cover
/// point and fires rounds at the spots around the player's fire position, with a pause between
/// rounds and a reload after every emptied magazine. Its Health handles damage and death.
class EnemyControll : public Behaviour {
public:
    enum class State : int { idle = 0, patrol = 1, cover = 2, run = 3, reload = 4 };

    State currState = State::idle;
    Ref<Animator> anim;
    /// Bullets leave from its position and rotation.
    Ref<ParticleSystem> muzzleFlash;
    Ref<Health> health;
    Ref<AudioSource> gunFire;
    /// Switched on when the kill camera follows this soldier (the kill bullet's target).
    Ref<SceneObject> killCamCollider;
    std::vector<Ref<SceneObject>> patrolPos;
    Ref<SceneObject> coverPos;
    float patrolSpeed = 3;   ///< units per second
    float coverSpeed = 3;    ///< units per second
    int shootRound = 3;      ///< shots per round
    float fireRate = 0.2f;   ///< seconds between shots of a round; 1 on levels 1 to 10
    float nextRound = 0;     ///< game time after which the next round may start
    float roundRate = 4;     ///< seconds of pause before the next round, drawn each round
    int bulletCount = 6;
    Ref<SceneObject> player;
    int patrolIndex = 0;
    float nextHit = 0;       ///< game time before which no new flinch plays
    bool isShoot = false;    ///< a round (with its reload) is in progress

    void OnFirstFrame() override;
    void OnFrame() override;

    /// A head hit: a flinch at most once a second, only in cover. `index` is not used.
    void HitAnim(int index);
    /// Freezes the soldier for the kill camera.
    void KillCam();
    /// World position of the cover point (the air strike aims here).
    Vec3 CoverPosition() const;

private:
    void PatrolStep();
    void RunStep();
    void LookToTarget();
    Routine ShootToTarget();
    void FaceHeading(Vec3 target, float maxDegrees);
};

}  // namespace parapet
