#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;
class Collider;
class ParticleSystem;
class RagdollControll;
class SceneObject;
class Slider;

/// Hit points and damage entry points of every enemy and explosive object. The type code decides
/// how hits are taken and how the enemy dies:
/// 0 soldier, 1 light flyer, 2 inert, 3 drum, 4 heavy flyer, 5 heavy drum, 6 flame thrower, 7 jet.
/// A death raises the battle's kill counters, pays coins, may call in the wave's drones, end
/// the wave or start the kill camera; drums blow up what stands near them.
class Health : public Behaviour {
public:
    int enemyType = 0;
    bool isDead = false;
    int totalHealth = 100;
    int currHealth = 0;
    /// 0 after a bullet hit, 1 after a rocket hit (a flyer downed by a rocket does not shake the camera).
    int impactType = 0;
    Ref<ParticleSystem> bloodVFX;
    Ref<Slider> healthBar;
    Ref<Animator> anim;
    Ref<RagdollControll> ragdollControll;
    Vec3 bloodOffset{0};
    Ref<ParticleSystem> droneImpactVFX;
    Ref<ParticleSystem> droneDestroyVFX;
    Vec3 droneOffsetVFX{0};
    Ref<SceneObject> damagedOBJ;
    float imapctRadius = 0;
    std::vector<Ref<Collider>> colliders;
    Vec3 impactPos{0};
    std::string partName;
    int damageFact = 1;
    bool IsBulletHit = false;

    /// Full health, raised by half of itself for every fifteen levels.
    void OnFirstFrame() override;

    /// One bullet hit: `_part` is the tag of the collider hit ("Head" doubles soldier damage),
    /// `_bullet` nonzero for the player drone's bullets (plain damage, no kill camera check).
    void ImpactHealth(Vec3 _impactPos, const std::string& _part, int _damageFact, int _bullet);
    /// A blast of 1000 (grenade, air strike, drum and flame-thrower blasts).
    void GranadeImpact();
    /// A rocket hit of 500.
    void RPGImpact();
    /// Shows a soldier's hit and kills it when its health is below 0 (also the kill camera's end).
    void EnemySoldierHealthDamage();

    void ImpactSoldier();
    void ImpactDrone();
    void ImpactDrum();
    void ImpactFlameThrower();

    void EnemyDead();
    void FlameThrowerDead();
    void DrumDead();
    void DestroyDrone();
    void DestroyHeli();
    void DelayDestroyHeli();
    void DestroyJet();
    /// Counts a multi kill when this kill follows the previous one within a second.
    Routine MultiKill();

private:
    void HealthBarUpdate();
    void PlaceEffect(ParticleSystem* effect, Vec3 offset);
    void AmmoBoosterEffect(bool killed);
    /// The death shared by grenade and rocket kills of flyers, drums and flame throwers;
    /// false for the other types, whose blast deaths differ.
    bool BlastDeath();
    /// Kill counters; with `droneCall` the wave's drones are called in at its second kill.
    void KillBookkeeping(bool droneCall);
    void WaveEndCheck();
    void DeathCleanup();
    /// The ragdoll takes over and the body is knocked away from the player, so it falls over.
    void FallAway();
    void Blast();
    void HideHealthBar();
    void DisableColliders();
    void DisableHighlight();
    void Vibrate();
};

}  // namespace parapet
