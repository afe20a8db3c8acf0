/*
 * Turns the lines, trails and particles one camera sees into a single flat list of triangle
 * vertices, on the processor. Build empties the list, appends lines, trails and depth-sorted
 * blended particles, notes the boundary in blendedEnd_, then appends additive particles. Strip and
 * Billboard work out the corners and both write through Push. The scratch vectors are members
 * shared by these steps, so one instance can run only one Build at a time.
 */
#include "engine/render/EffectTessellator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"

namespace parapet {

void EffectTessellator::Push(Vec3 p, float u, float v, float shape, Color c) {
    vertices_.push_back({p.x, p.y, p.z, u, v, shape, c.x, c.y, c.z, c.w});
}

template <class WidthAt, class ColorAt>
void EffectTessellator::Strip(const std::vector<Vec3>& points, Vec3 cameraPos, WidthAt widthAt, ColorAt colorAt) {
    size_t n = points.size();
    // A single point has no segment, and n - 1 below would divide by zero.
    if (n < 2) return;
    left_.resize(n);
    right_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The neighbours are clamped at the ends: with three points, point 1 uses points[2] -
        // points[0] and point 0 uses points[1] - points[0]. Adjoining segments share the resulting
        // corners, so bends show no gap.
        Vec3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(tangent, cameraPos - points[i]);
        float len = glm::length(side);
        // Coinciding points, or a strip seen end-on, give a near-zero cross product that cannot be
        // normalised.
        side = len > 1e-8f ? side / len : Vec3(0, 1, 0);
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float half = widthAt(t) * 0.5f;
        left_[i] = points[i] - side * half;
        right_[i] = points[i] + side * half;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
        float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        Color c0 = colorAt(t0), c1 = colorAt(t1);
        Push(left_[i], t0, 0, 0, c0);
        Push(right_[i], t0, 1, 0, c0);
        Push(right_[i + 1], t1, 1, 0, c1);
        Push(left_[i], t0, 0, 0, c0);
        Push(right_[i + 1], t1, 1, 0, c1);
        Push(left_[i + 1], t1, 0, 0, c1);
    }
    ++strips_;
}

void EffectTessellator::Billboard(const ParticleSystem& ps, const Particle& p, Vec3 right, Vec3 up) {
    Vec3 c = ps.WorldPosition(p);
    float half = ps.SizeOf(p) * 0.5f;
    // The spin is in degrees: at 90, r becomes up * half and u becomes -right * half.
    float a = glm::radians(p.spin);
    Vec3 r = (right * std::cos(a) + up * std::sin(a)) * half;
    Vec3 u = (up * std::cos(a) - right * std::sin(a)) * half;
    Color col = ps.ColorOf(p);
    Push(c - r - u, 0, 0, 1, col);
    Push(c + r - u, 1, 0, 1, col);
    Push(c + r + u, 1, 1, 1, col);
    Push(c - r - u, 0, 0, 1, col);
    Push(c + r + u, 1, 1, 1, col);
    Push(c - r + u, 0, 1, 1, col);
}

void EffectTessellator::Build(const RenderSystem& system, const Camera& camera) {
    vertices_.clear();
    strips_ = 0;
    const Transform& ct = camera.transform();
    const Vec3 cameraPos = ct.Position();
    const Quat cameraRot = ct.Rotation();
    auto visible = [&camera](const Component& c) {
        // Layer 3 is visible when bit 3 (value 8) of the mask is set.
        return ((static_cast<unsigned>(camera.cullingMask) >> c.gameObject().Layer()) & 1u) != 0;
    };

    for (LineRenderer* line : system.LineRenderers().Items()) {
        if (!line || !visible(*line)) continue;
        points_.clear();
        for (int i = 0; i < line->PositionCount(); ++i) points_.push_back(line->WorldPoint(i));
        // Repeating the first point adds the closing segment; two points would only retrace their
        // one line.
        if (line->loop && points_.size() > 2) points_.push_back(points_.front());
        Strip(points_, cameraPos, [line](float t) { return line->WidthAt(t); }, [line](float t) { return line->ColorAt(t); });
    }
    for (TrailRenderer* trail : system.TrailRenderers().Items()) {
        if (!trail || !visible(*trail)) continue;
        // Oldest first: t = 0 is the tail, t = 1 the head at the object.
        trail->Polyline(points_);
        Strip(points_, cameraPos, [trail](float t) { return trail->endWidth + (trail->width - trail->endWidth) * t; },
              [trail](float t) { return glm::mix(trail->endColor, trail->color, t); });
    }

    const Vec3 right = cameraRot * Vec3(1, 0, 0);
    const Vec3 up = cameraRot * Vec3(0, 1, 0);
    // Blended particles back to front; additive ones need no order.
    particleOrder_.clear();
    blendedParticles_.clear();
    for (ParticleSystem* ps : system.ParticleSystems().Items()) {
        if (!ps || ps->additive || !visible(*ps)) continue;
        for (const Particle& p : ps->Particles()) {
            particleOrder_.push_back({glm::distance(ps->WorldPosition(p), cameraPos), static_cast<int>(blendedParticles_.size())});
            // These pointers are used further down, so the particle lists must not change during
            // Build.
            blendedParticles_.push_back({ps, &p});
        }
    }
    std::sort(particleOrder_.begin(), particleOrder_.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, i] : particleOrder_) {
        const auto& [ps, p] = blendedParticles_[static_cast<size_t>(i)];
        Billboard(*ps, *p, right, up);
    }
    // Taken after the last blended vertex and before the first additive one; the renderer splits
    // its two draws here.
    blendedEnd_ = vertices_.size();
    for (ParticleSystem* ps : system.ParticleSystems().Items()) {
        if (!ps || !ps->additive || !visible(*ps)) continue;
        for (const Particle& p : ps->Particles()) Billboard(*ps, p, right, up);
    }
}

}  // namespace parapet
