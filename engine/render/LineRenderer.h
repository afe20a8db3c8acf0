#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderListed.h"

namespace parapet {

/// A polyline drawn as a flat strip that always faces the camera (the grenade's aiming arc).
class LineRenderer : public Component, public RenderListed {
public:
    /// The points in world space, or in the object's space when useWorldSpace is off.
    std::vector<Vec3> positions;
    /// Strip width in metres at the first point and at the last.
    float width = 0.1f;
    float endWidth = -1;  ///< negative: the same as width
    Color color{1, 1, 1, 1};
    Color endColor{-1, -1, -1, -1};  ///< negative: the same as color
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    /// Resizes the point list; new points are at the origin.
    void SetPositionCount(int count);
    /// Sets point i; out-of-range indices are ignored.
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points) { positions = points; }
    /// Point i in world space.
    Vec3 WorldPoint(int index) const;
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace parapet
