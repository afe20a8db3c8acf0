/*
 * Hands the index carried by an animation event to the results panel, and drops it when no panel
 * exists.
 */
#include "game/hud/MultiplierReward.h"

#include "engine/io/Registry.h"
#include "game/hud/GameOver.h"

namespace parapet {

PARAPET_COMPONENT(MultiplierReward, t) { t.Method("SetMultiplier", &MultiplierReward::SetMultiplier); }

void MultiplierReward::SetMultiplier(int _index) {
    if (GameOver* results = GameOver::instance) results->SetMultiplierReward(_index);
}

}  // namespace parapet
