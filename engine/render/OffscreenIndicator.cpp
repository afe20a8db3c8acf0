/*
 * Works out where the marker of a world point goes on the screen and which way its arrow points.
 * UpdatePlacement projects the object's offset position through a camera and hands the result to
 * PlaceIndicator, which keeps no state. The result is stored for drawing, and hasPlacement_ tells
 * whether it belongs to the current activation.
 */
#include "engine/render/OffscreenIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(OffscreenIndicator, t) {
    t.Field("offset", &OffscreenIndicator::offset)
        .Field("edgePadding", &OffscreenIndicator::edgePadding)
        .Field("size", &OffscreenIndicator::size)
        .Field("color", &OffscreenIndicator::color)
        .Field("showOnScreen", &OffscreenIndicator::showOnScreen);
}

IndicatorPlacement PlaceIndicator(Vec3 screenPoint, Vec2 size, float padding) {
    IndicatorPlacement out;
    Vec2 centre = size * 0.5f;
    Vec2 p{screenPoint.x, screenPoint.y};
    bool inFront = screenPoint.z > 0;
    out.onScreen = inFront && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
    Vec2 d = p - centre;
    // Behind the camera the projection mirrors through the centre; undo that so the arrow points
    // the way the player would turn.
    if (!inFront) d = -d;
    // At the exact centre there is no direction to normalise to, so a point in front counts as up
    // (angle 0) and one behind as down (angle 180).
    if (glm::dot(d, d) < 1e-6f) d = {0, inFront ? -1.0f : 1.0f};
    // Screen y runs down, so it is negated to measure from straight up. A point to the right gives
    // 90; one to the left gives -90, which becomes 270.
    out.angle = glm::degrees(std::atan2(d.x, -d.y));
    if (out.angle < 0) out.angle += 360;
    if (out.onScreen) {
        out.position = p;
        return out;
    }
    // Keeps the inner box at least 1 pixel each way when the padding exceeds half the screen.
    Vec2 half = glm::max(centre - Vec2(padding), Vec2(1));
    // The smaller ratio belongs to the side met first. On an 800 x 600 screen with padding 40 the
    // box half-size is (360, 260); d = (720, 130) gives ratios 0.5 and 2, so the arrow lands at
    // (760, 365).
    float scale = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                           std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
    out.position = centre + d * scale;
    return out;
}

void OffscreenIndicator::UpdatePlacement(const Camera& camera) {
    Vec3 sp = camera.WorldToScreenPoint(transform().Position() + offset);
    placement_ = PlaceIndicator(sp, {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, edgePadding);
    hasPlacement_ = true;
}

void OffscreenIndicator::OnActivate() {
    // Drops the placement of an earlier activation until UpdatePlacement runs again.
    hasPlacement_ = false;
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void OffscreenIndicator::OnDeactivate() {
    hasPlacement_ = false;
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
