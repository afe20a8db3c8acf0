/*
 * Gives the points, widths and colours along a polyline, and keeps the component joined to the
 * render system while active. Point access is bounds-checked: a bad index reads as the origin and
 * is ignored on writing. Negative end values mean the strip keeps its start value.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(LineRenderer, t) {
    t.Field("positions", &LineRenderer::positions)
        .Field("width", &LineRenderer::width)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("color", &LineRenderer::color)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);
}

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0)), Vec3(0)); }

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < PositionCount()) positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? positions[static_cast<size_t>(index)] : Vec3(0);
}

Vec3 LineRenderer::WorldPoint(int index) const {
    // A bad index gives Vec3(0), which in object space turns into the object's own origin.
    Vec3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

float LineRenderer::WidthAt(float t) const { return endWidth < 0 ? width : width + (endWidth - width) * t; }

// The red channel alone decides whether endColor is set.
Color LineRenderer::ColorAt(float t) const { return endColor.x < 0 ? color : glm::mix(color, endColor, t); }

void LineRenderer::OnActivate() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void LineRenderer::OnDeactivate() {
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
