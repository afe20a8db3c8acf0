#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class GameManager;
class PlayerMovement;

/// Turns a level's route around (first and third fire positions swapped, run lists and per-wave
/// kill counts reversed). Triggered by scene events only.
class ResetPlayer : public Behaviour {
public:
    Ref<PlayerMovement> playerMovement;
    Ref<GameManager> gameManager;

    void ResetPlayerPosition();
    void ResetPlayerWaveWayPoint();
    void ResetWaveEnemyCount();
};

}  // namespace parapet
