#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Collider;
class Rigidbody;
class SceneObject;
class TrailRenderer;

/// Every bullet of every shooter. The shooter places it, switches it on and sets up its flight;
/// it removes itself 5 s after activation or at its first ending contact. The kill bullet is
/// never removed: it stops at the enemy. A bullet taken from a pool (ReturnsToPool) is removed by
/// switching it off with its flight reset, ready for the next shot, instead of being destroyed.
class Bullet : public Behaviour {
public:
    float bulletSpeed = 10;
    bool isPlayer = false;
    Ref<TrailRenderer> bulletTrail;
    std::vector<Ref<SceneObject>> bulletOBJ;
    Ref<SceneObject> bulletParent;
    std::vector<Ref<SceneObject>> killCamPoints;
    Ref<Rigidbody> rigid;
    TemplateRef bulletHitParticleEffect;
    bool IsKillBullet = false;
    Vec3 direction{0.0f};
    Vec3 dronePos{0.0f};
    bool isMove = false;
    bool MoveMG = false;

    static constexpr float kLifetime = 5;  ///< seconds from activation to removal

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;

    /// Aimed flight toward `_pos`: reaches it in 1 / bulletSpeed seconds whatever the distance.
    void InitMove(Vec3 _pos);
    /// Straight flight along the unit direction `_pos` at 100 units per second.
    void InitMGMove(Vec3 _pos);
    void InitKillBullet();
    /// Removes the bullet now (never the kill bullet).
    void DestroyBullet();

    /// From now on removal switches the bullet off for reuse; `poolKey` (not empty) names the template it
    /// was made from, so that a pool hands out only bullets of the template asked for.
    void ReturnsToPool(std::string poolKey);
    /// The template a pooled bullet was made from ("" for a bullet placed in the scene).
    const std::string& PoolKey() const { return poolKey_; }

private:
    void End();
    void ResetFlight();

    std::string poolKey_;  ///< empty: not pooled, removal destroys
    float launchSpeed_ = 10;
    void PlayImpactEffect();
};

}  // namespace parapet
