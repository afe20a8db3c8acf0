#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderListed.h"

namespace parapet {

/// A fading ribbon behind a moving object (a bullet's tracer). Each render phase it records
/// the object's world position when it has moved at least `minVertexDistance`, and forgets
/// points older than `time` seconds of game time. The newest end always sits at the object.
/// Deactivating the object clears the trail, so a pooled bullet does not streak from where it
/// was last used.
class TrailRenderer : public Component, public RenderListed {
public:
    /// Seconds a point stays in the trail.
    float time = 0.3f;
    /// Width in metres at the object and at the tail.
    float width = 0.05f;
    float endWidth = 0;
    Color color{1.0f, 0.9f, 0.6f, 1};
    Color endColor{1.0f, 0.9f, 0.6f, 0};
    /// Metres the object must move before a new point is recorded.
    float minVertexDistance = 0.1f;
    /// While off, no new points are recorded; the old ones still fade.
    bool emitting = true;

    struct Point {
        Vec3 position;
        double time;  ///< game time it was recorded
    };
    /// Recorded points, oldest first (the live head at the object is not among them).
    const std::vector<Point>& Points() const { return points_; }
    /// The points to draw, oldest first, ending at the object's current position.
    std::vector<Vec3> Polyline() const;
    /// The same into `out` (cleared first), so the renderer can reuse one vector every frame.
    void Polyline(std::vector<Vec3>& out) const;
    /// Length in metres of the drawn polyline.
    float Length() const;
    void Clear();

    /// Records and ages points at game time `now` (called by the render system).
    void Record(double now);

    void OnLoaded() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    std::vector<Point> points_;
    Vec3 head_{0};
    bool hasHead_ = false;
};

}  // namespace parapet
