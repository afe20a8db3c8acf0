// The second half of CameraController: the moves between cover view and fire view, the grenade
// and rocket modes, the wave change, the kill-camera gun, death and revive.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/io/Document.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/hud/GamePlayPanel.h"
#include "game/services/AudioManager.h"
#include "game/staged/EnemySpawner.h"
#include "game/support/Granade.h"
#include "game/support/Missile.h"

namespace parapet {

namespace {

// The arms go back to this local position both when the fire view opens and when the return to
// cover ends, because AfterGranade slides them away towards fpCoverTrans in between.
const Vec3 kFirstPersonRest{-0.66f, -2.7f, 1.85f};

GamePlayPanel* Panel() { return GamePlayPanel::instance; }

using battle::AnimBool;

/// v modulo 360 keeping its sign, less 360 when above 180: below -180 it stays as it is.
float Wrap(float v) {
    // For example 380 gives 20 and 350 gives -10, so yaws on either side of zero can be compared
    // as plain numbers.
    v = std::fmod(v, 360.0f);
    return v > 180.0f ? v - 360.0f : v;
}

}  // namespace

// Start of a hold on the screen. With an ordinary gun it steps out of cover and opens fire after a
// delay; in grenade or rocket mode the weapon view is opened by Granade or RPG, so the hold is
// just recorded.
void CameraController::NearToFire() {
    GameManager* gm = GameManager::instance;
    if (isGranade || isRPG || (gm && gm->isSpecialWeapon)) {
        // The hold counts while a throw or launch is still owed. With Granaded false and RPGed
        // true this gives true, and the release then gets past the mouseDown test in CoverToFar.
        mouseDown = !(Granaded && RPGed);
        return;
    }
    mouseDown = true;
    IsPlayerCover = false;
    // The machine gun has no step out of cover, so the fire view opens at once, without trigger,
    // tween or delay.
    if (gunType == 5) {
        ReachedFirePosition();
        return;
    }
    if (PlayerMovement* player = Player()) {
        if (Animator* a = player->anim.Get()) {
            a->SetTrigger("CoverToFire");
            a->SetBool("IsCoverIdle", false);
        }
    }
    // The target is read afresh for each step out; without nearTrans the position stored last is
    // used again.
    if (nearTrans) nearDegreePos = nearTrans->transform.Position();
    Tweens::Move(gameObject(), nearDegreePos, 0.2f).SetEase(Ease::Linear);
    // The 0.25 s delay outlasts the 0.2 s tween, so the camera has arrived before the arms appear.
    // It is scheduled by name so that CoverToFar can cancel it after a short hold.
    Schedule("ReachedFirePosition", kFireViewDelay, [this] { ReachedFirePosition(); });
}

// Swaps the third-person body for the first-person arms and dresses them for the current mode,
// then lets StartToFire open the fire. isGranade and isRPG must be set before it runs, since they
// choose the weapon shown.
void CameraController::ReachedFirePosition() {
    if (gunType != 5)
        if (SceneObject* arms = firstPerson.Get()) {
            arms->SetActive(true);
            arms->transform.SetLocalPosition(kFirstPersonRest);
        }
    PlayerMovement* player = Player();
    if (player) {
        battle::SetActive(player->thirdPersonRendOBJ, false);
        battle::SetActive(player->gunOBJ, false);
    }
    // From here the body moves with the camera. Each way out of the fire view detaches it again,
    // otherwise the retreating camera would drag it along.
    if (thirdPerson) thirdPerson->SetParent(&gameObject());
    GameManager* gm = GameManager::instance;
    if (isGranade) {
        battle::SetActive(firstPerson, true);
        battle::SetActive(gunOBJ, false);
        AnimBool(firstPersonAnim, "IsGranade", true);
        if (gm) battle::SetActive(gm->trajetoryObj, true);
    } else if (isRPG) {
        battle::SetActive(firstPerson, true);
        AnimBool(firstPersonAnim, "IsRPG", true);
        battle::SetActive(gunOBJ, false);
        battle::SetActive(rpgOBJ, true);
        if (player) player->DeactivateRPG();
    }
    // GameManager raised this flag at the button press; the special weapon is now in hand, so the
    // request is settled.
    if ((isGranade || isRPG) && gm) gm->ReadyToSpecialWeapon = false;
    StartToFire();
}

void CameraController::StartToFire() {
    if (PlayerMovement* player = Player()) {
        battle::SetActive(player->thirdPersonRendOBJ, false);
        battle::SetActive(player->gunOBJ, false);
    }
    if (GamePlayPanel* panel = Panel()) panel->CrosshairActivation(true);
    readyToFire = true;
}

// The pivot turns smoothly over 0.2 s while the body takes the same angles at once.
void CameraController::RotatePivotToCover(Vec3 angles) {
    if (coverDemmy) Tweens::Rotate(*coverDemmy, angles, 0.2f);
    if (thirdPerson) thirdPerson->transform.SetEulerAngles(angles);
}

// The release of the screen. A pending grenade or rocket leaves now and AfterGranade brings the
// player back later; otherwise the return to cover starts here, in timed steps that end in
// CoverFarComplete.
void CameraController::CoverToFar() {
    // In the staged scene the keys drive the fire pose; letting go of the screen does nothing.
    if (EnemySpawner::Instance) return;
    if (!mouseDown) return;
    PlayerMovement* player = Player();
    if (isGranade && !Granaded) {
        FireGranade();
    } else if (isRPG && !RPGed) {
        FireRPG();
    } else {
        // A release within 0.25 s of the press comes before the fire view has opened. Left
        // running, the pending call would show the arms and set readyToFire in the middle of the
        // retreat.
        Cancel("ReachedFirePosition");
        Cancel("StartToFire");
        ShootFinish();
        // The machine gun's camera stays where it is on a release, so there is no move to wait
        // for.
        if (gunType == 5) {
            CoverFarComplete();
        } else {
            if (SceneObject* body = thirdPerson.Get()) {
                body->transform.SetLocalRotation(Quat(1, 0, 0, 0));
                // The body is detached before the camera starts back and is set down on the cover
                // position, so it stands still while the camera pulls away.
                body->SetParent(nullptr);
                if (coverParent) body->transform.SetPosition(coverParent->transform.Position());
            }
            battle::SetActive(firstPerson, false);
            if (player) {
                battle::SetActive(player->gunOBJ, true);
                battle::SetActive(player->thirdPersonRendOBJ, true);
                if (Animator* a = player->anim.Get()) {
                    a->SetInteger("GunType", gunType);
                    a->SetBool("IsCoverIdle", true);
                }
            }
            transform().SetLocalRotation(Quat(1, 0, 0, 0));
            Vec3 angles = GetCoverAngle();
            // GetCoverAngle gives a pitch of 0; this scene rests at 10 degrees, the same pitch
            // SetCameraPosition sets on the pivot.
            if (currLevelScene == 13) angles.x = 10;
            RotatePivotToCover(angles);
            // The pivot turns until 0.2 s, FarTrans then moves the camera from 0.2 s to 0.4 s, and
            // CoverFarComplete closes the sequence at 0.4 s. Changing one of these times means
            // changing the others.
            Schedule("CoverFarComplete", 0.4f, [this] { CoverFarComplete(); });
            Schedule("FarTrans", 0.2f, [this] { FarTrans(); });
        }
    }
    // Clears a trigger the animator may not have used yet after a short hold, which could
    // otherwise send the body out of cover again.
    if (player)
        if (Animator* a = player->anim.Get()) a->ResetTrigger("CoverToFire");
    if (gunType != 5) battle::SetActive(gunOBJ, true);
    if (GamePlayPanel* panel = Panel()) panel->CrosshairActivation(false);
    ShootFinish();
    // This closing part also runs after a throw or launch, so firing is shut off while
    // AfterGranade is still pending.
    readyToFire = false;
}

// farTrans is read when the timer fires, not when it is scheduled, so the tween aims at where it
// is after the pivot's turn.
void CameraController::FarTrans() {
    if (farTrans) Tweens::Move(gameObject(), farTrans->transform.Position(), 0.2f).SetEase(Ease::Linear);
}

// Common end of the return to cover, for a release, a reload and a finished special weapon. Until
// it runs the hold stays recorded and the player still counts as out of cover.
void CameraController::CoverFarComplete() {
    if (SceneObject* arms = firstPerson.Get()) {
        arms->SetActive(false);
        arms->transform.SetLocalPosition(kFirstPersonRest);
    }
    mouseDown = false;
    // While this flag is set, NearToFire refuses the ordinary step out, so it has to be cleared
    // before the next hold.
    if (GameManager* gm = GameManager::instance) gm->isSpecialWeapon = false;
    if (GamePlayPanel* panel = Panel()) panel->TapFireButton(true);
    IsPlayerCover = true;
}

// Clamps the aim's yaw to the cover's yaw plus or minus 20 degrees. With a cover yaw of 350 and an
// aim of 15, the upper limit wraps to 10, 15 is above it, yaw becomes 370 and the result is 10.
Vec3 CameraController::GetCoverAngle() const {
    const float d = coverDemmy ? coverDemmy->transform.EulerAngles().y : 0.0f;
    const float b = coverParent ? coverParent->transform.EulerAngles().y : 0.0f;
    const int wave = GameManager::instance ? GameManager::instance->waveIndex : 0;
    float yaw = d;
    // waveIndex counts from 0, so these are the third wave of level 30 and the second wave of
    // scene 13; there the aim's yaw is returned without the limit.
    const bool freeYaw = (battle::CurrentLevel() == 30 && wave == 2) || (currLevelScene == 13 && wave == 1);
    if (!freeYaw) {
        if (Wrap(d) > Wrap(b + kCoverYawLimit))
            yaw = b + kCoverYawLimit;
        else if (Wrap(d) < Wrap(b - kCoverYawLimit))
            yaw = b - kCoverYawLimit;
    }
    return Vec3(0, Wrap(yaw), 0);
}

// Takes the player back to cover for a reload, called from GameManager::Reloading. CoverToFar
// moves no camera for the machine gun, so that gun gets its whole retreat here; the others use
// CoverToFar, which does nothing when no hold is recorded.
void CameraController::PlayerReload() {
    if (gunType == 5) {
        readyToFire = false;
        if (SceneObject* body = thirdPerson.Get()) {
            body->SetParent(nullptr);
            // The body takes its rotation from coverParent as well, because in this branch just
            // the pivot is turned to the cover angle.
            if (coverParent)
                body->transform.SetPositionAndRotation(coverParent->transform.Position(),
                                                       coverParent->transform.Rotation());
        }
        battle::SetActive(firstPerson, false);
        battle::SetActive(gunOBJ, false);
        if (PlayerMovement* player = Player()) {
            battle::SetActive(player->mgReload, true);
            battle::SetActive(player->thirdPersonRendOBJ, true);
            if (Animator* a = player->anim.Get()) a->SetInteger("GunType", gunType);
        }
        transform().SetLocalRotation(Quat(1, 0, 0, 0));
        Vec3 angles = GetCoverAngle();
        if (currLevelScene == 13) angles.x = 10;
        if (coverDemmy) Tweens::Rotate(*coverDemmy, angles, 0.2f);
        Schedule("CoverFarComplete", 0.4f, [this] { CoverFarComplete(); });
        Schedule("FarTrans", 0.2f, [this] { FarTrans(); });
        ShootFinish();
    } else {
        CoverToFar();
    }
    ShootFinish();
    isReload = true;
}

// Enters grenade mode. isGranade lasts until AfterGranade, while Granaded is false just until the
// grenade leaves the hand, and CoverToFar needs both to recognise a pending throw.
void CameraController::Granade() {
    battle::SetActive(granadeOBJ, true);
    battle::SetActive(gunOBJ, false);
    isGranade = true;
    Granaded = false;
    // The flags are already set at this point, as they must be: ReachedFirePosition runs
    // immediately and reads isGranade.
    if (gunType == 5) {
        ReachedFirePosition();
        return;
    }
    if (nearTrans) {
        Tweens::Move(gameObject(), nearTrans->transform.Position(), 0.5f).SetEase(Ease::Linear);
        Tweens::Rotate(gameObject(), nearTrans->transform.EulerAngles(), 0.5f);
    }
    // Equal to the tween's length, so the grenade view opens as the camera arrives.
    Schedule("ReachedFirePosition", 0.5f, [this] { ReachedFirePosition(); });
}

// Enters rocket mode. In the staged scene the launcher is left for ReachedFirePosition to show,
// after 0.1 s instead of 0.5 s.
void CameraController::RPG() {
    const bool staged = EnemySpawner::Instance != nullptr;
    if (!staged) battle::SetActive(rpgOBJ, true);
    battle::SetActive(gunOBJ, false);
    if (nearTrans) {
        Tweens::Move(gameObject(), nearTrans->transform.Position(), 0.5f).SetEase(Ease::Linear);
        Tweens::Rotate(gameObject(), nearTrans->transform.EulerAngles(), 0.5f);
    }
    Schedule("ReachedFirePosition", staged ? 0.1f : 0.5f, [this] { ReachedFirePosition(); });
    AnimBool(firstPersonAnim, "IsRPG", true);
    isRPG = true;
    RPGed = false;
}

// Throws the grenade held in the fire view. Granaded is set first, so a second release does not
// throw another, while isGranade stays on until AfterGranade.
void CameraController::FireGranade() {
    Granaded = true;
    if (Animator* a = firstPersonAnim.Get()) {
        a->SetTrigger("Throw");
        a->SetBool("IsGranade", false);
    }
    if (PlayerMovement* player = Player()) AnimBool(player->anim, "IsGranade", false);
    battle::SetActive(granadeOBJ, false);
    GameManager* gm = GameManager::instance;
    if (gm) battle::SetActive(gm->trajetoryObj, false);
    if (!granadePrefab.Empty()) {
        // The held grenade's pose is the starting point even though it has just been switched off;
        // without one the camera's pose serves.
        const Vec3 at = granadeOBJ ? granadeOBJ->transform.Position() : transform().Position();
        const Quat rot = granadeOBJ ? granadeOBJ->transform.Rotation() : transform().Rotation();
        if (SceneObject* thrown = Instantiate(granadePrefab, at, rot))
            if (parapet::Granade* g = thrown->GetComponent<parapet::Granade>()) g->InitGranade(gm ? gm->granadeVelocity : 15.0f);
    }
    Schedule("AfterGranade", gunType == 5 ? 0.5f : 1.0f, [this] { AfterGranade(); });
}

// Launches the rocket from the pose of rpgDemmy, which is hidden while the real one flies and
// shown again by AfterGranade.
void CameraController::FireRPG() {
    RPGed = true;
    AnimBool(firstPersonAnim, "IsRPG", false);
    PlayerMovement* player = Player();
    if (player) AnimBool(player->anim, "IsRPG", false);
    battle::SetActive(rpgDemmy, false);
    if (!rpgPrefab.Empty()) {
        const Vec3 at = rpgDemmy ? rpgDemmy->transform.Position() : transform().Position();
        const Quat rot = rpgDemmy ? rpgDemmy->transform.Rotation() : transform().Rotation();
        if (SceneObject* rocket = Instantiate(rpgPrefab, at, rot))
            if (Missile* missile = rocket->GetComponent<Missile>()) {
                // With an enemy under the aim the rocket goes to the hit point.
                if (enemyTrans) {
                    missile->InitMove(hitPos);
                } else {
                    Camera* view = camera ? camera.Get() : Camera::Main(world());
                    const Transform& eye = view ? view->transform() : transform();
                    // The argument is an offset from the launch point to a spot 1000 units along
                    // the line of sight. With the eye at (0, 2, 0) looking along z and a launch at
                    // (0.5, 1.5, 1), it is (-0.5, 0.5, 999), which brings the rocket onto the
                    // middle of the view.
                    missile->EmptyTargetMove(eye.Position() + kAimRayLength * eye.Forward() - at, 0.05f);
                }
            }
    }
    if (AudioManager* audio = AudioManager::instance()) audio->PlayRPGLaunchSound2D();
    if (player) player->DeactivateRPG();
    // Keeps a single AfterGranade pending, counted from this launch.
    Cancel("AfterGranade");
    Schedule("AfterGranade", gunType == 5 ? 0.5f : 1.0f, [this] { AfterGranade(); });
}

// Waves from the third on share the third position. The result is null without a player or when
// the field is empty, so callers must test it.
SceneObject* CameraController::FirePositionOfWave() const {
    PlayerMovement* player = Player();
    if (!player) return nullptr;
    const int wave = GameManager::instance ? GameManager::instance->waveIndex : 0;
    if (wave == 0) return player->wave1PlayerPos.Get();
    if (wave == 1) return player->wave2PlayerPos.Get();
    return player->wave3PlayerPos.Get();
}

// Ends grenade or rocket mode and returns to cover. The flags here and in GameManager are cleared
// together; while the manager's stay set, its buttons refuse another special weapon.
void CameraController::AfterGranade() {
    GameManager* gm = GameManager::instance;
    PlayerMovement* player = Player();
    if (isGranade) {
        isGranade = false;
        if (gm) gm->isGranade = false;
        if (player) player->DeactivateGranade();
    } else if (isRPG) {
        isRPG = false;
        if (gm) gm->isRPG = false;
        battle::SetActive(rpgOBJ, false);
        battle::SetActive(rpgDemmy, true);
    }
    if (gunType == 5) {
        battle::SetActive(firstPerson, false);
        battle::SetActive(gunOBJ, true);
        if (gm) battle::SetActive(gm->thirdViewMG, false);
    } else {
        if (firstPerson && fpCoverTrans)
            Tweens::Move(*firstPerson, fpCoverTrans->transform.Position(), 0.2f).SetEase(Ease::Linear);
        Schedule("FarTrans", 0.2f, [this] { FarTrans(); });
        battle::SetActive(gunOBJ, true);
    }
    if (SceneObject* body = thirdPerson.Get()) {
        body->transform.SetLocalRotation(Quat(1, 0, 0, 0));
        body->SetParent(nullptr);
        // Without a fire position for the wave, the body stays where it was detached.
        if (SceneObject* spot = FirePositionOfWave()) body->transform.SetPosition(spot->transform.Position());
    }
    if (player) {
        if (gunType != 5) {
            battle::SetActive(player->thirdPersonRendOBJ, true);
            battle::SetActive(player->gunOBJ, true);
        }
        if (Animator* a = player->anim.Get()) {
            a->SetInteger("GunType", gunType);
            a->SetBool("IsCoverIdle", true);
        }
    }
    transform().SetLocalRotation(Quat(1, 0, 0, 0));
    RotatePivotToCover(GetCoverAngle());
    Schedule("CoverFarComplete", 0.4f, [this] { CoverFarComplete(); });
    // A wave that ended while the weapon was in use is reported now, 0.1 s after CoverFarComplete
    // has finished the return.
    if (gm && gm->isWaveOver) Schedule("NextWave", 0.5f, [this] { NextWave(); });
}

void CameraController::NextWave() {
    if (GameManager* gm = GameManager::instance) gm->WaveOver();
}

// Starts the move to the next wave's position, after GameManager has raised waveIndex. Camera and
// body are detached so that each can travel freely; CompleteTransition later hangs the camera back
// on the pivot.
void CameraController::CurrentWaveCompleted() {
    GameManager* gm = GameManager::instance;
    PlayerMovement* player = Player();
    if (thirdPerson) thirdPerson->SetParent(nullptr);
    gameObject().SetParent(nullptr);
    battle::SetActive(firstPerson, false);
    if (gunType == 5) {
        battle::SetActive(gunOBJ, false);
        if (gm) {
            // WaveOver has already pointed thirdViewMG at the next position's gun, so that gun
            // becomes visible for the approach.
            battle::SetActive(gm->thirdViewMG, true);
            for (auto& gun : gm->sceneMachineGuns) battle::SetActive(gun, true);
        }
    }
    if (player) {
        battle::SetActive(player->thirdPersonRendOBJ, true);
        if (gunType != 5) battle::SetActive(player->gunOBJ, true);
    }
    if (farTrans) {
        Tweens::Move(gameObject(), farTrans->transform.Position(), 0.5f).SetEase(Ease::Linear);
        Tweens::Rotate(gameObject(), farTrans->transform.EulerAngles(), 0.5f);
    }
    ShootFinish();
    if (GamePlayPanel* panel = Panel()) panel->CrosshairActivation(false);
    readyToFire = false;
    mouseDown = false;
    if (thirdPerson && !thirdPerson->Children().empty()) thirdPerson->Children().front()->SetActive(true);
    if (player) {
        if (Animator* a = player->anim.Get()) a->SetInteger("GunType", gunType);
        player->Transition();
    }
}

// Moves the cover rig to the current wave's position and brings the camera to it. In the first
// wave the rig stays where it is, which is the case for a revive there.
void CameraController::SetCameraPosition() {
    GameManager* gm = GameManager::instance;
    PlayerMovement* player = Player();
    const int wave = gm ? gm->waveIndex : 0;
    if ((wave == 1 || wave == 2) && player) {
        SceneObject* spot = wave == 1 ? player->wave2PlayerPos.Get() : player->wave3PlayerPos.Get();
        // The rig has to move first: the tweens below read their targets at once and would not
        // follow it afterwards.
        if (spot && coverParent)
            coverParent->transform.SetPositionAndRotation(spot->transform.Position(), spot->transform.Rotation());
        if (coverDemmy) {
            coverDemmy->transform.SetLocalPosition(Vec3(0));
            coverDemmy->transform.SetLocalRotation(Quat(1, 0, 0, 0));
            if (currLevelScene == 13) coverDemmy->transform.SetLocalEulerAngles(Vec3(10, 0, 0));
        }
    }
    if (gunType == 5) {
        if (nearTrans) nearDegreePos = nearTrans->transform.Position();
        Tweens::Move(gameObject(), nearDegreePos, 0.2f).SetEase(Ease::Linear);
    } else if (farTrans) {
        Tweens::Move(gameObject(), farTrans->transform.Position(), 0.4f).SetEase(Ease::Linear);
        Tweens::Rotate(gameObject(), farTrans->transform.EulerAngles(), 0.4f);
    }
    IsLookAt = true;
    // The follow camera is switched off so that it does not compete with the tweens for the
    // camera's pose.
    FolloWCamera(false);
    // Half a second outlasts the longer tween of 0.4 s, so the camera is at rest when it is
    // parented again.
    Schedule("CompleteTransition", 0.5f, [this] { CompleteTransition(); });
}

// Closes the wave change. isTransition is cleared last, since it lets GameManager accept special
// weapons and another WaveOver.
void CameraController::CompleteTransition() {
    GameManager* gm = GameManager::instance;
    if (gunType == 5) {
        // SetCameraPosition tweens just the position for the machine gun, so the rotation is set
        // here.
        if (coverParent) transform().SetRotation(coverParent->transform.Rotation());
        battle::SetActive(gunOBJ, true);
        if (PlayerMovement* player = Player()) battle::SetActive(player->thirdPersonRendOBJ, false);
        if (gm) battle::SetActive(gm->thirdViewMG, false);
    }
    if (coverDemmy) gameObject().SetParent(coverDemmy.Get());
    IsLookAt = false;
    if (gm) gm->isTransition = false;
}

void CameraController::FolloWCamera(bool stat) {
    battle::SetActive(cmFollow, stat);
    if (CameraDriver* driver = gameObject().GetComponent<CameraDriver>()) driver->SetEnabled(stat);
}

// Replaces the player's own gun with its dummy for the kill camera. A gunType outside 0 to 5 has
// no renderer list and must not index the array.
void CameraController::SetWeaponForKillCam() {
    const std::vector<Ref<MeshRenderer>>* lists[] = {&weapons1Rend, &weapons2Rend, &weapons3Rend,
                                                     &weapons4Rend, &weapons5Rend, &weapons6Rend};
    if (gunType >= 0 && gunType < 6)
        for (auto& r : *lists[gunType])
            if (MeshRenderer* renderer = r.Get()) renderer->SetEnabled(false);
    battle::SetActive(gunOBJ, false);
    battle::SetActive(battle::At(dummyWeapons, gunType), true);
}

// Puts the visible body back on the cover position and hands the view to the follow camera, which
// Revive turns off again through SetCameraPosition.
void CameraController::PlayerDead() {
    ShootFinish();
    battle::SetActive(firstPerson, false);
    GameManager* gm = GameManager::instance;
    if (gunType == 5) {
        battle::SetActive(gunOBJ, false);
        if (gm) battle::SetActive(gm->thirdViewMG, true);
    }
    if (SceneObject* body = thirdPerson.Get()) {
        body->transform.SetLocalRotation(Quat(1, 0, 0, 0));
        body->SetParent(nullptr);
        if (coverParent) body->transform.SetPosition(coverParent->transform.Position());
    }
    if (PlayerMovement* player = Player()) {
        battle::SetActive(player->thirdPersonRendOBJ, true);
        if (gunType != 5) battle::SetActive(player->gunOBJ, true);
    }
    FolloWCamera(true);
}

void CameraController::Revive() {
    readyToFire = false;
    // The revived player is back behind cover, so enemy fire cannot hurt him until he steps out.
    IsPlayerCover = true;
    if (GameManager* gm = GameManager::instance) gm->PlayerHide = true;
    SetCameraPosition();
    if (PlayerMovement* player = Player()) player->Revive();
}

// Kills the player through the ordinary damage path, with a hit of 10000 placed at the shoot spot
// or, without one, at the player's position.
void CameraController::PlayerDeath() {
    PlayerMovement* player = Player();
    if (!player) return;
    const Vec3 at = player->playerShootSpot ? player->playerShootSpot->transform.Position() : player->transform().Position();
    player->ImpactHealth(10000, at);
}

}  // namespace parapet
