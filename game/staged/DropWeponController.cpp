/*
 * Takes a crate through its timed stages with delayed calls and tweens, counted either from the
 * Space press in Drop or from the moment CheckForCollect finds no claim points left. Bullets come
 * in through Hit, whose countdown routine lowers claimPoints and then calls CheckForCollect, the
 * only way to a handover. The hit flag keeps a single countdown running at a time. The reward goes
 * out through the GameManager, CameraController, GamePlayPanel and Loader instances; where one of
 * them is absent, its part of the handover is skipped.
 */
#include "game/staged/DropWeponController.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHelpers.h"
#include "game/battle/CameraController.h"
#include "game/battle/GameManager.h"
#include "game/hud/GamePlayPanel.h"
#include "game/staged/EnemySpawner.h"
#include "game/startup/Loader.h"

namespace parapet {

// anim is left out of the list because OnCreate fetches it from the crate itself.
PARAPET_COMPONENT(DropWeponController, t) {
    t.Field("claimPointsTxt", &DropWeponController::claimPointsTxt)
        .Field("claimPoints", &DropWeponController::claimPoints)
        .Field("dropTime", &DropWeponController::dropTime)
        .Field("dropingTime", &DropWeponController::dropingTime)
        // "type" names the component in a document, so the crate's weapon is "weponType" there.
        .Field("weponType", &DropWeponController::type)
        .Field("hitVfxPrefab", &DropWeponController::hitVfxPrefab)
        .State("hitVfx", &DropWeponController::hitVfx)
        .Field("collectVfx", &DropWeponController::collectVfx)
        .Field("paracute", &DropWeponController::paracute)
        .State("obj", &DropWeponController::obj)
        .State("hit", &DropWeponController::hit)
        .Method("Hit", &DropWeponController::Hit);
}

namespace {

constexpr int kMachineGun = 5;
constexpr int kMachineGunDamage = 20;

}  // namespace

void DropWeponController::OnCreate() {
    if (!hitVfxPrefab.Empty()) {
        hitVfx = Ref<SceneObject>(Instantiate(hitVfxPrefab, &gameObject()));
        battle::SetActive(hitVfx, false);
    }
    // The first child stays hidden until half a second before the fall, when Drop switches it on.
    if (!gameObject().Children().empty()) {
        obj = Ref<SceneObject>(gameObject().Children().front());
        battle::SetActive(obj, false);
    }
    anim = Ref<Animator>(gameObject().GetComponent<Animator>());
}

void DropWeponController::OnActivate() { ShowPoints(); }

void DropWeponController::ShowPoints() {
    if (Text* t = claimPointsTxt.Get()) t->text = std::to_string(claimPoints);
}

void DropWeponController::OnFrame() {
    // EnemySpawner reads the same key, so one press starts both the crate and the waves.
    Input* input = world().GetSystem<Input>();
    if (input && input->GetKeyDown("Space")) Drop();
}

void DropWeponController::Drop() {
    // The crate's points show on the screen from the moment it is on its way.
    if (Text* t = claimPointsTxt.Get())
        if (SceneObject* holder = t->gameObject().Parent()) holder->SetActive(true);
    // With the defaults, dropTime 1 and dropingTime 4, obj appears at 0.5 s, the crate moves from
    // 1 s to 5 s, shrinks from 5 s to 6 s and is destroyed at 6 s. A longer step has to be carried
    // into the delays of the steps after it.
    Schedule("ActiveThis", dropTime - 0.5f, [this] { battle::SetActive(obj, true); });
    Tweens::MoveY(gameObject(), 1, dropingTime).SetDelay(dropTime).SetEase(Ease::Linear);
    Tweens::Scale(gameObject(), Vec3(0.1f), 1).SetDelay(dropTime + dropingTime).SetEase(Ease::Linear);
    world().Destroy(&gameObject(), dropTime + dropingTime + 1);
}

void DropWeponController::OnDestroy() {
    // A crate that shrank away on the ground takes its points off the screen with it.
    if (Text* t = claimPointsTxt.Get())
        if (SceneObject* holder = t->gameObject().Parent()) holder->SetActive(false);
}

void DropWeponController::HitAt(Vec3 _hitPos) {
    // A timer left from an earlier hit would hide the effect too soon: with hits at 0 s and 0.8 s
    // it would vanish at 1 s instead of 1.8 s.
    Cancel("HideVfx");
    if (SceneObject* vfx = hitVfx.Get()) {
        vfx->transform.SetPosition(_hitPos);
        vfx->SetActive(true);
        if (ParticleSystem* ps = vfx->GetComponent<ParticleSystem>()) ps->Play();
    }
    Schedule("HideVfx", 1, [this] { battle::SetActive(hitVfx, false); });
}

void DropWeponController::Hit(int damage) {
    if (hit) return;
    // Set before the routine starts, because the routine clears it at its end; with damage 0 there
    // is no wait before that.
    hit = true;
    StartRoutine(DecreaseHealthOverTime(damage));
}

Routine DropWeponController::DecreaseHealthOverTime(int damagePerHit) {
    int n = damagePerHit;
    // Ends at whichever runs out first: 30 points and 20 damage leave 10, and the crate stays; 5
    // points and 20 damage stop after five steps at 0, and the crate is collected.
    while (n > 0 && claimPoints > 0) {
        --claimPoints;
        ShowPoints();
        --n;
        co_await Wait(world().clock.deltaTime / 4);
    }
    hit = false;
    CheckForCollect();
}

void DropWeponController::HandOverRocket() {
    EnemySpawner::StageFlags();
    if (GamePlayPanel* panel = GamePlayPanel::instance) panel->TapRPGButton();
}

void DropWeponController::CheckForCollect() {
    // Every countdown ends here, so a crate with points left has to turn back before anything is
    // switched off.
    if (claimPoints > 0) return;
    if (Text* t = claimPointsTxt.Get())
        if (SceneObject* holder = t->gameObject().Parent()) holder->SetActive(false);
    if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);

    switch (type) {
        case WeponType::RPG:
            Cancel("RPGHandOver");
            // The handover calls back into this object, so its delay has to stay below the 1.45 s
            // after which the crate is destroyed.
            Schedule("RPGHandOver", 1.1f, [this] { HandOverRocket(); });
            break;
        case WeponType::Granade:
            EnemySpawner::StageFlags();
            if (GameManager* gm = GameManager::instance) gm->GranadeButtonClick();
            break;
        case WeponType::MachineGun:
            // Captures nothing and looks the instances up when it runs, a second later. The gun is
            // loaded last, once the camera and the loader both hold the new number.
            Schedule("MachineGunHandOver", 1, [] {
                if (CameraController* cam = CameraController::instance) cam->gunType = kMachineGun;
                if (Loader* loader = Loader::instance) {
                    loader->gunType = kMachineGun;
                    loader->currGunDamage = kMachineGunDamage;
                }
                if (CameraController* cam = CameraController::instance) cam->LoadGun_RunTme(kMachineGun);
            });
            break;
    }
    battle::SetActive(collectVfx, true);
    Log::Debug("Wepon Collected");

    if (Animator* a = anim.Get()) a->SetEnabled(true);
    Schedule("StopAnim", 0.15f, [this] {
        if (Animator* a = anim.Get()) a->SetEnabled(false);
    });
    if (SceneObject* chute = paracute.Get()) world().Destroy(chute, 0.49f);
    // The aim is taken once, so the crate flies to where the camera is now and does not follow it.
    // It ends a little lower: with a y scale of 2 the target drops by 0.8. Without a main camera
    // the crate just sinks by that amount.
    Vec3 to = transform().Position();
    if (Camera* cam = Camera::Main()) to = cam->transform().Position();
    to.y -= transform().LocalScale().y / 2.5f;
    // The flight starts as the parachute goes, at 0.49 s, and ends at 1.39 s, just before the
    // crate is destroyed.
    Tweens::Move(gameObject(), to, 0.9f).SetDelay(0.49f).SetEase(Ease::Linear);
    Tweens::Scale(gameObject(), Vec3(0.05f), 0.9f).SetDelay(0.49f).SetEase(Ease::Linear);
    world().Destroy(&gameObject(), 1.45f);
}

}  // namespace parapet
