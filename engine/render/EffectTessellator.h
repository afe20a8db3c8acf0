#pragma once
#include <utility>
#include <vector>

#include "engine/math/MathTypes.h"

namespace parapet {

class Camera;
class ParticleSystem;
class RenderSystem;
struct Particle;

/// One corner of an effect triangle: world position, uv and shape (1 = a round particle, 0 = a
/// strip whose edges soften across v), colour.
struct EffectVertex {
    float x, y, z;
    float u, v, shape;
    float r, g, b, a;
};

/// The effects one camera sees, turned into triangles without GL: lines and trails as strips
/// facing the camera (two triangles per segment), particles as camera-facing billboards (two
/// triangles each). Alpha-blended effects come first, blended particles back to front;
/// additive particles, which need no order, follow from BlendedEnd(). The vertices keep their
/// memory from frame to frame.
class EffectTessellator {
public:
    void Build(const RenderSystem& system, const Camera& camera);
    const std::vector<EffectVertex>& Vertices() const { return vertices_; }
    /// Vertices before this index blend by alpha; the rest add.
    size_t BlendedEnd() const { return blendedEnd_; }
    /// Lines and trails drawn.
    int Strips() const { return strips_; }

private:
    void Push(Vec3 p, float u, float v, float shape, Color c);
    template <class WidthAt, class ColorAt>
    void Strip(const std::vector<Vec3>& points, Vec3 cameraPos, WidthAt widthAt, ColorAt colorAt);
    void Billboard(const ParticleSystem& ps, const Particle& p, Vec3 right, Vec3 up);

    std::vector<EffectVertex> vertices_;
    size_t blendedEnd_ = 0;
    int strips_ = 0;
    std::vector<Vec3> points_, left_, right_;
    std::vector<std::pair<float, int>> particleOrder_;
    std::vector<std::pair<const ParticleSystem*, const Particle*>> blendedParticles_;
};

}  // namespace parapet
