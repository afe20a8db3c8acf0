/*
 * Turns bullets, grenades, rockets and nearby blasts into lost health, and lost health into the
 * death that suits enemyType. ImpactHealth stores the hit in members and branches by type, while
 * GranadeImpact and RPGImpact take off fixed amounts and go through BlastDeath. Death comes when
 * currHealth falls below zero, not at zero. Each death method sets isDead right after testing it,
 * so repeated or nested hits run it once. Deaths that count as kills update the shared GameManager
 * counts before the end of the wave is tested.
 */
#include "game/enemies/Health.h"

#include "game/battle/BattleHelpers.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Platform.h"
#include "engine/ui/Slider.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyControll.h"
#include "game/enemies/MaterialHighlighter.h"
#include "game/enemies/RagdollControll.h"
#include "game/hud/GamePlayPanel.h"
#include "game/services/AudioManager.h"
#include "game/startup/Loader.h"

namespace parapet {

PARAPET_COMPONENT(Health, t) {
    t.Field("enemyType", &Health::enemyType)
        .State("isDead", &Health::isDead)
        .Field("totalHealth", &Health::totalHealth)
        .State("currHealth", &Health::currHealth)
        .Field("impactType", &Health::impactType)
        .Field("bloodVFX", &Health::bloodVFX)
        .Field("healthBar", &Health::healthBar)
        .Field("anim", &Health::anim)
        .Field("ragdollControll", &Health::ragdollControll)
        .Field("bloodOffset", &Health::bloodOffset)
        .Field("droneImpactVFX", &Health::droneImpactVFX)
        .Field("droneDestroyVFX", &Health::droneDestroyVFX)
        .Field("droneOffsetVFX", &Health::droneOffsetVFX)
        .Field("damagedOBJ", &Health::damagedOBJ)
        .Field("imapctRadius", &Health::imapctRadius)
        .Required("colliders", &Health::colliders)
        .Field("impactPos", &Health::impactPos)
        .Field("partName", &Health::partName)
        .Field("damageFact", &Health::damageFact)
        .State("IsBulletHit", &Health::IsBulletHit)
        .Method("GranadeImpact", &Health::GranadeImpact)
        .Method("RPGImpact", &Health::RPGImpact)
        .Method("EnemySoldierHealthDamage", &Health::EnemySoldierHealthDamage)
        .Method("DestroyHeli", &Health::DestroyHeli)
        .Method("DelayDestroyHeli", &Health::DelayDestroyHeli);
}

namespace {

constexpr int kGranadeDamage = 1000;
constexpr int kRPGDamage = 500;
constexpr float kRemoveDelay = 3;
constexpr int kBlastVibrationMs = 500;
constexpr float kFallSpeed = 1.5f;  // metres per second given to a body as it falls

bool AmmoBoosterOn() { return GamePlayPanel::instance && GamePlayPanel::instance->isAmmo; }

void ShakeCamera(float duration, float strength) {
    if (CameraController::instance) CameraController::instance->CameraShake(duration, strength);
}

void PlayBlastSound() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayGranadeBlastSound2D();
}

void RefreshEnemyCounter() {
    if (GameManager::instance) GameManager::instance->EnemyCounter();
}

void PayCoins() {
    if (GamePlayPanel::instance) GamePlayPanel::instance->CoinEffect();
}

/// The wave's kill count is reached (a kill after the last wave finds no count and ends nothing).
bool WaveKillCountReached(const GameManager& gm) {
    // An index outside the list means there is no count to compare with, so the wave is not
    // reported as finished.
    if (gm.waveIndex < 0 || gm.waveIndex >= static_cast<int>(gm.enemyCount.size())) return false;
    return gm.currMissionKill >= gm.enemyCount[gm.waveIndex];
}

void Restart(ParticleSystem* effect) {
    if (!effect) return;
    effect->Stop();
    effect->Play();
}

}  // namespace

void Health::OnFirstFrame() {
    isDead = false;
    currHealth = totalHealth;
    const int level = battle::CurrentLevel();
    if (level >= 15) {
        // Integer arithmetic adds half the base health for every full 15 levels: 100 becomes 150
        // on levels 15 to 29 and 200 on levels 30 to 44.
        totalHealth = totalHealth + (totalHealth * (level / 15)) / 2;
        currHealth = totalHealth;
    }
}

void Health::HealthBarUpdate() {
    Slider* bar = healthBar.Get();
    if (!bar) return;
    // The bar stays visible at exactly zero, because such an enemy is still alive; it goes once
    // health is negative.
    bar->gameObject().SetActive(currHealth >= 0);
    bar->SetValue(totalHealth != 0 ? static_cast<float>(currHealth) / static_cast<float>(totalHealth) : 0.0f);
}

void Health::HideHealthBar() {
    if (Slider* bar = healthBar.Get()) bar->gameObject().SetActive(false);
}

void Health::PlaceEffect(ParticleSystem* effect, Vec3 offset) {
    if (!effect) return;
    effect->transform().SetPosition(impactPos + offset);
    Restart(effect);
}

// While the ammo booster is on, moves the impact effect to the latest hit. A hit that leaves the
// enemy alive does not restart an effect already playing, so rapid fire shows one continuous
// effect; a kill stops it.
void Health::AmmoBoosterEffect(bool killed) {
    if (!AmmoBoosterOn()) return;
    ParticleSystem* effect = droneImpactVFX.Get();
    if (!effect) return;
    effect->transform().SetPosition(impactPos);
    if (killed)
        effect->Stop();
    else if (!effect->IsPlaying())
        effect->Play();
}

void Health::DisableColliders() {
    for (auto& c : colliders)
        if (Collider* collider = c.Get()) collider->SetEnabled(false);
}

void Health::DisableHighlight() {
    if (auto* h = gameObject().GetComponentInChildren<MaterialHighlighter>(true)) h->DisableHilight();
}

void Health::Vibrate() {
    battle::Vibrate(kBlastVibrationMs);
}

void Health::FallAway() {
    RagdollControll* ragdoll = ragdollControll.Get();
    if (!ragdoll) return;
    ragdoll->EnableRagdollComponent();
    const PlayerMovement* player = PlayerMovement::instance;
    // The body falls away from the player, or backwards from its own facing when there is no
    // player.
    Vec3 away = player ? transform().Position() - player->transform().Position() : -transform().Forward();
    away.y = 0;
    // Normalizing a vector of almost no length would give a useless direction, so a player
    // standing at the same spot in plan causes no push.
    if (glm::length(away) < 1e-4f) return;
    // A standing body on a flat floor would balance on its feet; this knock tips it over.
    ragdoll->Push(kFallSpeed * glm::normalize(away));
}

void Health::DeathCleanup() {
    HideHealthBar();
    if (auto* marker = gameObject().GetComponentInChildren<OffscreenIndicator>(true)) marker->SetEnabled(false);
    DisableHighlight();
    DisableColliders();
}

void Health::ImpactHealth(Vec3 _impactPos, const std::string& _part, int _damageFact, int _bullet) {
    // Keeps late bullets from overwriting the part and position of the killing hit, which the
    // death steps and MultiKill still read.
    if (isDead) return;
    impactPos = _impactPos;
    partName = _part;
    damageFact = _damageFact;
    // The booster doubles the damage before the body part does: a base of 10 on a soldier's head
    // becomes 20 and then 40.
    if (AmmoBoosterOn()) damageFact *= 2;
    IsBulletHit = true;
    switch (enemyType) {
        case 0:
            // A nonzero _bullet takes the plain damage, without the head bonus or the kill camera
            // test of ImpactSoldier.
            if (_bullet != 0) {
                currHealth -= damageFact;
                EnemySoldierHealthDamage();
            } else {
                ImpactSoldier();
            }
            break;
        case 1:
        case 4:
            ImpactDrone();
            break;
        case 3:
        case 5:
            ImpactDrum();
            break;
        case 6:
            ImpactFlameThrower();
            break;
        // Bullets take no health from the remaining types, among them the jet, type 7.
        default:
            break;
    }
}

void Health::ImpactSoldier() {
    currHealth -= partName == "Head" ? damageFact * 2 : damageFact;
    GameManager* gm = GameManager::instance;
    // Gun 5 is left out of the kill camera, so its last kill goes the ordinary way.
    const bool machineGun = battle::EquippedGun() == 5;
    // The level's last enemy stays alive with negative health: the kill camera's end kills it.
    if (gm && gm->totalEnemyCount - gm->killCount == 1 && IsBulletHit && currHealth < 0 && !machineGun) {
        // With 12 enemies and 11 kills the difference is 1, and this shot would be the last.
        // Returning here leaves isDead false and the kill uncounted, so EnemySoldierHealthDamage
        // can still carry out the death later.
        gm->ActivateKillCam(&gameObject());
        return;
    }
    // An object with this tag loses health but gets no blood, bar update or death from a bullet on
    // this path.
    if (!gameObject().CompareTag("DropWepon")) EnemySoldierHealthDamage();
}

// Takes off no health itself: callers reduce currHealth first, and a soldier whose health is
// already negative dies by this call alone.
void Health::EnemySoldierHealthDamage() {
    PlaceEffect(bloodVFX.Get(), bloodOffset);
    HealthBarUpdate();
    if (partName == "Head")
        if (auto* soldier = gameObject().GetComponent<EnemyControll>()) soldier->HitAnim(0);
    AmmoBoosterEffect(currHealth < 0);
    if (currHealth < 0)
        EnemyDead();
    else
        IsBulletHit = false;
}

void Health::ImpactDrone() {
    // Marks the damage as coming from a bullet; DestroyHeli shakes the camera only in that case,
    // and RPGImpact sets 1 instead.
    impactType = 0;
    PlaceEffect(droneImpactVFX.Get(), droneOffsetVFX);
    currHealth -= damageFact;
    HealthBarUpdate();
    if (currHealth < 0) DestroyDrone();
}

void Health::ImpactDrum() {
    PlaceEffect(droneImpactVFX.Get(), bloodOffset);
    currHealth -= damageFact;
    HealthBarUpdate();
    if (currHealth < 0) DrumDead();
}

// The head doubles the damage and the gas tank triples it, on top of any booster: a base of 10
// with the booster on becomes 60 at the tank. The tank shows the impact effect instead of blood.
void Health::ImpactFlameThrower() {
    if (partName == "Head") {
        PlaceEffect(bloodVFX.Get(), bloodOffset);
        damageFact *= 2;
    } else if (partName == "Gas") {
        PlaceEffect(droneImpactVFX.Get(), bloodOffset);
        damageFact *= 3;
    } else {
        PlaceEffect(bloodVFX.Get(), bloodOffset);
    }
    currHealth -= damageFact;
    HealthBarUpdate();
    AmmoBoosterEffect(currHealth < 0);
    if (currHealth < 0) FlameThrowerDead();
}

// Has no isDead test of its own; a target already dead only loses more health, and its death
// method returns at once.
void Health::GranadeImpact() {
    currHealth -= kGranadeDamage;
    // Replaces the part left by an earlier bullet, so a blast is not announced as a head shot.
    partName = "Granade";
    if (currHealth >= 0) return;
    // Every other type, jets and inert objects included, dies as a soldier.
    if (!BlastDeath()) EnemyDead();
}

void Health::RPGImpact() {
    // Half of a grenade's damage: an enemy with 500 health is left at zero and survives one
    // rocket.
    currHealth -= kRPGDamage;
    impactType = 1;
    partName = "RPG";
    if (currHealth >= 0) return;
    if (BlastDeath()) return;
    // Of the other types a rocket kills soldiers and jets, each its own way; inert objects stand.
    if (enemyType == 0)
        EnemyDead();
    else if (enemyType == 7)
        DestroyJet();
}

// Handles the types that die the same way from grenade and rocket. True means the type was dealt
// with, even if that enemy was dead before; false leaves the choice to the caller.
bool Health::BlastDeath() {
    switch (enemyType) {
        case 1:
        case 4:
            DestroyDrone();
            return true;
        case 3:
        case 5:
            DrumDead();
            return true;
        case 6:
            FlameThrowerDead();
            return true;
        default:
            return false;
    }
}

void Health::KillBookkeeping(bool droneCall) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->killCount += 1;
    gm->currMissionKill += 1;
    // A wave and the level can be won without shooting the jet down (only a rocket can), so it
    // is not among the kills they need: a jet kill counts as one kill more on both sides.
    if (enemyType == 7) {
        // Raising the total along with killCount leaves their difference unchanged, so the
        // last-enemy test in ImpactSoldier is not upset by a jet.
        gm->totalEnemyCount += 1;
        if (gm->waveIndex >= 0 && gm->waveIndex < static_cast<int>(gm->enemyCount.size()))
            gm->enemyCount[static_cast<size_t>(gm->waveIndex)] += 1;
    }
    // The equality lets the call happen only as the wave count arrives at 2, and only for a
    // soldier or flame thrower; drones and jets pass false.
    if (droneCall && gm->currMissionKill == 2) gm->DroneActivation();
}

void Health::WaveEndCheck() {
    GameManager* gm = GameManager::instance;
    // Must run after KillBookkeeping, or the kill just made would be missing from the comparison.
    if (!gm || !WaveKillCountReached(*gm)) return;
    if (CameraController::instance) CameraController::instance->WaveOver();
    // A grenade or rocket still in use finishes the wave end itself once it is over.
    if (gm->isGranade || gm->isRPG)
        gm->isWaveOver = true;
    else
        gm->WaveOver();
}

// Deals grenade damage to everything tagged "Enemy" whose Health sits on the same object as a
// collider in range. Callers set isDead before coming here, which ends the chain: two drums within
// each other's radius each explode once.
void Health::Blast() {
    std::vector<Ref<Health>> hit;
    for (Collider* c : Physics::OverlapSphere(transform().Position(), imapctRadius)) {
        if (!c || !c->gameObject().CompareTag("Enemy")) continue;
        if (Health* h = c->gameObject().GetComponent<Health>()) hit.emplace_back(h);
    }
    // Each blast may set off further blasts; handles keep the list safe while they run.
    for (auto& h : hit)
        if (Health* target = h.Get()) target->GranadeImpact();
}

void Health::EnemyDead() {
    if (isDead) return;
    isDead = true;
    // The animator is switched off before FallAway, so that it does not go on posing the body the
    // ragdoll has to move.
    if (anim) anim->SetEnabled(false);
    KillBookkeeping(true);
    FallAway();
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySoldierDeathSound2D();
    RefreshEnemyCounter();
    DeathCleanup();
    PayCoins();
    if (partName == "Head" && GamePlayPanel::instance) GamePlayPanel::instance->HeadShot();
    StartRoutine(MultiKill());
    WaveEndCheck();
    // The 3 second delay outlasts the 1 second wait in MultiKill, so the routine can finish on
    // this object.
    world().Destroy(&gameObject(), kRemoveDelay);
}

void Health::FlameThrowerDead() {
    if (isDead) return;
    isDead = true;
    Restart(droneDestroyVFX.Get());
    Vibrate();
    // The tank disappears at the moment of the explosion; its whole object is switched off further
    // down.
    if (SceneObject* tank = damagedOBJ.Get())
        if (auto* renderer = tank->GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    if (anim) anim->SetEnabled(false);

    KillBookkeeping(true);

    FallAway();
    PlayBlastSound();
    ShakeCamera(1, 2.5f);
    RefreshEnemyCounter();

    DeathCleanup();

    PayCoins();
    if (partName == "Head" && GamePlayPanel::instance) GamePlayPanel::instance->HeadShot();
    if (SceneObject* tank = damagedOBJ.Get()) tank->SetActive(false);

    StartRoutine(MultiKill());
    // Both names are looked up at run time and must match the registered component and method.
    // Calling Death plays the thrower's own explosion effect, while the kill itself is handled
    // here.
    if (Component* thrower = gameObject().GetComponentByName("FlameThrower")) InvokeMethod(*thrower, "Death");

    Blast();

    WaveEndCheck();
    world().Destroy(&gameObject(), kRemoveDelay);
}

// A drum's death touches no kill count and pays no coins, so it cannot end a wave by itself;
// enemies caught in its blast count through their own deaths.
void Health::DrumDead() {
    if (isDead) return;
    isDead = true;
    DisableColliders();
    DisableHighlight();

    Restart(droneDestroyVFX.Get());
    Vibrate();
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) renderer->SetEnabled(false);

    if (enemyType == 5)
        ShakeCamera(1, 5);
    else if (enemyType == 3)
        ShakeCamera(1, 2.5f);

    PlayBlastSound();
    HideHealthBar();

    Blast();

    // Type 5 stays in the scene and shows its wreck, while type 3 is removed after the delay.
    if (enemyType == 5) {
        if (SceneObject* wreck = damagedOBJ.Get()) wreck->SetActive(true);
    } else if (enemyType == 3) {
        world().Destroy(&gameObject(), kRemoveDelay);
    }
}

// Counts the kill at once but leaves the explosion to DestroyHeli and the wave's end to
// DelayDestroyHeli. For type 4 these follow after 1 and 1.2 seconds, for type 1 after 0.5 and 0.7.
void Health::DestroyDrone() {
    if (isDead) return;
    isDead = true;
    KillBookkeeping(false);
    RefreshEnemyCounter();

    if (auto* marker = gameObject().GetComponentInChildren<OffscreenIndicator>(true)) marker->SetEnabled(false);
    DisableHighlight();
    HideHealthBar();
    if (ParticleSystem* boom = droneDestroyVFX.Get()) boom->Stop();
    // The drone remains for its damage animation, but further shots no longer meet it.
    DisableColliders();

    StartRoutine(MultiKill());
    if (anim) anim->SetBool("Damage", true);

    Schedule("DestroyHeli", enemyType == 4 ? 1.0f : 0.5f, [this] { DestroyHeli(); });
}

void Health::DestroyHeli() {
    SceneObject& self = gameObject();
    if (ParticleSystem* boom = droneDestroyVFX.Get()) {
        // The explosion is moved to the first child of the first child when there is one;
        // otherwise it plays where it already stands.
        if (!self.Children().empty() && !self.Children()[0]->Children().empty())
            boom->transform().SetPosition(self.Children()[0]->Children()[0]->transform.Position());
        boom->Play();
    }
    Vibrate();
    HideHealthBar();
    if (impactType == 0) {
        if (enemyType == 4)
            ShakeCamera(1, 5);
        else if (enemyType == 1)
            ShakeCamera(0.8f, 2);
    }
    PlayBlastSound();
    PayCoins();
    if (anim) anim->SetBool("Damage", true);
    Schedule("DelayDestroyHeli", 0.2f, [this] { DelayDestroyHeli(); });
    // Counted from the explosion, which leaves ample time for the 0.2 second step scheduled above.
    world().Destroy(&self, kRemoveDelay);
}

void Health::DelayDestroyHeli() {
    SceneObject& self = gameObject();
    if (Component* flyer = self.GetComponentByName("DroneController")) {
        MethodArg off;
        off.value = false;
        InvokeMethod(*flyer, "EngineSound", off);
    }
    // Only the first child is hidden; the root stays active until its removal.
    if (!self.Children().empty()) self.Children()[0]->SetActive(false);
    GameManager* gm = GameManager::instance;
    // The kill was counted back in DestroyDrone; testing only now lets the explosion be seen
    // before the wave closes.
    if (gm && WaveKillCountReached(*gm)) {
        if (CameraController::instance) CameraController::instance->WaveOver();
        gm->WaveOver();
    }
}

void Health::DestroyJet() {
    if (isDead) return;
    isDead = true;
    KillBookkeeping(false);
    RefreshEnemyCounter();
    if (ParticleSystem* boom = droneDestroyVFX.Get()) {
        Restart(boom);
        // The jet is destroyed without delay below and would take a child effect with it, so the
        // effect is detached first. An effect on the jet's own object cannot be separated this
        // way.
        if (&boom->gameObject() != &gameObject()) boom->gameObject().SetParent(nullptr, true);
    }
    DisableColliders();
    // No wave test is needed: a jet raises the kills and the wave's required count together.
    world().Destroy(&gameObject());
}

// Announces kills less than a second apart: one at 10.0 and the next at 10.6 differ by 0.6 and
// bring up the notice, while one at 11.5 would not.
Routine Health::MultiKill() {
    GameManager* gm = GameManager::instance;
    if (!gm) co_return;
    if (world().clock.time - gm->prevKillTime < 1.0) {
        // The multi-kill notice follows the head-shot notice.
        if (partName == "Head") co_await Wait(1);
        // Fetched again because the manager may have gone during the wait.
        gm = GameManager::instance;
        if (!gm) co_return;
        if (GamePlayPanel::instance) GamePlayPanel::instance->Multikill();
    }
    gm->prevKillTime = static_cast<float>(world().clock.time);
}

}  // namespace parapet
