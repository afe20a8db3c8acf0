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

/// The flame-thrower enemy. The walker (`FtType` other than 1) walks its waypoints and burns from
/// the last one; the cover thrower (`FtType` 1) waits for the player's first shot, runs to its
/// cover point and burns from there. A burst is a 1 s wind-up, then 20 ticks of 10 damage half a
/// second apart, then a 2 s pause. Its Health takes the hits and calls `Death`.
class FlameThrower : public Behaviour {
public:
    enum class State : int { ftOneIdle = 0, ftOnepatrol = 1, ftOnecover = 2, ftOnerun = 3 };

    State ftOneState = State::ftOneIdle;
    int FtType = 0;
    Ref<Animator> anim;
    Ref<Health> health;
    Ref<ParticleSystem> flameVFX;
    Ref<ParticleSystem> fireVFX;
    Ref<ParticleSystem> destroyVFX;
    /// The roar of the flame, heard while a burst burns.
    Ref<AudioSource> flameSound;
    std::vector<Ref<SceneObject>> wayPoints;
    float moveSpeed = 0.5f;        ///< the walker's speed, units per second
    int pointIndex = 0;
    int stateIndex = 0;            ///< the walker's phase: 0 walking, 1 burning
    float nextFire = 0;            ///< game time after which the next burst may start
    bool IsFire = false;           ///< a burst is in progress
    Ref<SceneObject> ftOneCoverpos;
    float ftOneCoverSpeed = 0.5f;  ///< the cover thrower's run speed, units per second
    int patrolIndex = 0;
    bool IsDeath = false;          ///< set by the burn-out; no burst starts afterwards

    void OnFirstFrame() override;
    void OnFrame() override;
    /// A thrower removed in the middle of a burst puts out the burning screen and body it lit.
    void OnDestroy() override;

    /// One burst: wind-up, the ticks of damage on the player, the pause.
    Routine Fire();
    /// The thrower's explosion (its Health calls this on death).
    void Death();
    /// The thrower burns out by itself and explodes 2 seconds later.
    void PlayFireVFX();
    /// Turns about the vertical axis to face `point`, keeping pitch and roll.
    void LookToTarget(Vec3 point);

private:
    bool WalkStep();
    bool RunStep();
    void BurnStep();
    void FaceCamera();
    void BurningEffects(bool on);
    void FlameSound(bool on);
};

}  // namespace parapet
