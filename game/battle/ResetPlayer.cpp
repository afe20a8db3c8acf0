/*
 * Gives scene events three parameterless calls, bound by registered name, that each forward to one
 * method of the player's movement or the game manager. The two references are the component's
 * whole state, and a call whose reference resolves to null does nothing.
 */
#include "game/battle/ResetPlayer.h"

#include "engine/io/Registry.h"
#include "game/battle/GameManager.h"
#include "game/battle/PlayerMovement.h"

namespace parapet {

PARAPET_COMPONENT(ResetPlayer, t) {
    t.Required("playerMovement", &ResetPlayer::playerMovement)
        .Required("gameManager", &ResetPlayer::gameManager)
        .Method("ResetPlayerPosition", &ResetPlayer::ResetPlayerPosition)
        .Method("ResetPlayerWaveWayPoint", &ResetPlayer::ResetPlayerWaveWayPoint)
        .Method("ResetWaveEnemyCount", &ResetPlayer::ResetWaveEnemyCount);
}

void ResetPlayer::ResetPlayerPosition() {
    if (PlayerMovement* player = playerMovement.Get()) player->ResetPlayerPos();
}

void ResetPlayer::ResetPlayerWaveWayPoint() {
    if (PlayerMovement* player = playerMovement.Get()) player->ResetPlayerWavePoints();
}

void ResetPlayer::ResetWaveEnemyCount() {
    if (GameManager* gm = gameManager.Get()) gm->ResetEnemyArray();
}

}  // namespace parapet
