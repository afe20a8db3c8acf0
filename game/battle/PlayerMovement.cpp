/*
 * Runs the player's body through a battle: the weapon in hand, aiming from cover, hits and death,
 * and the run to the next cover. OnFirstFrame takes the camera's pivots and the Loader's counts
 * and passes the starting numbers to the GameManager and the panel. Between waves Transition picks
 * the start pose, StartRun plays the opening and raises IsTransition, and OnFixedStep then calls
 * RunStep until the last waypoint hands control back through NextMissionStart. A totalHealth below
 * zero marks the fallen state, which ImpactHealth enters and Revive ends.
 */
#include "game/battle/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Platform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/Gun.h"
#include "game/enemies/RagdollControll.h"
#include "game/hud/GamePlayPanel.h"
#include "game/services/AudioManager.h"
#include "game/staged/EnemySpawner.h"
#include "game/support/PlayerDrone.h"

namespace parapet {

PARAPET_COMPONENT(PlayerMovement, t) {
    t.Field("startHealth", &PlayerMovement::startHealth)
        .Field("totalHealth", &PlayerMovement::totalHealth)
        .Field("totalBullet", &PlayerMovement::totalBullet)
        .Field("airCraftCount", &PlayerMovement::airCraftCount)
        .Field("ReloadingGun", &PlayerMovement::ReloadingGun)
        .Required("thirdPersonRendOBJ", &PlayerMovement::thirdPersonRendOBJ)
        .Field("ragdollControll", &PlayerMovement::ragdollControll)
        .Field("rb", &PlayerMovement::rb)
        .Required("anim", &PlayerMovement::anim)
        .Field("bloodVFX", &PlayerMovement::bloodVFX)
        .Field("fireVFX", &PlayerMovement::fireVFX)
        .Field("guns", &PlayerMovement::guns)
        .Field("wave2Waypoint", &PlayerMovement::wave2Waypoint)
        .Field("wave3Waypoint", &PlayerMovement::wave3Waypoint)
        .Required("wave1PlayerPos", &PlayerMovement::wave1PlayerPos)
        .Field("wave2PlayerPos", &PlayerMovement::wave2PlayerPos)
        .Field("wave3PlayerPos", &PlayerMovement::wave3PlayerPos)
        .State("gunOBJ", &PlayerMovement::gunOBJ)
        .Field("mgReload", &PlayerMovement::mgReload)
        .Required("weapons", &PlayerMovement::weapons)
        .Field("granadeOBJ", &PlayerMovement::granadeOBJ)
        .Field("rpgOBJ", &PlayerMovement::rpgOBJ)
        .Field("runSpeed", &PlayerMovement::runSpeed)
        .Field("minX", &PlayerMovement::minX)
        .Field("maxX", &PlayerMovement::maxX)
        .Field("wave2MinY", &PlayerMovement::wave2MinY)
        .Field("wave2MaxY", &PlayerMovement::wave2MaxY)
        .Field("wave3MinY", &PlayerMovement::wave3MinY)
        .Field("wave3MaxY", &PlayerMovement::wave3MaxY)
        .Field("slideVFX", &PlayerMovement::slideVFX)
        .Field("dronePref", &PlayerMovement::dronePref)
        .Field("droneWaypointParent", &PlayerMovement::droneWaypointParent)
        .Field("rightDronWaypoint", &PlayerMovement::rightDronWaypoint)
        .State("coverParent", &PlayerMovement::coverParent)
        .State("coverDemmyTrans", &PlayerMovement::coverDemmyTrans)
        .Field("positionIndex", &PlayerMovement::positionIndex)
        .Required("playerShootSpot", &PlayerMovement::playerShootSpot)
        .Field("cameraSpeed", &PlayerMovement::cameraSpeed)
        .Field("movementMultipler", &PlayerMovement::movementMultipler)
        .State("x", &PlayerMovement::x)
        .State("y", &PlayerMovement::y)
        .State("tempX", &PlayerMovement::tempX)
        .State("tempY", &PlayerMovement::tempY)
        .State("IsTransition", &PlayerMovement::IsTransition)
        .State("playerDrone", &PlayerMovement::playerDrone)
        .State("IsPlayerDrone", &PlayerMovement::IsPlayerDrone)
        .State("transitioRot", &PlayerMovement::transitioRot)
        .State("transitioPos", &PlayerMovement::transitioPos)
        .Method("Transition", &PlayerMovement::Transition)
        .Method("Revive", &PlayerMovement::Revive)
        .Method("ActivateGranade", &PlayerMovement::ActivateGranade)
        .Method("ActivateRPG", &PlayerMovement::ActivateRPG)
        .Method("DeactivateGranade", &PlayerMovement::DeactivateGranade)
        .Method("DeactivateRPG", &PlayerMovement::DeactivateRPG)
        .Method("Reloading", &PlayerMovement::Reloading)
        .Method("PlayFirVFX", &PlayerMovement::PlayFirVFX)
        .Method("PlaySpecialAmmo", &PlayerMovement::PlaySpecialAmmo)
        .Method("PlayerDroneSetUp", &PlayerMovement::PlayerDroneSetUp)
        .Method("SwithTheGun_Runtime", &PlayerMovement::SwithTheGun_Runtime)
        .Method("ResetPlayerPos", &PlayerMovement::ResetPlayerPos)
        .Method("ResetPlayerWavePoints", &PlayerMovement::ResetPlayerWavePoints);
}

namespace {

GamePlayPanel* Panel() { return GamePlayPanel::instance; }
CameraController* Cam() { return CameraController::instance; }

using battle::AnimBool;
using battle::TouchAim;
using battle::TurnYawToward;

}  // namespace

// The parapet:: qualifier is needed: inside this member the bare name would find the member itself
// and recurse without end.
float PlayerMovement::ClampAngle(float angle, float min, float max) { return parapet::ClampAngle(angle, min, max); }

void PlayerMovement::OnCreate() { instance = this; }

void PlayerMovement::OnDestroy() {
    // Clears the pointer only if it is still ours, so an object destroyed late does not wipe out
    // the instance that replaced it.
    if (instance == this) instance = nullptr;
}

void PlayerMovement::OnFirstFrame() {
    if (CameraController* cam = Cam()) {
        coverParent = cam->coverParent;
        coverDemmyTrans = cam->coverDemmy;
    }
    Loader* loader = Loader::instance;
    // Taken before BulletCounter below, which shows this number and starts a reload at 0 or less.
    // Without a Loader the field's own value stands.
    if (loader) totalBullet = loader->currGunMagazineCount;
    const int gun = battle::EquippedGun();
    gunOBJ = battle::At(weapons, gun);
    battle::SetActive(gunOBJ, true);
    battle::SetActive(granadeOBJ, false);

    GameManager* gm = GameManager::instance;
    if (gm) {
        gm->BulletCounter(totalBullet);
        // The third target of each wave becomes the player's own shoot spot; a shorter list has no
        // index 2 and is left alone.
        for (auto* targets : {&gm->enemyTargetPos1, &gm->enemyTargetPos2, &gm->enemyTargetPos3})
            if (targets->size() > 2) (*targets)[2] = playerShootSpot;
    }
    if (GamePlayPanel* panel = Panel()) {
        panel->GranadeCounter(loader ? loader->granadeCount : 0);
        panel->RPGCounter(loader ? loader->rpgCount : 0);
        panel->AirCraftCounter(airCraftCount);
    }
    ShowHealth();
    if (Animator* a = anim.Get()) a->SetInteger("GunType", gun);
    // The model of gun 5 is hidden at the start, though gunOBJ keeps pointing to it.
    if (gun == 5) battle::SetActive(gunOBJ, false);
}

// Fills the bar with the remaining share of startHealth: 3000 of 4500 gives about 0.67, which
// integer division would cut to 0. A startHealth of 0 shows an empty bar.
void PlayerMovement::ShowHealth() {
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->playerHealthSlider) return;
    gm->playerHealthSlider->SetValue(startHealth != 0 ? static_cast<float>(totalHealth) / static_cast<float>(startHealth) : 0.0f);
}

void PlayerMovement::OnLateFrame() {
    Input* input = world().GetSystem<Input>();
    if (!input || world().clock.paused) return;

    const bool dev = Platform::DevMode();
    if (dev && input->GetKeyDown("S")) {
        AnimBool(anim, "IsSlide", true);
        if (ParticleSystem* p = slideVFX.Get()) p->Play();
    }
    if (dev && input->GetKeyUp("S")) {
        AnimBool(anim, "IsSlide", false);
        if (ParticleSystem* p = slideVFX.Get()) p->Stop();
    }

    GameManager* gm = GameManager::instance;
    CameraController* cam = Cam();
    // Input turns the player here only with PlayerHide set, the battle running, no special weapon
    // out and the camera's mouseDown unset.
    if (!gm || !gm->PlayerHide || !gm->isGameIn || gm->isSpecialWeapon) return;
    if (cam && cam->mouseDown) return;
    if (!input->GetMouseButton(0)) return;
    SceneObject* pivot = coverDemmyTrans.Get();
    SceneObject* anchor = coverParent.Get();
    if (!pivot || !anchor) return;

    auto turn = [&](float stepX, float stepY) {
        x = stepX;
        y = stepY;
        // Moves the step part of the way to the new input, so the turn eases in and out. Were the
        // factor 0.2, an input of 10 from rest would give 2, then 3.6.
        tempX += (x - tempX) * CameraController::kAimSmoothing;
        tempY += (y - tempY) * CameraController::kAimSmoothing;
        const Vec3 e = pivot->transform.EulerAngles();
        // Yaw is bounded around the anchor's heading, so the range turns with the cover. An anchor
        // at 90 and a limit of 60 would allow 30 to 150.
        const float base = anchor->transform.EulerAngles().y;
        const float yaw = ClampAngle(e.y + tempX, base - CameraController::kCoverYawLimit,
                                     base + CameraController::kCoverYawLimit);
        const float pitch = ClampAngle(e.x + tempY, minX, maxX);
        pivot->transform.SetEulerAngles(Vec3(pitch, yaw, e.z));
        // The body takes the yaw without the pitch, so he faces the aim but does not tip forward
        // or back.
        transform().SetEulerAngles(Vec3(0, yaw, e.z));
    };
    if (TouchAim()) {
        for (int i = 0; i < input->TouchCount(); ++i) {
            const Touch touch = input->GetTouch(i);
            // Resting fingers count too, so the smoothed step goes on settling while a finger is
            // held still.
            if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
                const Vec2 moved = touch.deltaPosition * input->Sensitivity();
                turn(moved.x * movementMultipler, -moved.y * movementMultipler);
            }
        }
    } else {
        turn(input->GetAxis("Mouse X") * cameraSpeed, -input->GetAxis("Mouse Y") * cameraSpeed);
    }
}

void PlayerMovement::ImpactHealth(int _impact, Vec3 impactPos) {
    (void)impactPos;  // the staged scene's spawner is the only reader of the hit point
    // Reported before the cover and death tests, so the spawner also hears of hits that do no
    // damage.
    if (EnemySpawner* spawner = EnemySpawner::Instance) spawner->PlayerImpact();
    CameraController* cam = Cam();
    if (cam && cam->IsPlayerCover) return;
    // A fallen player takes no more hits: each would replay the death and end the level again.
    if (totalHealth < 0) return;

    totalHealth -= _impact;
    GamePlayPanel* panel = Panel();
    if (panel) panel->HitReaction();
    ShowHealth();
    // Exactly 0 still counts as standing: from 100, a hit of 100 leaves 0 and returns here, and a
    // further hit of 1 brings -1 and the death below.
    if (totalHealth >= 0) return;

    if (Animator* a = anim.Get()) a->SetEnabled(false);
    if (GameManager* gm = GameManager::instance) gm->isGameIn = false;
    if (cam) cam->PlayerDead();
    battle::SetActive(thirdPersonRendOBJ, false);
    // Aiming has turned the body, so it goes back to the cover's heading before the push below,
    // which follows its backward direction.
    if (coverParent) transform().SetRotation(coverParent->transform.Rotation());
    if (RagdollControll* ragdoll = ragdollControll.Get()) {
        ragdoll->transform().SetLocalRotation(Quat(1, 0, 0, 0));
        ragdoll->gameObject().SetActive(true);
        // The fallen body lies where the player stood; his own hit box must not throw it aside.
        for (const Ref<Collider>& bone : ragdoll->cols)
            if (Collider* b = bone.Get())
                for (Collider* own : gameObject().GetComponents<Collider>()) Physics::IgnoreCollision(*b, *own);
        ragdoll->EnableRagdollComponent();
    }
    if (GameManager* gm = GameManager::instance) battle::SetActive(gm->deathCamera, true);
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySoldierDeathSound2D();
    // VelocityChange ignores the mass, so he gains 2 units per second backwards however heavy the
    // body is.
    if (Rigidbody* body = rb.Get()) body->AddForce(-2.0f * transform().Forward(), ForceMode::VelocityChange);
    if (panel) {
        panel->OnGameOver(false, "EnemyDead");
        panel->EnableFireButton(false);
    }
}

// With waveIndex 1 the run starts from wave1PlayerPos and takes its heading from the first of
// wave2Waypoint; with 2, from wave2PlayerPos and wave3Waypoint. A missing object leaves the
// earlier value in place.
void PlayerMovement::Transition() {
    GameManager* gm = GameManager::instance;
    const int wave = gm ? gm->waveIndex : 0;
    if (wave == 1) {
        if (wave1PlayerPos) transitioPos = wave1PlayerPos->transform.Position();
        if (auto w = battle::At(wave2Waypoint, 0)) transitioRot = w->transform.EulerAngles();
    } else if (wave == 2) {
        if (wave2PlayerPos) transitioPos = wave2PlayerPos->transform.Position();
        if (auto w = battle::At(wave3Waypoint, 0)) transitioRot = w->transform.EulerAngles();
    } else if (wave == 3 && wave3PlayerPos) {
        transitioPos = wave3PlayerPos->transform.Position();
        transitioRot = wave3PlayerPos->transform.EulerAngles();
    }
    // The drone and its waypoints hang under the player so that they travel with him; RunStep lets
    // them go at the end.
    if (SceneObject* drone = playerDrone.Get()) {
        if (droneWaypointParent) droneWaypointParent->SetParent(&gameObject());
        drone->SetParent(&gameObject());
        SendMessage(*drone, "AnimateDrone", MethodArg{true, nullptr});
    }
    StartRoutine(StartRun());
}

Routine PlayerMovement::StartRun() {
    if (GamePlayPanel* panel = Panel()) panel->GamePlayButton(false);
    if (GameManager::instance && GameManager::instance->IsReloadingGun) co_await Wait(1.0f);
    // Snaps him to the start pose. Both tweens are shorter than the waits below, which matters
    // because RunStep sets the same position and rotation once IsTransition is up.
    Tweens::Move(gameObject(), transitioPos, 0.01f).SetEase(Ease::Linear);
    Tweens::Rotate(gameObject(), transitioRot, 0.05f);
    if (Animator* a = anim.Get()) a->SetTrigger("Run");
    if (CameraController* cam = Cam()) cam->FolloWCamera(true);
    co_await Wait(0.1f);
    AnimBool(anim, "IsRun", true);
    AnimBool(anim, "IsCoverIdle", false);
    if (GamePlayPanel* panel = Panel()) panel->WaveProgression();
    co_await Wait(0.8f);
    // Movement begins only here, 0.9 s after the run animation is triggered (0.1 + 0.8), or 1.9 s
    // after Transition when a reload was under way.
    IsTransition = true;
    if (GamePlayPanel* panel = Panel()) panel->WaveProgressionFill();
}

// A waveIndex other than 1 or 2 has no list, and RunStep then does nothing.
const std::vector<Ref<SceneObject>>* PlayerMovement::CurrentRunList() const {
    GameManager* gm = GameManager::instance;
    const int wave = gm ? gm->waveIndex : 0;
    if (wave == 1) return &wave2Waypoint;
    if (wave == 2) return &wave3Waypoint;
    return nullptr;
}

void PlayerMovement::OnFixedStep() {
    if (IsTransition) RunStep(world().clock.fixedDeltaTime);
}

void PlayerMovement::RunStep(float dt) {
    const std::vector<Ref<SceneObject>>* list = CurrentRunList();
    // An empty list must be turned away before the clamp: its upper bound would be -1, below the
    // lower bound 0, which std::clamp does not allow.
    if (!list || list->empty()) return;
    GameManager* gm = GameManager::instance;
    const int wave = gm ? gm->waveIndex : 0;
    if (wave == 2) AnimBool(anim, "IsRun", true);

    positionIndex = std::clamp(positionIndex, 0, static_cast<int>(list->size()) - 1);
    SceneObject* waypoint = (*list)[static_cast<size_t>(positionIndex)].Get();
    // A missing waypoint counts as reached, so a gap in the list does not stall the run.
    if (waypoint && glm::distance(transform().Position(), waypoint->transform.Position()) > kWaypointReach) {
        runSpeed = kRunSpeed;
        const Vec3 target = waypoint->transform.Position();
        // The pace comes from kRunSpeed; runSpeed is only set to match. At 5 units per second and
        // a step of 0.02 s he would advance 0.1.
        transform().SetPosition(MoveTowards(transform().Position(), target, kRunSpeed * dt));
        TurnYawToward(transform(), target, kRunTurnSpeed * dt);
        return;
    }

    positionIndex += 1;
    // With three waypoints the index goes 0, 1, 2; reaching the last makes it 3 and the run ends.
    if (positionIndex < static_cast<int>(list->size())) return;

    IsTransition = false;
    positionIndex = 0;
    if (SceneObject* last = list->back().Get()) transform().SetRotation(last->transform.Rotation());
    if (Animator* a = anim.Get()) {
        // Drops a fire trigger left over from before the run, which could otherwise play once he
        // is back in cover.
        a->ResetTrigger("CoverToFire");
        a->SetBool("IsRun", false);
        a->SetBool("IsCoverIdle", true);
    }
    CameraController* cam = Cam();
    if (cam) {
        // The limits belong to the place just reached, so waveIndex 1 brings wave 2's. They are in
        // force before SetCameraPosition runs.
        if (wave == 1) {
            cam->minY = wave2MinY;
            cam->maxY = wave2MaxY;
        } else if (wave == 2) {
            cam->minY = wave3MinY;
            cam->maxY = wave3MaxY;
        }
        cam->SetCameraPosition();
    }
    if (SceneObject* drone = playerDrone.Get()) {
        if (SceneObject* parent = droneWaypointParent.Get()) {
            // Zeroed while still under the player, so the waypoint parent lands on his new
            // position; after the detach, local zero would mean the scene's origin.
            parent->transform.SetLocalPosition(Vec3(0));
            parent->transform.SetLocalRotation(Quat(1, 0, 0, 0));
            parent->SetParent(nullptr);
        }
        drone->SetParent(nullptr);
        SendMessage(*drone, "AnimateDrone", MethodArg{false, nullptr});
    }
    if (gm) {
        // WaveOver is ignored while this flag is up, so it comes down before the next mission
        // starts.
        if (wave == 2) gm->isTransition = false;
        gm->NextMissionStart();
    }
}

void PlayerMovement::Revive() {
    // Setting both fills the bar whatever startHealth was before, and a total that is no longer
    // negative lets ImpactHealth count hits again.
    startHealth = totalHealth = 4500;
    if (RagdollControll* ragdoll = ragdollControll.Get()) {
        ragdoll->ResetPositions();
        // The fallen body is shown only while the player lies dead.
        if (&ragdoll->gameObject() != &gameObject()) ragdoll->gameObject().SetActive(false);
    }
    if (GameManager* gm = GameManager::instance) battle::SetActive(gm->deathCamera, false);
    if (SceneObject* body = thirdPersonRendOBJ.Get()) {
        body->SetActive(true);
        body->transform.SetLocalPosition(Vec3(0));
        body->transform.SetLocalRotation(Quat(1, 0, 0, 0));
    }
    if (Animator* a = anim.Get()) a->SetEnabled(true);
    ShowHealth();
}

void PlayerMovement::ActivateGranade() {
    AnimBool(anim, "IsGranade", true);
    battle::SetActive(granadeOBJ, true);
    battle::SetActive(gunOBJ, false);
    if (CameraController* cam = Cam()) cam->Granade();
}

void PlayerMovement::ActivateRPG() {
    // The staged scene shows no launcher in the player's hands.
    if (!EnemySpawner::Instance) {
        AnimBool(anim, "IsRPG", true);
        battle::SetActive(rpgOBJ, true);
    }
    battle::SetActive(gunOBJ, false);
    if (CameraController* cam = Cam()) cam->RPG();
}

void PlayerMovement::DeactivateGranade() {
    battle::SetActive(granadeOBJ, false);
    if (battle::EquippedGun() != 5) battle::SetActive(gunOBJ, true);
}

void PlayerMovement::DeactivateRPG() {
    battle::SetActive(rpgOBJ, false);
    battle::SetActive(gunOBJ, false);
}

void PlayerMovement::Reloading() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayReloadSound2D();
    if (battle::EquippedGun() == 5) {
        if (CameraController* cam = Cam()) cam->MGReloading();
    } else if (Animator* a = anim.Get()) {
        a->SetTrigger("Reload");
    }
}

void PlayerMovement::PlayFirVFX(bool stat) {
    ParticleSystem* effect = fireVFX.Get();
    if (!effect) return;
    // Stops first even when asked to play, so a new shot starts the effect afresh; false just
    // stops it.
    effect->Stop();
    if (stat) effect->Play();
}

void PlayerMovement::PlaySpecialAmmo() {
    const int gun = battle::EquippedGun();
    if (gun == 5) return;
    if (auto g = battle::At(guns, gun)) g->AmmoEffect();
}

void PlayerMovement::PlayerDroneSetUp() {
    IsPlayerDrone = true;
    // Freed from the player, the waypoints keep their place while he turns to aim; Transition
    // takes them along again.
    if (droneWaypointParent) droneWaypointParent->SetParent(nullptr);
    if (dronePref.Empty()) return;
    const auto spot = battle::At(rightDronWaypoint, 2);
    const Vec3 at = spot ? spot->transform.Position() : transform().Position();
    playerDrone = Instantiate(dronePref, at, transform().Rotation());
    if (SceneObject* drone = playerDrone.Get()) {
        if (PlayerDrone* behaviour = drone->GetComponent<PlayerDrone>()) {
            behaviour->wayPoints = rightDronWaypoint;
            behaviour->offset = kDroneOffset;
        }
    }
}

void PlayerMovement::SwithTheGun_Runtime() {
    const int gun = battle::EquippedGun();
    // The old model must be hidden before gunOBJ is overwritten, or this method could no longer
    // reach it and two guns would show.
    battle::SetActive(gunOBJ, false);
    gunOBJ = battle::At(weapons, gun);
    battle::SetActive(gunOBJ, true);
    if (Animator* a = anim.Get()) a->SetInteger("GunType", gun);
    if (GamePlayPanel* panel = Panel()) panel->TapReload();
}

// Exchanges the first and last positions and leaves wave 2's as it is; a second call undoes it.
void PlayerMovement::ResetPlayerPos() { std::swap(wave1PlayerPos, wave3PlayerPos); }

// Waypoints A, B, C become C, B, A, which also changes the heading Transition takes from the first
// and the one RunStep ends on.
void PlayerMovement::ResetPlayerWavePoints() {
    std::reverse(wave2Waypoint.begin(), wave2Waypoint.end());
    std::reverse(wave3Waypoint.begin(), wave3Waypoint.end());
}

}  // namespace parapet
