/*
 * Flies a jet in one straight run over a wave's enemies and lets its missiles go on the way. The
 * first frame picks the enemy list and places the jet; each later frame turns it, moves it and
 * checks the distance left. IsMove gates that work, and IsFight makes the release happen once.
 * Reaching the end point, or finding nobody to fly over, clears the game manager's strike flags.
 */
#include "game/support/PlayerAirCraft.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "game/battle/GameManager.h"
#include "game/enemies/EnemyControll.h"
#include "game/support/PlayerFighterMissile.h"

namespace parapet {

PARAPET_COMPONENT(PlayerAirCraft, t) {
    t.Required("m_FighterMissiles", &PlayerAirCraft::m_FighterMissiles)
        .Field("rotationSpeed", &PlayerAirCraft::rotationSpeed)
        .Field("runSpeed", &PlayerAirCraft::runSpeed)
        .State("targetPos", &PlayerAirCraft::targetPos)
        .State("step", &PlayerAirCraft::step)
        .State("IsMove", &PlayerAirCraft::IsMove)
        .State("IsFight", &PlayerAirCraft::IsFight)
        .State("enemy", &PlayerAirCraft::enemy);
}

void PlayerAirCraft::OnFirstFrame() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The list is copied, so a later change to the manager's array does not alter whom the
    // missiles are aimed at.
    enemy = gm->waveIndex == 0 ? gm->wave1EnemyArray : gm->wave2EnemyArray;
    for (const Ref<SceneObject>& e : enemy) {
        SceneObject* o = e.Get();
        if (!o || !o->GetComponent<EnemyControll>()) continue;
        // Each match overwrites the one before, so the last one sets the run: an enemy at (10, 0,
        // 30) gives a start of (-50, 8, 30) and an end of (70, 8, 30).
        transform().SetPosition(o->transform.Position() + kRunStart);
        targetPos = o->transform.Position() + kRunEnd;
        IsMove = true;
    }
    // With nothing to fly over the jet stays put, but the strike is over all the same.
    if (!IsMove) EndStrike();
}

void PlayerAirCraft::OnFrame() {
    if (!IsMove) return;
    const Vec3 here = transform().Position();
    const Vec3 to = targetPos - here;
    const float d = glm::length(to);
    // Dividing by a zero distance would give no valid direction to turn to.
    if (d > 1e-5f)
        transform().SetRotation(Slerp(transform().Rotation(), LookRotation(to / d), rotationSpeed * world().clock.deltaTime));
    if (d <= kArrival) {
        IsMove = false;
        EndStrike();
        world().Destroy(&gameObject());
        return;
    }
    step = runSpeed * world().clock.deltaTime;
    transform().SetPosition(MoveTowards(here, targetPos, step));
    // The run is 120 units long, so this holds once more than 40 are flown, about 8 s in at 5
    // units per second.
    if (d < kReleaseDistance && !IsFight) {
        IsFight = true;
        ReleaseMissiles();
    }
}

// The index counts soldiers, not list entries: an entry without EnemyControll uses up no missile,
// while an empty missile slot still uses up its soldier.
void PlayerAirCraft::ReleaseMissiles() {
    int i = 0;
    for (const Ref<SceneObject>& e : enemy) {
        if (i >= kMissiles || i >= static_cast<int>(m_FighterMissiles.size())) break;
        SceneObject* o = e.Get();
        EnemyControll* soldier = o ? o->GetComponent<EnemyControll>() : nullptr;
        if (!soldier) continue;
        if (PlayerFighterMissile* missile = m_FighterMissiles[static_cast<size_t>(i)].Get()) {
            missile->gameObject().SetActive(true);
            missile->Init(soldier->CoverPosition());
        }
        ++i;
    }
}

void PlayerAirCraft::EndStrike() {
    // Left set, the special-weapon flag would keep the player from firing for the rest of the level.
    if (GameManager* gm = GameManager::instance) {
        gm->isPlayerAirCraft = false;
        gm->ReadyToSpecialWeapon = false;
    }
}

}  // namespace parapet
