#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/battle/GameManager.h"

namespace parapet {

/// The `a`-th spot the enemies of the current wave fire at (waves 1 to 3), or null past the
/// third wave or the list's end.
inline SceneObject* WaveTargetSpot(const GameManager& gm, int a) {
    const std::vector<Ref<SceneObject>>* spots = nullptr;
    if (gm.waveIndex == 0) spots = &gm.enemyTargetPos1;
    else if (gm.waveIndex == 1) spots = &gm.enemyTargetPos2;
    else if (gm.waveIndex == 2) spots = &gm.enemyTargetPos3;
    if (!spots || a < 0 || a >= static_cast<int>(spots->size())) return nullptr;
    return (*spots)[a].Get();
}

}  // namespace parapet
