#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/Document.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class SceneObject;
class Text;

/// The weapon crate of the staged scene: it floats down on its parachute after the operator's
/// Space; every bullet hit counts its claim points down, and at zero it flies into the camera and
/// hands the player the machine gun, a grenade throw or a rocket shot.
class DropWeponController : public Behaviour {
public:
    enum class WeponType : int { MachineGun = 0, Granade = 1, RPG = 2 };

    Ref<Text> claimPointsTxt;
    int claimPoints = 0;
    float dropTime = 1;
    float dropingTime = 4;
    WeponType type = WeponType::MachineGun;
    TemplateRef hitVfxPrefab;
    Ref<SceneObject> hitVfx;
    Ref<SceneObject> collectVfx;
    Ref<SceneObject> paracute;
    Ref<SceneObject> obj;
    Ref<Animator> anim;
    bool hit = false;

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnDestroy() override;

    /// Shows the hit effect where a bullet struck the crate.
    void HitAt(Vec3 _hitPos);
    /// Counts `damage` claim points down, about one a frame; a hit during a countdown is ignored.
    void Hit(int damage);
    /// Starts the fall (the Space key).
    void Drop();

private:
    Routine DecreaseHealthOverTime(int damagePerHit);
    void ShowPoints();
    void CheckForCollect();
    void HandOverRocket();
};

}  // namespace parapet
