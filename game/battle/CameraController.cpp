/*
 * Turns a held press into aiming and firing, and moves the view between cover and fire position.
 * Init picks the equipped gun's model, effects and muzzle tip first. OnFrame then filters input
 * and passes a held press to MouseButtonDown, which feeds movement to AimStep. AimStep casts the
 * aim ray, lets the result choose between firing and ShootFinish, and turns the pivot last. The
 * ray leaves its result in enemyTrans, bodyPart and hitPos, which the shooting methods read, so it
 * has to run before them.
 */
#include "game/battle/CameraController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/Bullet.h"
#include "game/battle/GameManager.h"
#include "game/battle/ParentTransform.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/Health.h"
#include "game/enemies/MaterialHighlighter.h"
#include "game/hud/GamePlayPanel.h"
#include "game/services/AudioManager.h"
#include "game/support/CameraShake.h"

namespace parapet {

// The quoted strings are the names the registry knows these members by, independent of the C++
// identifiers. Changing a string changes what a lookup by name finds, so the odd spellings have to
// stay in step with whatever uses them.
PARAPET_COMPONENT(CameraController, t) {
    t.Required("cmFollow", &CameraController::cmFollow)
        .Required("firstPerson", &CameraController::firstPerson)
        .Required("thirdPerson", &CameraController::thirdPerson)
        .Required("coverDemmy", &CameraController::coverDemmy)
        .Required("coverParent", &CameraController::coverParent)
        .Field("dummyWeaponTip", &CameraController::dummyWeaponTip)
        .Field("bloodVFX", &CameraController::bloodVFX)
        .Field("fireVFX", &CameraController::fireVFX)
        .Required("playerMovement", &CameraController::playerMovement)
        .Field("firstPersonAnim", &CameraController::firstPersonAnim)
        .Field("machineGunAnim", &CameraController::machineGunAnim)
        .Field("mgRecoilAnim", &CameraController::mgRecoilAnim)
        .Field("gunFire", &CameraController::gunFire)
        .Field("lookTrans", &CameraController::lookTrans)
        .Required("nearTrans", &CameraController::nearTrans)
        .Required("farTrans", &CameraController::farTrans)
        .Field("fpCoverTrans", &CameraController::fpCoverTrans)
        .Field("trans", &CameraController::trans)
        .Field("enemyTrans", &CameraController::enemyTrans)
        .Field("camera", &CameraController::camera)
        .Field("muzleFlash", &CameraController::muzleFlash)
        .Field("bulletShell", &CameraController::bulletShell)
        .Field("ammoMuzzleFlashs", &CameraController::ammoMuzzleFlashs)
        .Field("muzzleFlashs", &CameraController::muzzleFlashs)
        .Field("bulletShells", &CameraController::bulletShells)
        .Required("granadeOBJ", &CameraController::granadeOBJ)
        .Required("rpgOBJ", &CameraController::rpgOBJ)
        .Required("rpgDemmy", &CameraController::rpgDemmy)
        .Required("rpgPrefab", &CameraController::rpgPrefab)
        .Required("granadePrefab", &CameraController::granadePrefab)
        .Field("gunOBJ", &CameraController::gunOBJ)
        .Required("weapons", &CameraController::weapons)
        .Required("gunTips", &CameraController::gunTips)
        .Field("weapons1Rend", &CameraController::weapons1Rend)
        .Field("weapons2Rend", &CameraController::weapons2Rend)
        .Field("weapons3Rend", &CameraController::weapons3Rend)
        .Field("weapons4Rend", &CameraController::weapons4Rend)
        .Field("weapons5Rend", &CameraController::weapons5Rend)
        .Field("weapons6Rend", &CameraController::weapons6Rend)
        .Field("dummyWeapons", &CameraController::dummyWeapons)
        .Field("dummyWeaponTips", &CameraController::dummyWeaponTips)
        .State("readyToFire", &CameraController::readyToFire)
        .State("mouseDown", &CameraController::mouseDown)
        .State("IsPlayerCover", &CameraController::IsPlayerCover)
        .State("Granaded", &CameraController::Granaded)
        .State("RPGed", &CameraController::RPGed)
        .State("IsLookAt", &CameraController::IsLookAt)
        .State("x", &CameraController::x)
        .State("y", &CameraController::y)
        .State("tempX", &CameraController::tempX)
        .State("tempY", &CameraController::tempY)
        .Field("cameraSpeed", &CameraController::cameraSpeed)
        .Field("movementMultipler", &CameraController::movementMultipler)
        .Field("minX", &CameraController::minX)
        .Field("maxX", &CameraController::maxX)
        .Field("minY", &CameraController::minY)
        .Field("maxY", &CameraController::maxY)
        .Field("damageFact", &CameraController::damageFact)
        .Field("gunType", &CameraController::gunType)
        .State("nextFire", &CameraController::nextFire)
        .Field("fireRate", &CameraController::fireRate)
        .Field("currLevelScene", &CameraController::currLevelScene)
        .Field("nearDegreePos", &CameraController::nearDegreePos)
        .State("hitPos", &CameraController::hitPos)
        .State("bodyPart", &CameraController::bodyPart)
        .State("isReload", &CameraController::isReload)
        .State("isMGMuzle", &CameraController::isMGMuzle)
        .State("isGranade", &CameraController::isGranade)
        .State("isRPG", &CameraController::isRPG)
        .Method("Init", &CameraController::Init)
        .Method("LoadGun_RunTme", &CameraController::LoadGun_RunTme)
        .Method("SpecialAmmo", &CameraController::SpecialAmmo)
        .Method("ManualShooting", &CameraController::ManualShooting)
        .Method("ShootFinish", &CameraController::ShootFinish)
        .Method("MGReloading", &CameraController::MGReloading)
        .Method("PlayerToIdle", &CameraController::PlayerToIdle)
        .Method("ReloadToFire", &CameraController::ReloadToFire)
        .Method("MGWaveOver", &CameraController::MGWaveOver)
        .Method("WaveOver", &CameraController::WaveOver)
        .Method("LaunchGame", &CameraController::LaunchGame)
        .Method("ImapactPlayer", &CameraController::ImapactPlayer)
        .Method("PlayFirVFX", &CameraController::PlayFirVFX)
        .Method("NearToFire", &CameraController::NearToFire)
        .Method("CoverToFar", &CameraController::CoverToFar)
        .Method("PlayerReload", &CameraController::PlayerReload)
        .Method("Granade", &CameraController::Granade)
        .Method("RPG", &CameraController::RPG)
        .Method("FireGranade", &CameraController::FireGranade)
        .Method("FireRPG", &CameraController::FireRPG)
        .Method("CurrentWaveCompleted", &CameraController::CurrentWaveCompleted)
        .Method("SetCameraPosition", &CameraController::SetCameraPosition)
        .Method("FolloWCamera", &CameraController::FolloWCamera)
        .Method("SetWeaponForKillCam", &CameraController::SetWeaponForKillCam)
        .Method("PlayerDead", &CameraController::PlayerDead)
        .Method("Revive", &CameraController::Revive)
        .Method("PlayerDeath", &CameraController::PlayerDeath);
}

namespace {

GamePlayPanel* Panel() { return GamePlayPanel::instance; }

using battle::AnimBool;

// Accepts null because the aim ray clears enemyTrans whenever it finds no enemy part.
void Highlight(SceneObject* enemy) {
    if (!enemy) return;
    if (MaterialHighlighter* h = enemy->GetComponentInChildren<MaterialHighlighter>(true)) h->SetHilight();
}

}  // namespace

void CameraController::OnCreate() {
    instance = this;
    camera = Camera::Main(world());
    // Falls back to a camera on this object when the world has no main one.
    if (!camera) camera = gameObject().GetComponent<Camera>();
    // The level number is one less than the scene index: scene 14 gives 13, the value Init
    // compares with for its special pitch.
    currLevelScene = world().Scenes().ActiveSceneIndex() - 1;
}

void CameraController::OnDestroy() {
    // The check keeps a controller that goes away late from clearing the entry of one created
    // after it.
    if (instance == this) instance = nullptr;
}

void CameraController::Init() {
    gunType = battle::EquippedGun();
    PlayerMovement* player = Player();
    if (player && player->wave1PlayerPos && coverParent)
        coverParent->transform.SetPositionAndRotation(player->wave1PlayerPos->transform.Position(),
                                                      player->wave1PlayerPos->transform.Rotation());
    // AimRayTest casts from this object; while it is empty, no target can be found.
    trans = &gameObject();
    if (farTrans) transform().SetPositionAndRotation(farTrans->transform.Position(), farTrans->transform.Rotation());

    // Lists shorter than the gun number give empty references, which is why the uses of these
    // parts check for null.
    gunOBJ = battle::At(weapons, gunType);
    battle::SetActive(gunOBJ, true);
    muzleFlash = battle::At(muzzleFlashs, gunType);
    bulletShell = battle::At(bulletShells, gunType);
    dummyWeaponTip = battle::At(dummyWeaponTips, gunType);
    // Gun 5 starts at the near position instead of the far one set above. Only the position is
    // replaced, so the rotation still comes from farTrans.
    if (gunType == 5) {
        if (player) battle::SetActive(player->thirdPersonRendOBJ, false);
        if (nearTrans) transform().SetPosition(nearTrans->transform.Position());
    }
    if (currLevelScene == 13 && coverDemmy) coverDemmy->transform.SetLocalEulerAngles(Vec3(10, 0, 0));
    // Without a loader, fireRate and damageFact keep the values they already had.
    if (Loader* loader = Loader::instance) {
        fireRate = loader->currGunRateFire;
        damageFact = loader->currGunDamage;
    }
    battle::SetActive(firstPerson, false);
}

void CameraController::LoadGun_RunTme(int type) {
    // The old model has to go off before gunOBJ is overwritten, or nothing here would still refer
    // to it and both guns would show.
    battle::SetActive(gunOBJ, false);
    gunOBJ = battle::At(weapons, type);
    muzleFlash = battle::At(muzzleFlashs, type);
    bulletShell = battle::At(bulletShells, type);
    dummyWeaponTip = battle::At(dummyWeaponTips, type);
    // A gun loaded during play gets fixed damage, 6 for type 5 and 1 for the others, in place of
    // the loader's value that Init uses.
    damageFact = type == 5 ? 6 : 1;
    battle::SetActive(gunOBJ, true);
    PlayerMovement* player = Player();
    if (player) battle::SetActive(player->thirdPersonRendOBJ, false);
    battle::SetActive(firstPerson, false);
    if (nearTrans) transform().SetPosition(nearTrans->transform.Position());
}

// Swaps only the muzzle flash reference; the gun model, shells and damage stay. Init and
// LoadGun_RunTme select from the ordinary flashes again.
void CameraController::SpecialAmmo() { muzleFlash = battle::At(ammoMuzzleFlashs, gunType); }

void CameraController::OnFrame() {
    GameManager* gm = GameManager::instance;
    PlayerMovement* player = Player();
    Input* input = world().GetSystem<Input>();
    // The pause menu's presses are not the battlefield's. Nor are those made while the view still
    // turns onto a new fire position (IsLookAt): on arrival at the third one the battle is back in
    // play before the view has settled, and a step out then would leave the view facing the
    // player's back, where his own body blocks every shot.
    if (input && gm && !world().clock.paused && !(player && player->ReloadingGun) && !gm->isTransition && !gm->isWaveOver &&
        !gm->ReadyToSpecialWeapon && !gm->PlayerHide && gm->isGameIn && !IsLookAt) {
        // The button reads as held on each frame of a press, so MouseButtonDown runs once per
        // frame rather than once per press. CoverToFar runs on the release, and only if the
        // conditions above hold on that frame.
        if (input->GetMouseButton(0))
            MouseButtonDown();
        else if (input->GetMouseButtonUp(0))
            CoverToFar();
    }
    // Stands outside the input condition because the view must keep turning while presses are
    // ignored.
    if (IsLookAt && lookTrans) transform().LookAt(lookTrans->transform.Position());
}

// Runs on each frame of a held press. While mouseDown is still false it asks NearToFire to step
// out; aiming and shooting wait until readyToFire is set.
void CameraController::MouseButtonDown() {
    if (!mouseDown) {
        if (GamePlayPanel* panel = Panel(); panel && !panel->FirstFire) {
            panel->FirstFire = true;
            panel->DisableFireTutorial();
        }
        NearToFire();
    }
    if (readyToFire) {
        Input* input = world().GetSystem<Input>();
        if (input && battle::TouchAim()) {
            for (int i = 0; i < input->TouchCount(); ++i) {
                const Touch touch = input->GetTouch(i);
                // A resting finger counts too: its step is about zero, but AimStep must still run
                // for the gun to keep firing. Two active fingers give two steps in one frame, and
                // the fire rate check still limits the shots.
                if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
                    const Vec2 moved = touch.deltaPosition * input->Sensitivity();
                    AimStep(moved.x * movementMultipler, -moved.y * movementMultipler);
                }
            }
        } else if (input) {
            AimStep(input->GetAxis("Mouse X") * cameraSpeed, -input->GetAxis("Mouse Y") * cameraSpeed);
        }
    }
    PlayerMovement* player = Player();
    // Resumes after a reload without a new press: once the player's ReloadingGun has dropped, the
    // flag is cleared so that NearToFire is asked for only once.
    if (isReload && !(player && player->ReloadingGun)) {
        isReload = false;
        NearToFire();
    }
}

// Performs one step of aiming: smooths the input, decides whether to fire, then turns the view.
// stepX is yaw and stepY is pitch, both in degrees.
void CameraController::AimStep(float stepX, float stepY) {
    x = stepX;
    y = stepY;
    // Each call closes a fixed share of the gap to the new input. With a share of 0.5, a steady
    // input of 4 starting from rest would give 2, then 3, then 3.5.
    tempX += (x - tempX) * kAimSmoothing;
    tempY += (y - tempY) * kAimSmoothing;

    // Tested before the pivot turns, so a shot goes where the view pointed when this step began.
    // The call also refreshes the target fields that Shoot reads.
    const bool onTarget = AimRayTest();
    // Guns other than 5 fire by themselves, and only while the ray rests on a living enemy. Gun 5
    // fires at whatever is in view, except that a grenade silences it and an RPG needs a target.
    if (gunType != 5) {
        if (!onTarget)
            ShootFinish();
        else if (isRPG)
            RPGShoot();
        else
            Shoot();
    } else if (isGranade) {
        ShootFinish();
    } else if (!isRPG) {
        MGShoot();
    } else if (onTarget) {
        RPGShoot();
    } else {
        ShootFinish();
    }

    if (SceneObject* pivot = coverDemmy.Get()) {
        const Vec3 e = pivot->transform.EulerAngles();
        pivot->transform.SetEulerAngles(
            Vec3(ClampAngle(e.x + tempY, minX, maxX), ClampAngle(e.y + tempX, minY, maxY), e.z));
    }
}

// Finds the enemy part under the view centre. True means a living enemy, a press in progress and
// no grenade in hand. The target fields are written before that decision, so enemyTrans can be set
// even when the answer is false, as with a dead enemy.
bool CameraController::AimRayTest() {
    SceneObject* eye = trans.Get();
    RaycastHit hit;
    // Triggers count: a live soldier's body parts are triggers until the ragdoll takes over. Shots,
    // rockets and grenades fly on the ignore-raycast layer, so they never catch the ray.
    if (eye && Physics::Raycast(eye->transform.Position(), glm::normalize(eye->transform.Forward()), kAimRayLength,
                                LayerMask::Default, hit, true) &&
        hit.collider && hit.collider->gameObject().Layer() == kEnemyPartLayer) {
        SceneObject& part = hit.collider->gameObject();
        if (ParentTransform* marker = part.GetComponent<ParentTransform>()) {
            enemyTrans = marker->parentTrans;
            bodyPart = part.tag;
            hitPos = hit.point;
            Health* health = enemyTrans ? enemyTrans->GetComponent<Health>() : nullptr;
            return health && !health->isDead && mouseDown && !isGranade;
        }
    }
    // A miss forgets the enemy so that later damage or highlighting cannot reach the previous one.
    // hitPos and bodyPart keep their last values and mean nothing without enemyTrans.
    enemyTrans = nullptr;
    return false;
}

// Fires a gun whose hit is decided by the aim ray. Everything before the rate check repeats on
// each call to keep the firing look going; everything after it happens once per shot.
void CameraController::Shoot() {
    Highlight(enemyTrans.Get());
    if (GamePlayPanel* panel = Panel()) panel->CrosshairAnimation(true);
    GameManager* gm = GameManager::instance;
    if (gm) gm->playerStartShoot = true;
    AnimBool(firstPersonAnim, "IsFire", true);
    if (gunType == 5) AnimBool(machineGunAnim, "Round", true);

    if (!FireRateAllows()) return;

    SceneObject* bullet = TakeBulletAtGunTip(gm);
    if (ParticleSystem* flash = muzleFlash.Get()) flash->Play();
    if (ParticleSystem* shell = bulletShell.Get()) shell->Restart();
    if (AudioManager* audio = AudioManager::instance()) audio->PlayGunFireSound2D();
    battle::Vibrate(50);
    // The bullet is optional: if none was supplied, the effects, the spent round and the damage
    // still follow.
    if (bullet)
        if (Bullet* b = bullet->GetComponent<Bullet>()) b->InitMove(hitPos);

    SpendRound(gm);
    // The rifle's damage comes from the aim ray at once; the flying bullet is only for show.
    if (SceneObject* enemy = enemyTrans.Get())
        if (Health* health = enemy->GetComponent<Health>()) health->ImpactHealth(hitPos, bodyPart, damageFact, 0);
    // A shot at 12.0 s with a fireRate of 0.2 blocks the next one until the clock has passed 12.2
    // s.
    nextFire = static_cast<float>(world().clock.time) + fireRate;
}

// Fires gun 5, with or without a target. Unlike Shoot it applies no damage itself:
// Bullet::OnTriggerEnter does that when the bullet touches a marked body part.
void CameraController::MGShoot() {
    if (GamePlayPanel* panel = Panel()) panel->CrosshairAnimation(true);
    GameManager* gm = GameManager::instance;
    if (gm) gm->playerStartShoot = true;
    AnimBool(firstPersonAnim, "IsFire", true);
    AnimBool(machineGunAnim, "Round", true);
    if (!FireRateAllows()) return;

    SceneObject* bullet = TakeBulletAtGunTip(gm);
    // The flash starts once per burst, not once per round. ShootFinish stops it and clears the
    // flag, so the next burst starts it again.
    if (!isMGMuzle) {
        if (ParticleSystem* flash = muzleFlash.Get()) flash->Play();
        isMGMuzle = true;
    }
    if (ParticleSystem* shell = bulletShell.Get()) shell->Restart();
    if (AudioManager* audio = AudioManager::instance()) audio->PlayGunFireSound2D();
    battle::Vibrate(50);
    if (Animator* recoil = mgRecoilAnim.Get()) recoil->SetTrigger("Recoil");
    if (Bullet* b = bullet ? bullet->GetComponent<Bullet>() : nullptr) {
        // The ray is cast again because ManualShooting comes here without passing through AimStep.
        // On a living enemy the bullet flies to the hit point; otherwise it goes straight along
        // the view.
        if (AimRayTest()) {
            b->InitMove(hitPos);
        } else {
            Camera* view = camera ? camera.Get() : Camera::Main(world());
            b->InitMGMove(view ? view->transform().Forward() : transform().Forward());
        }
    }
    SpendRound(gm);
    nextFire = static_cast<float>(world().clock.time) + fireRate;
}

bool CameraController::FireRateAllows() const {
    // Strictly past: two shots are never closer than fireRate.
    return world().clock.time > static_cast<double>(nextFire);
}

// Returns null without a game manager or when it supplies no bullet, so callers have to check.
SceneObject* CameraController::TakeBulletAtGunTip(GameManager* gm) {
    SceneObject* bullet = gm ? gm->GetPlayerBullet() : nullptr;
    if (!bullet) return nullptr;
    // Placed before it is switched on, so the bullet does not show up or touch anything at its
    // previous spot. Without a tip for this gun it stays where it was.
    if (auto tip = battle::At(gunTips, gunType))
        bullet->transform.SetPositionAndRotation(tip->transform.Position(), tip->transform.Rotation());
    // Activation starts the bullet's removal timer; the caller sets its flight afterwards.
    bullet->SetActive(true);
    return bullet;
}

// Called once for each shot that passes the rate check, whether or not a bullet object was
// available, and hands the new total to the game manager.
void CameraController::SpendRound(GameManager* gm) {
    PlayerMovement* player = Player();
    if (!player) return;
    player->totalBullet -= 1;
    if (gm) gm->BulletCounter(player->totalBullet);
}

// The assigned reference comes first, then the shared instance. Both can be missing, so the result
// may be null.
PlayerMovement* CameraController::Player() const {
    return playerMovement ? playerMovement.Get() : PlayerMovement::instance;
}

// With an RPG in hand, aiming at an enemy only highlights it: no bullet is taken and no round is
// spent.
void CameraController::RPGShoot() { Highlight(enemyTrans.Get()); }

// Fires without an aiming step. Shoot therefore works with the target fields left by the latest
// AimRayTest, while MGShoot casts its own ray.
void CameraController::ManualShooting() {
    if (gunType == 5) {
        if (isGranade)
            ShootFinish();
        else if (!isRPG)
            MGShoot();
        else
            RPGShoot();
    } else if (!isRPG) {
        Shoot();
    } else {
        RPGShoot();
    }
}

// AimStep calls this on each step without a valid target, so every action here must be harmless
// when repeated. Only gun 5 needs its flash stopped, because MGShoot leaves it running between
// rounds.
void CameraController::ShootFinish() {
    AnimBool(firstPersonAnim, "IsFire", false);
    if (GamePlayPanel* panel = Panel()) panel->CrosshairAnimation(false);
    if (GameManager* gm = GameManager::instance) gm->ResetMaterial();
    if (ParticleSystem* shell = bulletShell.Get()) shell->Stop();
    if (AudioSource* sound = gunFire.Get()) sound->Stop();
    if (gunType == 5) {
        AnimBool(machineGunAnim, "Round", false);
        if (ParticleSystem* flash = muzleFlash.Get()) flash->Stop();
        isMGMuzle = false;
    }
}

void CameraController::MGReloading() {
    if (Animator* recoil = mgRecoilAnim.Get()) recoil->SetTrigger("Reload");
}

// Slides the view to the near position and brings the gun back on arrival. The tween and the timer
// share the same 0.2 s, so change them together or the gun appears too early or too late.
void CameraController::PlayerToIdle() {
    if (nearTrans) nearDegreePos = nearTrans->transform.Position();
    Tweens::Move(gameObject(), nearDegreePos, 0.2f).SetEase(Ease::Linear);
    Schedule("MGFirePosition", 0.2f, [this] { MGFirePosition(); });
}

// Shows the gun and hides the reload and third-person models in the same call, so that they are
// not seen together.
void CameraController::MGFirePosition() {
    battle::SetActive(gunOBJ, true);
    PlayerMovement* player = Player();
    if (player) {
        battle::SetActive(player->mgReload, false);
        battle::SetActive(player->thirdPersonRendOBJ, false);
    }
}

void CameraController::ReloadToFire() {
    if (GamePlayPanel* panel = Panel()) panel->TapFireButton(false);
    NearToFire();
}

void CameraController::MGWaveOver() {
    // With this flag down a held press no longer reaches AimStep; otherwise the next frame could
    // restart the burst that ShootFinish ends.
    readyToFire = false;
    ShootFinish();
}

// Ends only the firing animation and the crosshair movement; unlike MGWaveOver it leaves
// readyToFire, particles and sound alone.
void CameraController::WaveOver() {
    AnimBool(firstPersonAnim, "IsFire", false);
    if (GamePlayPanel* panel = Panel()) panel->CrosshairAnimation(false);
}

// Both effects are stopped in either case, so passing true restarts them and passing false leaves
// them off.
void CameraController::LaunchGame(bool stat) {
    ParticleSystem* flash = muzleFlash.Get();
    ParticleSystem* shell = bulletShell.Get();
    if (flash) flash->Stop();
    if (shell) shell->Stop();
    if (!stat) return;
    if (flash) flash->Play();
    if (shell) shell->Play();
}

void CameraController::CameraShake(float _duration, float _rndPos) {
    if (!coverParent) return;
    // The class name is qualified because inside this method the plain name means the method
    // itself. The shake acts on coverParent, and nothing happens if it has no such component.
    if (parapet::CameraShake* shake = coverParent->GetComponent<parapet::CameraShake>()) shake->Request(_duration, _rndPos);
}

void CameraController::ImapactPlayer() {
    if (ParticleSystem* blood = bloodVFX.Get()) blood->Restart();
}

void CameraController::PlayFirVFX(bool stat) {
    ParticleSystem* effect = fireVFX.Get();
    if (!effect) return;
    // Stopped first in both cases, so a new request does not build on an effect already running.
    effect->Stop();
    if (stat) effect->Play();
}

// Prefers the centre of the collider's shape, since an object's origin may lie away from the part
// a ray can hit.
Vec3 CameraController::AimPointOf(const SceneObject& target) {
    if (const Collider* c = target.GetComponent<Collider>()) return c->GetWorldShape().center;
    return target.transform.Position();
}

// Finds the pivot angles that make the eye, not the pivot, face the point. The eye's rotation
// equals the pivot's times a fixed offset, so the wanted look rotation is multiplied by the
// inverse of that offset. With the eye yawed 5 degrees from the pivot and the point at yaw 30, the
// pivot gets 25.
Vec3 CameraController::PivotAnglesToward(Vec3 point) const {
    const SceneObject* pivot = coverDemmy.Get();
    const SceneObject* eye = trans ? trans.Get() : &gameObject();
    if (!pivot) return Vec3(0);
    const Vec3 to = point - eye->transform.Position();
    // A point at the eye gives no direction to normalise, so the present angles are kept.
    if (glm::length(to) < 1e-5f) return pivot->transform.EulerAngles();
    const Quat eyeInPivot = glm::inverse(pivot->transform.Rotation()) * eye->transform.Rotation();
    return ToEuler(LookRotation(glm::normalize(to)) * glm::inverse(eyeInPivot));
}

// Turns the view onto the target at once, within the same limits as AimStep. A target beyond those
// limits stays off centre, with the view resting at the nearest allowed angles.
void CameraController::AimAt(SceneObject& target) {
    SceneObject* pivot = coverDemmy.Get();
    if (!pivot) return;
    const Vec3 point = AimPointOf(target);
    // The eye may sit off the pivot, so turning the pivot moves the eye; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        // Worked out anew in each round, because the previous turn may have moved the eye and with
        // it the direction to the point.
        const Vec3 e = PivotAnglesToward(point);
        const Vec3 clamped(ClampAngle(e.x, minX, maxX), ClampAngle(e.y, minY, maxY), pivot->transform.EulerAngles().z);
        pivot->transform.SetEulerAngles(clamped);
    }
}

}  // namespace parapet
