#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderListed.h"

namespace parapet {

class Camera;

/// Where an indicator goes for a point seen by a camera.
struct IndicatorPlacement {
    bool onScreen = false;
    /// Pixels (y down): the point itself when on screen, else where the direction to it
    /// meets the screen's edge, `padding` pixels in.
    Vec2 position{0};
    /// Direction from the screen centre to the point, degrees clockwise from straight up.
    float angle = 0;
};

/// Places the indicator of a screen point (x, y in pixels, z metres in front of the camera, as
/// Camera::WorldToScreenPoint gives) on a screen of `size` pixels. A point behind the camera is
/// shown on the edge it would be turned toward.
IndicatorPlacement PlaceIndicator(Vec3 screenPoint, Vec2 size, float padding);

/// The off-screen marker on an enemy: each render phase it works out, against the main camera,
/// whether its object is on screen and where on the screen's edge its arrow goes. Switched off
/// (disabled) when the enemy dies. The GL renderer draws the arrows of enabled markers that are
/// off screen (and a small box on those on screen when showOnScreen is set) while the render
/// system's indicator layer object, if one is set, is active.
class OffscreenIndicator : public Component, public RenderListed {
public:
    /// Offset of the marked point from the object's position, in metres (world axes).
    Vec3 offset{0, 1.5f, 0};
    /// Pixels between the screen's edge and an arrow.
    float edgePadding = 40;
    /// Size of the drawn arrow in pixels.
    float size = 28;
    Color color{1.0f, 0.25f, 0.2f, 0.9f};
    bool showOnScreen = false;

    /// The result of the last update.
    const IndicatorPlacement& Placement() const { return placement_; }
    bool IsOnScreen() const { return placement_.onScreen; }
    /// Whether the last update had a camera to measure against.
    bool HasPlacement() const { return hasPlacement_; }
    /// Works the placement out against `camera` (the render system passes the main camera).
    void UpdatePlacement(const Camera& camera);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class RenderSystem;
    IndicatorPlacement placement_;
    bool hasPlacement_ = false;
};

}  // namespace parapet
