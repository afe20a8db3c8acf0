#pragma once

namespace parapet {

class World;
class RenderSystem;

/// What draws a frame. The render system simulates first (particles, trails, virtual cameras,
/// indicators) and then hands the world to its backend; without one nothing is drawn, which is
/// the headless case.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the world as it stands in the render phase.
    virtual void Draw(World& world, RenderSystem& system) = 0;
};

}  // namespace parapet
