/*
 * Runs the flow of a battle: bullet pools, special weapon buttons, reload, wave changes and the
 * kill camera. Init prepares the panel, the camera and the pools before play starts. A finished
 * wave goes through WaveOver, which raises waveIndex and either declares the win or schedules
 * WaitForNextWave; CameraController then moves the player and clears isTransition at the end. The
 * kill camera is a separate ending: ActivateKillCam stages the last shot and DeactivateKillCam
 * deals the damage and declares the win. Flags such as isGameIn, isTransition, isGranade and isRPG
 * are shared with CameraController and decide which input is accepted.
 */
#include "game/battle/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Document.h"
#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Platform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/Bullet.h"
#include "game/battle/CameraController.h"
#include "game/battle/Gun.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyControll.h"
#include "game/enemies/Health.h"
#include "game/enemies/MaterialHighlighter.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/GamePlayPanel.h"
#include "game/services/AudioManager.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"
#include "game/support/KillCamera.h"

namespace parapet {

PARAPET_COMPONENT(GameManager, t) {
    // The quoted names are independent of the C++ ones: "Reloading" is bound to StartReloading,
    // because the Reloading member is a coroutine that has to be handed to StartRoutine.
    t.State("curLevelCoinCount", &GameManager::curLevelCoinCount)
        .State("playerStartShoot", &GameManager::playerStartShoot)
        .State("isGameIn", &GameManager::isGameIn)
        .State("isGranade", &GameManager::isGranade)
        .State("isRPG", &GameManager::isRPG)
        .State("isPlayerAirCraft", &GameManager::isPlayerAirCraft)
        .State("isSpecialWeapon", &GameManager::isSpecialWeapon)
        .State("ReadyToSpecialWeapon", &GameManager::ReadyToSpecialWeapon)
        .State("isWaveOver", &GameManager::isWaveOver)
        .State("isTransition", &GameManager::isTransition)
        .State("PlayerHide", &GameManager::PlayerHide)
        .State("IsReloadingGun", &GameManager::IsReloadingGun)
        .State("IsKillCam", &GameManager::IsKillCam)
        .State("IsAirCraft", &GameManager::IsAirCraft)
        .Field("totalEnemyCount", &GameManager::totalEnemyCount)
        .Field("enemyCount", &GameManager::enemyCount)
        .State("killCount", &GameManager::killCount)
        .State("currMissionKill", &GameManager::currMissionKill)
        .State("waveIndex", &GameManager::waveIndex)
        .State("headShotCount", &GameManager::headShotCount)
        .State("multiKillCount", &GameManager::multiKillCount)
        .Field("granadeVelocity", &GameManager::granadeVelocity)
        .State("prevKillTime", &GameManager::prevKillTime)
        .Required("enemyTargetPos1", &GameManager::enemyTargetPos1)
        .Field("enemyTargetPos2", &GameManager::enemyTargetPos2)
        .Field("enemyTargetPos3", &GameManager::enemyTargetPos3)
        .Required("trajetoryObj", &GameManager::trajetoryObj)
        .Field("thirdViewMG", &GameManager::thirdViewMG)
        .State("killCamBullet", &GameManager::killCamBullet)
        .Required("wave1EnemyArray", &GameManager::wave1EnemyArray)
        .Field("wave2EnemyArray", &GameManager::wave2EnemyArray)
        .Field("wave3EnemyArray", &GameManager::wave3EnemyArray)
        .Field("wave1DroneArray", &GameManager::wave1DroneArray)
        .Field("wave2DroneArray", &GameManager::wave2DroneArray)
        .Field("wave3DroneArray", &GameManager::wave3DroneArray)
        .Field("wave1DroneObject", &GameManager::wave1DroneObject)
        .Field("wave2DroneObject", &GameManager::wave2DroneObject)
        .Field("wave3DroneObject", &GameManager::wave3DroneObject)
        .Field("sceneMachineGuns", &GameManager::sceneMachineGuns)
        .Required("playerMovement", &GameManager::playerMovement)
        .Required("enemyBulletsParent", &GameManager::enemyBulletsParent)
        .Field("droneBulletsParent", &GameManager::droneBulletsParent)
        .Required("playerBulletsParent", &GameManager::playerBulletsParent)
        .Field("airCraftOBJ", &GameManager::airCraftOBJ)
        .Required("enemyBulletPref", &GameManager::enemyBulletPref)
        .Required("playerBulletPref", &GameManager::playerBulletPref)
        .Field("droneBulletPref", &GameManager::droneBulletPref)
        .Field("playerBulletPoolSize", &GameManager::playerBulletPoolSize)
        .Field("enemyBulletPoolSize", &GameManager::enemyBulletPoolSize)
        .Field("droneBulletPoolSize", &GameManager::droneBulletPoolSize)
        .Required("specialBulletPref", &GameManager::specialBulletPref)
        .Field("deathCamera", &GameManager::deathCamera)
        .Required("followCamera", &GameManager::followCamera)
        .Field("waveTwo", &GameManager::waveTwo)
        .Field("waveThree", &GameManager::waveThree)
        .Required("reloadingOBJ", &GameManager::reloadingOBJ)
        .Required("killCamOBJ", &GameManager::killCamOBJ)
        .Field("airCraftPref", &GameManager::airCraftPref)
        .Field("sackVFX1", &GameManager::sackVFX1)
        .Field("sackVFX3", &GameManager::sackVFX3)
        .Field("gunMG", &GameManager::gunMG)
        .Required("enemyCounterText", &GameManager::enemyCounterText)
        .Required("bulletCounterText", &GameManager::bulletCounterText)
        .Required("bulletCounterAnim", &GameManager::bulletCounterAnim)
        .Required("fireButtonAnim", &GameManager::fireButtonAnim)
        .Required("playerHealthSlider", &GameManager::playerHealthSlider)
        .State("lastEnemyRef", &GameManager::lastEnemyRef)
        .State("killCam", &GameManager::killCam)
        .Method("Init", &GameManager::Init)
        .Method("ButtonClick", &GameManager::ButtonClick)
        .Method("GranadeButtonClick", &GameManager::GranadeButtonClick)
        .Method("OnRPGButton", &GameManager::OnRPGButton)
        .Method("ActivatePlayerAirCraft", &GameManager::ActivatePlayerAirCraft)
        .Method("WaveOver", &GameManager::WaveOver)
        .Method("WaitForNextWave", &GameManager::WaitForNextWave)
        .Method("NextMissionStart", &GameManager::NextMissionStart)
        .Method("DroneActivation", &GameManager::DroneActivation)
        .Method("AirCraftActivation", &GameManager::AirCraftActivation)
        .Method("DeactivateKillCam", &GameManager::DeactivateKillCam)
        .Method("BulletCounter", &GameManager::BulletCounter)
        .Method("Reloading", &GameManager::StartReloading)
        .Method("EnemyCounter", &GameManager::EnemyCounter)
        .Method("ResetMaterial", &GameManager::ResetMaterial)
        .Method("DroneEngineSound", &GameManager::DroneEngineSound)
        .Method("PlaySackParticle", &GameManager::PlaySackParticle)
        .Method("ResetEnemyArray", &GameManager::ResetEnemyArray)
        .Method("AmmoEffect", &GameManager::AmmoEffect);
}

namespace {

GamePlayPanel* Panel() { return GamePlayPanel::instance; }
CameraController* Cam() { return CameraController::instance; }

// Switches the colliders on the listed objects themselves and leaves the objects active, so a
// drone can be visible without being hit. Empty references are skipped.
void SetColliders(const std::vector<Ref<SceneObject>>& objects, bool on) {
    for (auto& ref : objects)
        if (SceneObject* o = ref.Get())
            for (Collider* c : o->GetComponents<Collider>()) c->SetEnabled(on);
}

void SetAll(const std::vector<Ref<SceneObject>>& objects, bool on) {
    for (auto& ref : objects) battle::SetActive(ref, on);
}

// The assigned field wins over the scene's player. Both can be empty, so the result needs a null
// test.
PlayerMovement* PlayerOf(const Ref<PlayerMovement>& field) {
    return field ? field.Get() : PlayerMovement::instance;
}

}  // namespace

void GameManager::OnCreate() { instance = this; }

void GameManager::OnDestroy() {
    // A manager destroyed after a newer one has registered must not wipe the newer one's pointer.
    if (instance == this) instance = nullptr;
}

// Keys for development mode, ignored while the game is paused: D kills the player and N ends the
// current wave.
void GameManager::OnFrame() {
    Input* input = world().GetSystem<Input>();
    if (!input || !Platform::DevMode() || world().clock.paused) return;
    if (input->GetKeyDown("D"))
        if (CameraController* cam = Cam()) cam->PlayerDeath();
    if (input->GetKeyDown("N")) {
        // The camera is told first, and then the manager's own WaveOver advances the wave; a wave
        // change already running makes the latter return at once.
        if (CameraController* cam = Cam()) cam->WaveOver();
        WaveOver();
    }
}

// Prepares the level before the start button is pressed. The panel and camera come first, then the
// pools and physics, so that the costly work falls behind the loading screen.
void GameManager::Init() {
    if (GamePlayPanel* panel = Panel()) panel->Init();
    if (CameraController* cam = Cam()) cam->Init();
    // Started before the pools are filled, which is fine because the routine waits a full second
    // before it asks for a bullet.
    StartRoutine(FirstLaunch());
    FillBulletPools();
    // The later waves' soldiers join the physics with what is made for them now, not mid-battle.
    if (auto* physics = world().GetSystem<PhysicsWorld>())
        for (const Ref<SceneObject>* wave : {&waveTwo, &waveThree})
            if (SceneObject* o = wave->Get()) physics->Prepare(*o);

    curLevelCoinCount = 0;
    PlayerHide = true;
    // Drones of later waves cannot be hit yet; WaveOver enables each group's colliders when its
    // wave is next.
    SetColliders(wave2DroneObject, false);
    SetColliders(wave3DroneObject, false);

    if (battle::EquippedGun() == 5) {
        SetAll(sceneMachineGuns, true);
        // With the machine gun every emplacement in the scene is shown except the first. The
        // player mans that one, and the camera's own gun stands in for it.
        thirdViewMG = battle::At(sceneMachineGuns, 0);
        battle::SetActive(thirdViewMG, false);
    } else {
        SetAll(sceneMachineGuns, false);
    }

    battle::SetActive(reloadingOBJ, false);
    EnemyCounter();
}

// Lifts the loading screen, after a warm-up if one is still due. Loader::FirstLaunch being true
// means the warm-up is already done, and then a single frame is enough.
Routine GameManager::FirstLaunch() {
    Loader* loader = Loader::instance;
    if (loader && loader->FirstLaunch) {
        co_await EndOfFrame();
        if (Loader::instance) Loader::instance->EnableLoaderCanvas(false);
        co_return;
    }
    // The first launch of the app fires one bullet and shows the kill camera behind the loading
    // screen, so their first use in battle does not stall.
    co_await Wait(1.0f);
    // Loader::instance is looked up again after each wait, since the loader may have gone in the
    // meantime.
    if (Loader::instance) Loader::instance->FirstLaunch = true;
    if (SceneObject* bullet = GetPlayerBullet()) bullet->SetActive(true);
    if (CameraController* cam = Cam()) cam->LaunchGame(true);
    battle::SetActive(killCamOBJ, true);
    co_await Wait(0.5f);
    battle::SetActive(killCamOBJ, false);
    if (CameraController* cam = Cam()) cam->LaunchGame(false);
    co_await EndOfFrame();
    if (Loader::instance) Loader::instance->EnableLoaderCanvas(false);
}

// Dispatches on the name of the pressed object, so renaming one of these buttons in the scene
// breaks its action. Other names are ignored.
void GameManager::ButtonClick(SceneObject* button) {
    if (!button) return;
    if (button->name == "Grenade_Btn") {
        GranadeButtonClick();
    } else if (button->name == "Start_Btn") {
        if (GamePlayPanel* panel = Panel()) {
            panel->EnemyOffScreen(true);
            panel->GamePlayStartObject();
            panel->LeveOneExclude(true);
        }
        battle::Vibrate(50);
        if (Animator* a = fireButtonAnim.Get()) a->SetEnabled(true);
        // Opens the battle: until this is set, the grenade and rocket buttons do nothing.
        isGameIn = true;
    }
}

// Spends a grenade and readies it; the throw itself is made by CameraController. Refused before
// the start, during a wave change and while a rocket is in use.
void GameManager::GranadeButtonClick() {
    PlayerMovement* player = PlayerOf(playerMovement);
    if (!isGameIn || isTransition || (player && player->IsTransition) || isRPG) return;
    Loader* loader = Loader::instance;
    if (loader && loader->granadeCount > 0 && !isGranade) {
        battle::Vibrate(50);
        isGranade = true;
        ReadyToSpecialWeapon = true;
        // The grenade is paid for at the press and the new count is stored at once, so leaving
        // before the throw does not give it back.
        loader->granadeCount -= 1;
        if (Platform::Exists()) Platform::Get().Store().SetInt(Keys::kGrenadeCount, loader->granadeCount);
        GamePlayPanel* panel = Panel();
        if (panel) panel->GranadeCounter(loader->granadeCount);
        if (player) player->ActivateGranade();
        if (panel) {
            panel->TapFireButton(false);
            if (loader->currLevel == 5) panel->DisableGranadeTutorial();
        }
    }
    Analytics::SendPaired("GrenadeFire");
}

// Rocket counterpart of GranadeButtonClick. The two modes must exclude each other, because
// CameraController tests isGranade first and AfterGranade ends just one mode per call.
void GameManager::OnRPGButton() {
    PlayerMovement* player = PlayerOf(playerMovement);
    if (!isGameIn || isTransition || (player && player->IsTransition) || isGranade) return;
    Loader* loader = Loader::instance;
    if (!loader || loader->rpgCount <= 0 || isRPG) return;
    isRPG = true;
    ReadyToSpecialWeapon = true;
    loader->rpgCount -= 1;
    if (Platform::Exists()) Platform::Get().Store().SetInt(Keys::kRPGCount, loader->rpgCount);
    if (GamePlayPanel* panel = Panel()) panel->RPGCounter(loader->rpgCount);
    if (player) player->ActivateRPG();
}

// Calls in the aircraft. Its count lives on the player and, unlike grenades and rockets, is not
// written to the store here.
void GameManager::ActivatePlayerAirCraft() {
    PlayerMovement* player = PlayerOf(playerMovement);
    if (!player || player->airCraftCount <= 0) return;
    isPlayerAirCraft = true;
    ReadyToSpecialWeapon = true;
    player->airCraftCount -= 1;
    if (GamePlayPanel* panel = Panel()) panel->AirCraftCounter(player->airCraftCount);
    if (!airCraftPref.Empty()) Instantiate(airCraftPref, transform().Position(), Quat(1, 0, 0, 0));
}

// Ends the current wave. Level 1 is won after one wave, levels 2 to 6 after two and later levels
// after three: at level 7 waveIndex goes 0 to 1 and 1 to 2 with a wave scheduled each time, and 2
// to 3 is the win.
void GameManager::WaveOver() {
    // The flag stays set until CameraController::CompleteTransition, so several reports of the
    // same ending advance waveIndex once. After a win nothing here clears it.
    if (isTransition) return;
    const bool machineGun = battle::EquippedGun() == 5;
    if (machineGun)
        if (CameraController* cam = Cam()) cam->MGWaveOver();

    isTransition = true;
    if (GamePlayPanel* panel = Panel()) panel->EnemyOffScreen(false);
    playerStartShoot = false;
    // All drone groups are made unhittable first; the branch for the next wave then enables its
    // own group.
    SetColliders(wave1DroneObject, false);
    SetColliders(wave2DroneObject, false);
    SetColliders(wave3DroneObject, false);

    auto win = [this] {
        if (GamePlayPanel* panel = Panel()) panel->OnGameOver(true, "win");
        playerStartShoot = false;
    };
    const int level = battle::CurrentLevel();
    int k = 0;
    if (waveIndex == 0) {
        waveIndex = 1;
        // The index is raised before the win is declared, so it counts finished waves at that
        // moment.
        if (level == 1) return win();
        Schedule("WaitForNextWave", 1.0f, [this] { WaitForNextWave(); });
        SetColliders(wave2DroneObject, true);
        k = 1;
    } else {
        const int old = waveIndex;
        waveIndex += 1;
        // An old index other than 1 means the third wave has just ended; an old index of 1 is the
        // second wave, which is the last one up to level 6.
        if (old != 1 || level <= 6) return win();
        Schedule("WaitForNextWave", 1.0f, [this] { WaitForNextWave(); });
        SetColliders(wave3DroneObject, true);
        k = 2;
    }
    if (machineGun) {
        // k equals the new waveIndex here, as the wins have already returned. The gun stays hidden
        // until CurrentWaveCompleted shows it a second later.
        thirdViewMG = battle::At(sceneMachineGuns, k);
        battle::SetActive(thirdViewMG, false);
    }
}

// Runs one second after WaveOver, when waveIndex already names the coming wave. The camera and
// player start moving first, then the wave's soldiers are switched on.
void GameManager::WaitForNextWave() {
    // Left set, this would make a later AfterGranade report the old wave again through NextWave.
    isWaveOver = false;
    isTransition = true;
    if (CameraController* cam = Cam()) cam->CurrentWaveCompleted();
    if (waveIndex == 2)
        battle::SetActive(waveThree, true);
    else if (waveIndex == 1)
        battle::SetActive(waveTwo, true);
}

// Returns the controls to the player after the death or follow camera. The mission's kill count
// restarts, while killCount and waveIndex carry on.
void GameManager::NextMissionStart() {
    currMissionKill = 0;
    battle::SetActive(deathCamera, false);
    battle::SetActive(followCamera, false);
    if (GamePlayPanel* panel = Panel()) {
        panel->EnemyOffScreen(true);
        panel->TapFireButton(true);
        panel->GamePlayButton(true);
    }
}

// Each index above 1 maps to the third list, so the call is still valid after the last wave, when
// waveIndex is 3.
const std::vector<Ref<SceneObject>>& GameManager::CurrentDroneArray() const {
    if (waveIndex == 0) return wave1DroneArray;
    if (waveIndex == 1) return wave2DroneArray;
    return wave3DroneArray;
}

void GameManager::DroneActivation() { SetAll(CurrentDroneArray(), true); }

// Switches all drones off for a frame and brings back those of the current wave, which restarts
// them. waveIndex is read after the wait, so a change during that frame counts.
Routine GameManager::DroneRefresh() {
    SetAll(wave1DroneArray, false);
    SetAll(wave2DroneArray, false);
    SetAll(wave3DroneArray, false);
    co_await EndOfFrame();
    SetAll(CurrentDroneArray(), true);
}

void GameManager::AirCraftActivation() {
    // Switched on, the jet starts its route by itself.
    if (IsAirCraft && airCraftOBJ) airCraftOBJ->SetActive(true);
}

// Stages the final shot at the given enemy in slow motion: the main camera goes off, the last
// player bullet starts from the dummy weapon's tip, and the kill camera rides on it. The damage
// waits for DeactivateKillCam.
void GameManager::ActivateKillCam(SceneObject* enemy) {
    // Together with IsKillCam this keeps a reload that is still running from showing its sign or
    // giving the fire button back.
    isGameIn = false;
    IsKillCam = true;
    if (Camera* main = Camera::Main(world())) main->SetEnabled(false);
    GamePlayPanel* panel = Panel();
    if (panel) {
        panel->GamePlayButton(false);
        panel->CoinParent();
    }
    // Removes the highlight from the wave's enemies, so it does not show in the close view.
    ResetMaterial();
    battle::SetActive(reloadingOBJ, false);
    CameraController* cam = Cam();
    // This is the last bullet GetPlayerBullet handed out. It may be empty, so each use below is
    // tested.
    SceneObject* bullet = killCamBullet.Get();
    if (bullet && cam && cam->dummyWeaponTip) bullet->transform.SetPosition(cam->dummyWeaponTip->transform.Position());
    if (cam) cam->SetWeaponForKillCam();
    killCam = killCamOBJ;
    if (SceneObject* kc = killCam.Get()) {
        // Parenting comes before InitKillBullet, so the camera is already attached when the bullet
        // sets off.
        kc->SetParent(bullet);
        kc->SetActive(true);
    }
    if (bullet)
        if (Bullet* b = bullet->GetComponent<Bullet>()) b->InitKillBullet();
    if (SceneObject* kc = killCam.Get())
        if (KillCamera* camera = kc->GetComponent<KillCamera>()) camera->Init();
    if (panel) panel->CrosshairActivation(false);
    lastEnemyRef = enemy;
    if (enemy)
        if (EnemyControll* soldier = enemy->GetComponent<EnemyControll>()) soldier->KillCam();
    // At 0.4 one second of game time takes 2.5 real seconds. DeactivateKillCam has to set it back
    // to 1.
    world().clock.timeScale = 0.4f;
    if (AudioManager* audio = AudioManager::instance()) audio->PlayKillCamGunFireSound2D();
}

// Ends the kill camera: the enemy remembered in lastEnemyRef now takes the damage, time runs at
// full speed and the level is won directly, without passing through WaveOver.
void GameManager::DeactivateKillCam() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayDeathGunSound2D();
    if (SceneObject* enemy = lastEnemyRef.Get())
        if (Health* health = enemy->GetComponent<Health>()) health->EnemySoldierHealthDamage();
    if (SceneObject* kc = killCam.Get())
        if (KillCamera* camera = kc->GetComponent<KillCamera>()) camera->ChangeTarget(lastEnemyRef);
    world().clock.timeScale = 1.0f;
    // Detached from the bullet, so the camera does not depend on what happens to the bullet
    // afterwards.
    if (SceneObject* kc = killCam.Get()) kc->SetParent(nullptr);
    waveIndex += 1;
    if (GamePlayPanel* panel = Panel()) panel->OnGameOver(true, "win");
    playerStartShoot = false;
}

// Finds a free bullet among the parent's children or makes a new one. A reused bullet is returned
// still switched off; the caller has to switch it on, or the next call can return the same one.
SceneObject* GameManager::TakeBullet(SceneObject* parent, const TemplateRef& tmpl, bool special) {
    // A switched-off bullet of the same template is reused; a scene-placed one (no template)
    // stands in for the ordinary bullet only.
    if (parent)
        for (SceneObject* child : parent->Children()) {
            // A destroyed child can still be in the list, and an active one is in flight.
            if (child->IsDestroyed() || child->ActiveSelf()) continue;
            const Bullet* b = child->GetComponent<Bullet>();
            const bool placed = !b || b->PoolKey().empty();
            // For a scene-placed bullet the answer depends on special alone. One from a template
            // must match the requested path, so ordinary and special bullets share a parent
            // without being mixed up.
            if (placed ? !special : b->PoolKey() == tmpl.path) return child;
        }
    // The pool grows when all its bullets are in use; the configured size is a starting amount,
    // not a limit.
    return MakePooledBullet(parent, tmpl);
}

// Makes one bullet and marks it with its template's path, the key TakeBullet compares later.
// Returns null when the template is empty or cannot be instantiated.
SceneObject* GameManager::MakePooledBullet(SceneObject* parent, const TemplateRef& tmpl) {
    if (tmpl.Empty()) return nullptr;
    SceneObject* made = Instantiate(tmpl, parent);
    if (!made) return nullptr;
    if (Bullet* b = made->GetComponent<Bullet>()) b->ReturnsToPool(tmpl.path);
    // Its physics is made now, so that a shot switching it on allocates none.
    if (auto* physics = made->world().GetSystem<PhysicsWorld>()) physics->Prepare(*made);
    return made;
}

// Fills each pool up to its size. Children already there count: with a size of 30 and 4 bullets
// placed in the scene, 26 are made. Special bullets are not made ahead; TakeBullet creates them on
// demand.
void GameManager::FillBulletPools() {
    auto fill = [](SceneObject* parent, const TemplateRef& tmpl, int size) {
        if (!parent) return;
        // The first failure ends the filling, since the same template would fail again.
        for (auto n = static_cast<int>(parent->Children().size()); n < size; ++n)
            if (!MakePooledBullet(parent, tmpl)) return;
    };
    fill(playerBulletsParent.Get(), playerBulletPref, playerBulletPoolSize);
    fill(enemyBulletsParent.Get(), enemyBulletPref, enemyBulletPoolSize);
    fill(droneBulletsParent.Get(), droneBulletPref, droneBulletPoolSize);
}

SceneObject* GameManager::GetEnemyBullet() { return TakeBullet(enemyBulletsParent.Get(), enemyBulletPref, false); }

SceneObject* GameManager::GetDroneBullet() { return TakeBullet(droneBulletsParent.Get(), droneBulletPref, false); }

// While the panel's isAmmo is set, shots use the special template. Each bullet handed out also
// becomes killCamBullet, so the kill camera follows the latest shot.
SceneObject* GameManager::GetPlayerBullet() {
    GamePlayPanel* panel = Panel();
    const bool special = panel && panel->isAmmo;
    SceneObject* bullet = special ? TakeBullet(playerBulletsParent.Get(), specialBulletPref, true)
                                  : TakeBullet(playerBulletsParent.Get(), playerBulletPref, false);
    killCamBullet = bullet;
    return bullet;
}

// Shows the rounds left and starts the reload when they run out, so the code that spends a round
// need not start one itself. A negative count is shown as 0.
void GameManager::BulletCounter(int bullet) {
    if (bullet <= 0) StartReloading();
    if (Animator* a = bulletCounterAnim.Get()) a->SetTrigger("Anim");
    if (Text* text = bulletCounterText.Get()) text->text = std::to_string(std::max(bullet, 0));
}

void GameManager::StartReloading() { StartRoutine(Reloading()); }

// The reload in three steps: at 0 s the player is sent to cover and the fire button disabled, at
// 0.5 s the player's own reloading begins, and at 2 s the magazine is full and control returns.
Routine GameManager::Reloading() {
    PlayerMovement* player = PlayerOf(playerMovement);
    if (!IsKillCam) battle::SetActive(reloadingOBJ, true);
    if (player) player->ReloadingGun = true;
    if (CameraController* cam = Cam()) cam->PlayerReload();
    if (GamePlayPanel* panel = Panel()) panel->EnableFireButton(false);
    PlayerHide = true;
    IsReloadingGun = true;
    // Half a second outlasts the 0.4 s return to cover that PlayerReload starts.
    co_await Wait(0.5f);

    // Looked up again after each wait, because the player may have been destroyed while the
    // routine slept.
    player = PlayerOf(playerMovement);
    if (player) player->Reloading();
    co_await Wait(1.5f);

    player = PlayerOf(playerMovement);
    const int magazine = Loader::instance ? Loader::instance->currGunMagazineCount : 0;
    if (player) player->totalBullet = magazine;
    IsReloadingGun = false;
    // Only a running battle gets its fire control back: not over the kill camera, nor over the
    // results after a death or a win during the reload.
    if (!IsKillCam && isGameIn)
        if (GamePlayPanel* panel = Panel()) panel->EnableFireButton(true);
    if (player) player->ReloadingGun = false;
    battle::SetActive(reloadingOBJ, false);
    // Must follow the refill of totalBullet: a count of 0 passed here would start another reload.
    BulletCounter(player ? player->totalBullet : magazine);

    Input* input = world().GetSystem<Input>();
    const bool held = input && input->GetMouseButton(0);
    const bool machineGun = battle::EquippedGun() == 5;
    CameraController* cam = Cam();
    // During a wave change CameraController is already moving the view, so the reload must not
    // send it back to the fire position.
    if (!cam || isTransition) co_return;
    // A finger still on the screen goes straight back to firing. The machine gun returns to idle
    // whether the screen is held or not, and other guns stay in cover without a hold.
    if (held && !machineGun)
        cam->ReloadToFire();
    else if (machineGun)
        cam->PlayerToIdle();
}

// Writes kills and total, such as 3/12. The text is not refreshed by itself, so this has to be
// called after either number changes.
void GameManager::EnemyCounter() {
    if (Text* text = enemyCounterText.Get()) text->text = std::to_string(killCount) + "/" + std::to_string(totalEnemyCount);
}

// Clears the highlight on the current wave's enemies; those of other waves are left alone.
void GameManager::ResetMaterial() {
    const auto& enemies = waveIndex == 0 ? wave1EnemyArray : waveIndex == 1 ? wave2EnemyArray : wave3EnemyArray;
    for (auto& ref : enemies)
        if (SceneObject* enemy = ref.Get())
            if (MaterialHighlighter* h = enemy->GetComponentInChildren<MaterialHighlighter>(true)) h->DisableHilight();
}

void GameManager::DroneEngineSound(bool stat) {
    // The drones' engine sound belongs to their own behaviour; drones without one ignore it.
    MethodArg arg{stat, nullptr};
    // Covers the drones of all three waves, so the sound state is also set on those not in play
    // yet.
    for (const auto* list : {&wave1DroneArray, &wave2DroneArray, &wave3DroneArray})
        for (auto& ref : *list)
            if (SceneObject* drone = ref.Get()) SendMessage(*drone, "EngineSound", arg);
}

// The first wave has its own effect; the later ones share sackVFX3. Either may be unassigned, and
// then nothing plays.
void GameManager::PlaySackParticle() {
    ParticleSystem* effect = waveIndex == 0 ? sackVFX1.Get() : sackVFX3.Get();
    if (effect) effect->Restart();
}

// Reverses enemyCount in place and leaves the wave enemy arrays untouched; a second call restores
// the first order.
void GameManager::ResetEnemyArray() { std::reverse(enemyCount.begin(), enemyCount.end()); }

void GameManager::AmmoEffect() {
    if (Gun* gun = gunMG.Get()) gun->AmmoEffect();
}

}  // namespace parapet
