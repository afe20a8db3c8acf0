#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class ParticleSystem;
class SceneObject;

/// The drone power-up's flying gun: it holds its station beside the player's cover, faces the
/// last active enemy of the current wave and fires a burst of four shots at it every 5 s, each
/// dealing body damage at once (the bullet only shows the shot). During the run to the next
/// cover it rides with the player at `offset`.
class PlayerDrone : public Behaviour {
public:
    int numberOfBulletRate = 4;
    float speed = 0.5f;  ///< units per second
    Ref<Animator> anim;
    /// Element 0 is the gun's muzzle; shots start from it.
    std::vector<Ref<ParticleSystem>> muzzleFlash;
    Vec3 offset{0};
    /// Station points beside the cover; only element 0 is flown to.
    std::vector<Ref<SceneObject>> wayPoints;
    bool isDead = false;
    int pointIndex = 0;
    Ref<SceneObject> target;
    Ref<SceneObject> PlayerTrans;
    Vec3 targetPos{0};
    float waitTime = 2;  ///< game time of the earliest next burst, seconds
    float delayBulletRate = 0.05f;
    float smoothSpeed = 0.2f;
    bool StartWait = true;
    bool WaitFinish = false;

    static constexpr float kStationReach = 0.1f;  ///< units
    static constexpr int kShotDamage = 10;

    void OnFirstFrame() override;
    void OnFrame() override;
    /// True when the player starts running to the next cover, false when he arrives.
    void AnimateDrone(bool stat);
    Routine Fire();

    /// Bursts started so far.
    int BurstCount() const { return bursts_; }

private:
    void FindTarget();
    int bursts_ = 0;
};

}  // namespace parapet
