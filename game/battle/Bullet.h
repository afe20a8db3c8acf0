#pragma once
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
/// never removed: it stops at the enemy.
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

private:
    void End();
    void PlayImpactEffect();
};

}  // namespace parapet
