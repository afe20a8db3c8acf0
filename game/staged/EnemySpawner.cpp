/*
 * Drives the staged scene from the keyboard. OnCreate collects the soldiers of six sub-waves and
 * three sets of cover points, and builds a pool of inactive runners. Space starts
 * SpawnEnmyInWaves, which gives the soldiers cover and switches them on, while SpawnFlameThrower
 * runs beside it on its own timing. SpwanENum releases the runner pool instead, in two rushes.
 * Both paths size and fill GameManager's wave1EnemyArray, so starting one discards the slots of
 * the other. The weapon keys work through the shared GameManager, GamePlayPanel, CameraController
 * and PlayerMovement instances.
 */
#include "game/staged/EnemySpawner.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"
#include "game/enemies/EnemyControll.h"
#include "game/enemies/FlameThrower.h"
#include "game/enemies/Health.h"
#include "game/hud/GamePlayPanel.h"
#include "game/staged/EnemyMovement.h"

namespace parapet {

PARAPET_COMPONENT(EnemySpawner, t) {
    t.Field("wave1EnemyContainer", &EnemySpawner::wave1EnemyContainer)
        .Field("wave2EnemyContainer", &EnemySpawner::wave2EnemyContainer)
        .Field("wave3EnemyContainer", &EnemySpawner::wave3EnemyContainer)
        .Field("wave4EnemyContainer", &EnemySpawner::wave4EnemyContainer)
        .Field("wave5EnemyContainer", &EnemySpawner::wave5EnemyContainer)
        .Field("wave6EnemyContainer", &EnemySpawner::wave6EnemyContainer)
        .State("wave1Enemylist", &EnemySpawner::wave1Enemylist)
        .State("wave2Enemylist", &EnemySpawner::wave2Enemylist)
        .State("wave3Enemylist", &EnemySpawner::wave3Enemylist)
        .State("wave4Enemylist", &EnemySpawner::wave4Enemylist)
        .State("wave5Enemylist", &EnemySpawner::wave5Enemylist)
        .State("wave6Enemylist", &EnemySpawner::wave6Enemylist)
        .Field("wave1Enemy_pos_Container", &EnemySpawner::wave1Enemy_pos_Container)
        .Field("wave2Enemy_pos_Container", &EnemySpawner::wave2Enemy_pos_Container)
        .Field("wave3Enemy_pos_Container", &EnemySpawner::wave3Enemy_pos_Container)
        .State("wave1Target_pos_list", &EnemySpawner::wave1Target_pos_list)
        .State("wave2Target_pos_list", &EnemySpawner::wave2Target_pos_list)
        .State("wave3Target_pos_list", &EnemySpawner::wave3Target_pos_list)
        .Field("waveDealy", &EnemySpawner::waveDealy)
        .Field("flameThrowerList", &EnemySpawner::flameThrowerList)
        .Field("f_T_SpawnTiminig", &EnemySpawner::f_T_SpawnTiminig)
        .Field("enemyPrefab", &EnemySpawner::enemyPrefab)
        .Field("postions", &EnemySpawner::postions)
        .Field("targetPositions", &EnemySpawner::targetPositions)
        .Field("solider", &EnemySpawner::solider)
        .Field("noOfenmey", &EnemySpawner::noOfenmey)
        .State("enemys", &EnemySpawner::enemys)
        .Field("hitImpactVFx", &EnemySpawner::hitImpactVFx)
        .Field("helathProgressImage", &EnemySpawner::helathProgressImage)
        .State("playerPos", &EnemySpawner::playerPos);
}

namespace {

// An index from 0 to count - 2: the last entry is never drawn, unless it is the only one.
int AllButLast(World& world, size_t count) {
    // With four entries the result is 0, 1 or 2. An empty list also gives 0, so a caller that
    // indexes with the result has to rule out an empty list first, as FillPool and PlayerImpact
    // do.
    return count <= 1 ? 0 : world.random.Range(0, static_cast<int>(count) - 1);
}

// Every active object under `root`, the root first, in hierarchy order.
void ActiveUnder(SceneObject& root, std::vector<Ref<SceneObject>>& out) {
    // An inactive object hides its whole branch. The root becomes entry 0, so a cover set begins
    // with its container, and since the waves hand points out from the back, the container is the
    // last to be used.
    if (!root.ActiveInHierarchy()) return;
    out.emplace_back(&root);
    for (SceneObject* child : root.Children()) ActiveUnder(*child, out);
}

}  // namespace

// Puts the game back into plain play before a weapon is opened; the G and R keys and the crate's
// grenade and rocket handovers call it first.
void EnemySpawner::StageFlags() {
    if (GameManager* gm = GameManager::instance) {
        gm->isRPG = false;
        gm->isGameIn = true;
        gm->isGranade = false;
        gm->isTransition = false;
    }
    if (PlayerMovement* player = PlayerMovement::instance) player->IsTransition = false;
}

// Takes k from 1 to 6 and returns the member list itself, so OnCreate can fill it through this
// call. Any other k makes at() throw.
std::vector<Ref<EnemyControll>>& EnemySpawner::SubWave(int k) {
    std::array<std::vector<Ref<EnemyControll>>*, 6> lists{&wave1Enemylist, &wave2Enemylist, &wave3Enemylist,
                                                           &wave4Enemylist, &wave5Enemylist, &wave6Enemylist};
    return *lists.at(static_cast<size_t>(k - 1));
}

std::vector<Ref<SceneObject>>& EnemySpawner::CoverSet(int k) {
    std::array<std::vector<Ref<SceneObject>>*, 3> sets{&wave1Target_pos_list, &wave2Target_pos_list,
                                                        &wave3Target_pos_list};
    // Six sub-waves share three sets: 1 and 4 use the first, 2 and 5 the second, 3 and 6 the
    // third.
    return *sets.at(static_cast<size_t>((k - 1) % 3));
}

void EnemySpawner::OnCreate() {
    Instance = this;
    FillPool();
    const std::array<Ref<SceneObject>*, 6> containers{&wave1EnemyContainer, &wave2EnemyContainer, &wave3EnemyContainer,
                                                      &wave4EnemyContainer, &wave5EnemyContainer, &wave6EnemyContainer};
    for (int k = 1; k <= 6; ++k)
        if (SceneObject* c = containers[static_cast<size_t>(k - 1)]->Get())
            for (EnemyControll* soldier : c->GetComponentsInChildren<EnemyControll>(true))
                SubWave(k).emplace_back(soldier);
    const std::array<Ref<SceneObject>*, 3> sets{&wave1Enemy_pos_Container, &wave2Enemy_pos_Container,
                                                &wave3Enemy_pos_Container};
    for (int s = 1; s <= 3; ++s)
        if (SceneObject* c = sets[static_cast<size_t>(s - 1)]->Get()) ActiveUnder(*c, CoverSet(s));
}

void EnemySpawner::OnDestroy() {
    // Another spawner may have taken over Instance by now, and its pointer must survive.
    if (Instance == this) Instance = nullptr;
}

// Appends noOfenmey inactive runners to enemys, each under a randomly drawn spawn point. It never
// empties the list, so a refill has to clear it first.
void EnemySpawner::FillPool() {
    if (enemyPrefab.Empty() || postions.empty()) return;
    for (int n = 0; n < noOfenmey; ++n) {
        SceneObject* spawn = postions[static_cast<size_t>(AllButLast(world(), postions.size()))].Get();
        SceneObject* copy = Instantiate(enemyPrefab, spawn);
        // A failed copy ends the filling, leaving a smaller pool.
        if (!copy) return;
        if (spawn) copy->transform.SetPosition(spawn->transform.Position());
        enemys.emplace_back(copy->GetComponent<EnemyMovement>());
        copy->SetActive(false);
    }
}

void EnemySpawner::OnFrame() {
    Input* input = world().GetSystem<Input>();
    if (!input) return;
    // The chain acts on one of these keys per frame, in this order. F is tested apart from it, so
    // firing can go on while another key is pressed.
    if (input->GetKeyDown("Space"))
        StartRoutine(SpawnEnmyInWaves());
    else if (input->GetKeyDown("G"))
        GranadeImapct();
    else if (input->GetKeyUp("G"))
        ReleaseFire();
    else if (input->GetKeyDown("R"))
        RPGImact();
    else if (input->GetKeyDown("Escape"))
        GameOver();

    if (input->GetKey("F")) {
        CameraController* cam = CameraController::instance;
        if (cam) cam->MouseButtonDown();
        if (GamePlayPanel* panel = GamePlayPanel::instance) panel->TapFireButton(false);
        if (cam) {
            const Transform& eye = cam->camera ? cam->camera->transform() : cam->transform();
            // The aim point lies 30 units straight ahead: an eye at (0, 2, 0) looking along +z
            // gives (0, 2, 30). It is written before ManualShooting so that the shot finds this
            // frame's point.
            cam->hitPos = eye.Position() + eye.Forward() * 30.0f;
            cam->ManualShooting();
        }
    } else if (input->GetKeyUp("F")) {
        ReleaseFire();
    }
}

void EnemySpawner::GranadeImapct() {
    // Remembered before the grenade is opened, because ReleaseFire puts the player back here
    // before the throw.
    if (PlayerMovement* player = PlayerMovement::instance) playerPos = player->transform().Position();
    if (CameraController* cam = CameraController::instance) cam->ShootFinish();
    StageFlags();
    if (GameManager* gm = GameManager::instance) gm->GranadeButtonClick();
}

// Fires the grenade or the rocket that is open and not yet used; otherwise it does nothing, so
// letting go of F after ordinary shooting is harmless. A rocket opened with R therefore leaves
// when F or G is released.
void EnemySpawner::ReleaseFire() {
    CameraController* cam = CameraController::instance;
    if (!cam) return;
    if (cam->isGranade && !cam->Granaded) {
        if (PlayerMovement* player = PlayerMovement::instance) player->transform().SetPosition(playerPos);
        cam->FireGranade();
    } else if (cam->isRPG && !cam->RPGed) {
        cam->FireRPG();
    }
}

void EnemySpawner::RPGImact() {
    StageFlags();
    if (GamePlayPanel* panel = GamePlayPanel::instance) panel->TapRPGButton();
}

void EnemySpawner::GameOver() {
    if (GamePlayPanel* panel = GamePlayPanel::instance) panel->OnGameOver(false, "EnemyDead");
}

void EnemySpawner::PlayerImpact() {
    // The draw runs from 0 to 49 and only 0 to 5 pass, so about 12 calls in 100 show an effect and
    // add 0.03 to the tint's alpha.
    if (world().random.Range(0, 50) > 5) return;
    if (!hitImpactVFx.empty()) battle::SetActive(hitImpactVFx[static_cast<size_t>(AllButLast(world(), hitImpactVFx.size()))], true);
    if (Image* tint = helathProgressImage.Get()) tint->color.w += 0.03f;
}

Routine EnemySpawner::SpawnEnmyInWaves() {
    StartRoutine(SpawnFlameThrower());
    GameManager* gm = GameManager::instance;
    // With five points in the first set there are 15 slots: sub-wave 1 fills 4 down to 0, and the
    // later ones go on from 5 to 14. A soldier beyond that still gets his cover and is switched
    // on, but is not entered in the array.
    const size_t slots = 3 * wave1Target_pos_list.size();
    if (gm) gm->wave1EnemyArray.assign(slots, Ref<SceneObject>());
    // Sub-wave 1 puts the soldier of point c in slot c; the later ones fill the slots after it.
    size_t nextSlot = wave1Target_pos_list.size();
    for (int k = 1; k <= 6; ++k) {
        // A copy: the lists are the spawner's, and a run must not see them change under it.
        const std::vector<Ref<EnemyControll>> soldiers = SubWave(k);
        const std::vector<Ref<SceneObject>> points = CoverSet(k);
        // Points are handed out from the last to the first; once c falls below 0, the remaining
        // soldiers come on without a new cover position.
        int c = static_cast<int>(points.size()) - 1;
        for (const Ref<EnemyControll>& soldier : soldiers) {
            // Spreads the work over time, one list entry a frame. Soldiers may disappear during
            // the wait, so the reference is tested after it.
            co_await EndOfFrame();
            if (!soldier) continue;
            if (c >= 0 && points[static_cast<size_t>(c)]) {
                if (Health* health = soldier->health.Get())
                    if (Slider* bar = health->healthBar.Get()) {
                        // The bar's holder, or the bar itself where it hangs straight off the soldier.
                        SceneObject* holder = bar->gameObject().Parent();
                        if (!holder || holder == &soldier->gameObject()) holder = &bar->gameObject();
                        holder->SetActive(false);
                    }
                // Set before the soldier is switched on, so that he has his cover from his first
                // active moment.
                soldier->coverPos = points[static_cast<size_t>(c)];
                const size_t slot = k == 1 ? static_cast<size_t>(c) : nextSlot++;
                // Fetched again because the instance may have changed while the routine was
                // waiting.
                gm = GameManager::instance;
                if (gm && slot < gm->wave1EnemyArray.size()) gm->wave1EnemyArray[slot] = Ref<SceneObject>(&soldier->gameObject());
                --c;
            }
            soldier->gameObject().SetActive(true);
        }
        // Counted from the last soldier switched on, whether or not the sub-wave has been beaten;
        // nothing follows the sixth, so it needs no wait.
        if (k < 6) co_await Wait(waveDealy);
    }
}

Routine EnemySpawner::SpawnFlameThrower() {
    const std::vector<Ref<FlameThrower>> throwers = flameThrowerList;
    for (size_t i = 0; i < throwers.size(); ++i) {
        // The delays add up: timings of 2 and 3 bring the first thrower at 2 s and the second at 5
        // s. A thrower without a timing follows at once, and one that is gone still uses up its
        // delay.
        co_await Wait(i < f_T_SpawnTiminig.size() ? f_T_SpawnTiminig[i] : 0.0f);
        FlameThrower* thrower = throwers[i].Get();
        if (!thrower) continue;
        thrower->gameObject().SetActive(true);
        battle::AnimBool(thrower->anim, "IsWalk", false);
        battle::AnimBool(thrower->anim, "IsIdle", false);
        battle::AnimBool(thrower->anim, "IsRun", true);
    }
}

// Enters the runner in the array if its slot exists, then sets him going. isActive is what lets
// EnemyMovement::OnFrame move him; the goals, target and index are what RunnerStep reads.
void EnemySpawner::Release(int slot, EnemyMovement& runner) {
    if (GameManager* gm = GameManager::instance)
        if (slot < static_cast<int>(gm->wave1EnemyArray.size()))
            gm->wave1EnemyArray[static_cast<size_t>(slot)] = Ref<SceneObject>(&runner.gameObject());
    runner.gameObject().SetActive(true);
    runner.isActive = true;
    runner.targetPositions = targetPositions;
    battle::AnimBool(runner.anim, "MiniGunRun", true);
    runner.target = solider;
    runner.targetIndex = AllButLast(world(), targetPositions.size());
}

Routine EnemySpawner::ReleasePool() {
    // A copy, because the loop waits between runners and enemys can be cleared or refilled
    // meanwhile.
    const std::vector<Ref<EnemyMovement>> pool = enemys;
    int i = 0;
    for (const Ref<EnemyMovement>& runner : pool) {
        co_await EndOfFrame();
        if (runner) Release(i, *runner.Get());
        // Counts lost runners too, so a runner's slot is his place in the pool.
        ++i;
    }
}

Routine EnemySpawner::SpwanENum() {
    // A negative noOfenmey turned into size_t would ask for an enormous array, hence the floor of
    // 0.
    if (GameManager* gm = GameManager::instance) gm->wave1EnemyArray.assign(static_cast<size_t>(std::max(noOfenmey, 0)), Ref<SceneObject>());
    co_await ReleasePool();
    // Cleared before the refill, or the second rush would release the first runners again. The new
    // pool waits 15 s, and its slots start from 0 again, replacing the first rush in the array.
    enemys.clear();
    FillPool();
    co_await Wait(15);
    co_await ReleasePool();
}

}  // namespace parapet
