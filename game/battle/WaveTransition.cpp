/*
 * Moves its own object through a list of waypoints once Init has set isTemp; until then a frame
 * returns at once. A frame either steps toward the current waypoint or advances the index. Passing
 * the last one rewinds the index, takes over the final rotation and clears isTemp, so a later Init
 * walks the route again.
 */
#include "game/battle/WaveTransition.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "game/battle/BattleHelpers.h"

namespace parapet {

PARAPET_COMPONENT(WaveTransition, t) {
    t.Field("wave2Waypoint", &WaveTransition::wave2Waypoint)
        .Field("wave2PlayerPos", &WaveTransition::wave2PlayerPos)
        .Field("cam", &WaveTransition::cam)
        .Field("runSpeed", &WaveTransition::runSpeed)
        .Field("positionIndex", &WaveTransition::positionIndex)
        .Field("isTemp", &WaveTransition::isTemp)
        .Method("Init", &WaveTransition::Init);
}

void WaveTransition::Init() {
    isTemp = true;
    if (cam) cam->SetActive(true);
}

void WaveTransition::OnFrame() {
    if (!isTemp || wave2Waypoint.empty()) return;
    if (positionIndex < 0 || positionIndex >= static_cast<int>(wave2Waypoint.size())) positionIndex = 0;
    const float dt = world().clock.deltaTime;
    SceneObject* waypoint = wave2Waypoint[static_cast<size_t>(positionIndex)].Get();
    Transform& self = transform();
    if (waypoint && glm::distance(self.Position(), waypoint->transform.Position()) > 0.5f) {
        // Indices 1 to 5 get 6, the rest 3. The step below doubles it, giving 12 or 6 units per
        // second.
        runSpeed = positionIndex >= 1 && positionIndex <= 5 ? 6.0f : 3.0f;
        const Vec3 target = waypoint->transform.Position();
        self.SetPosition(MoveTowards(self.Position(), target, 2.0f * runSpeed * dt));
        battle::TurnYawToward(self, target, 100.0f * dt);
        return;
    }
    // Reached within 0.5 units of the waypoint, or when it resolves to null, so a missing point is
    // skipped.
    positionIndex += 1;
    if (positionIndex < static_cast<int>(wave2Waypoint.size())) return;
    positionIndex = 0;
    if (wave2PlayerPos) self.SetRotation(wave2PlayerPos->transform.Rotation());
    isTemp = false;
}

}  // namespace parapet
