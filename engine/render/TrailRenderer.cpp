/*
 * Keeps a timed list of world positions behind a moving object and turns it into the line to draw.
 * Record ages and extends the list and refreshes the head, and Polyline joins the stored points to
 * that head, so Record has to run first in a frame for the line to end where the object now is.
 * Activation and deactivation both empty the list but leave its memory reserved.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(TrailRenderer, t) {
    t.Field("time", &TrailRenderer::time)
        .Field("width", &TrailRenderer::width)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("color", &TrailRenderer::color)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Method("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::Record(double now) {
    // Points are stored oldest first, so the expired ones form a run at the front and can go in a
    // single erase.
    size_t drop = 0;
    while (drop < points_.size() && now - points_[drop].time > time) ++drop;
    if (drop) points_.erase(points_.begin(), points_.begin() + static_cast<long>(drop));

    Vec3 here = transform().Position();
    head_ = here;
    hasHead_ = true;
    if (!emitting) return;
    float minDist = std::max(minVertexDistance, 0.0f);
    if (points_.empty() || glm::distance(points_.back().position, here) >= minDist)
        points_.push_back({here, now});
}

std::vector<Vec3> TrailRenderer::Polyline() const {
    std::vector<Vec3> out;
    Polyline(out);
    return out;
}

void TrailRenderer::Polyline(std::vector<Vec3>& out) const {
    out.clear();
    out.reserve(points_.size() + 1);
    for (auto& p : points_) out.push_back(p.position);
    // The head is left out when it equals the last point, as just after recording, so no
    // zero-length segment appears.
    if (hasHead_ && (out.empty() || out.back() != head_)) out.push_back(head_);
}

float TrailRenderer::Length() const {
    std::vector<Vec3> line = Polyline();
    float total = 0;
    for (size_t i = 1; i < line.size(); ++i) total += glm::distance(line[i - 1], line[i]);
    return total;
}

void TrailRenderer::Clear() {
    points_.clear();
    hasHead_ = false;
}

void TrailRenderer::OnLoaded() {
    // Room for a full trail at up to 120 frames a second, taken when the tracer is made, so a
    // pooled one switched on records into memory it already has.
    constexpr double kRecordsPerSecond = 120;
    // A time of 0.5 reserves 60 + 2 = 62 points; the clamp stops at 512, and a longer trail grows
    // the vector as it fills.
    const auto full = static_cast<size_t>(std::clamp(std::ceil(time * kRecordsPerSecond), 0.0, 510.0)) + 2;
    points_.reserve(full);
    if (auto* system = world().GetSystem<RenderSystem>()) system->Expect(this);
}

void TrailRenderer::OnActivate() {
    Clear();
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void TrailRenderer::OnDeactivate() {
    Clear();
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
