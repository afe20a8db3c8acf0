#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class PlayerFighterMissile;
class SceneObject;

/// The air strike's jet: it crosses the battlefield 8 units above the last listed enemy of the
/// run, 120 units along the world x axis, and on coming within 80 units of its end point releases
/// a missile at each listed soldier's cover position, four at most. The strike ends when the run
/// does (or at once when there is nothing to fly over), which gives the player his fire back.
class PlayerAirCraft : public Behaviour {
public:
    std::vector<Ref<PlayerFighterMissile>> m_FighterMissiles;
    float rotationSpeed = 10;
    float runSpeed = 5;  ///< units per second
    Vec3 targetPos{0};
    float step = 0;
    bool IsMove = false;
    bool IsFight = false;
    std::vector<Ref<SceneObject>> enemy;

    static constexpr int kMissiles = 4;
    static constexpr float kReleaseDistance = 80;  ///< units from the end point
    static constexpr float kArrival = 0.1f;        ///< units
    static inline const Vec3 kRunStart{-60, 8, 0};
    static inline const Vec3 kRunEnd{60, 8, 0};

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void ReleaseMissiles();
    void EndStrike();
};

}  // namespace parapet
