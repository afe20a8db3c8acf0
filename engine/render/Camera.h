#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderListed.h"

namespace parapet {

enum class CameraClear {
    Color,      ///< clear colour and depth: the camera draws the whole picture
    DepthOnly,  ///< keep what earlier cameras drew and draw on top (a gun overlay camera)
};

/// A perspective view of the world from its object's pose: left-handed, looking along the
/// object's +Z with +Y up. Screen points are pixels from the top-left corner of engine/core
/// Screen, y down; the projection uses Screen's current aspect, so results follow window resizes.
/// Cameras render in increasing `depth` order.
class Camera : public Component, public RenderListed {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    /// Near and far clip distances in metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.36f, 0.50f, 0.64f, 1};
    CameraClear clearMode = CameraClear::Color;
    /// Drawing order among cameras: lower first.
    float depth = 0;
    /// Bit mask of the object layers this camera draws.
    int cullingMask = -1;

    /// The first enabled camera whose object is tagged "MainCamera", else the first enabled
    /// camera, in creation order; nullptr when none. Uses World::Current() for the first form.
    static Camera* Main();
    static Camera* Main(const World& world);
    /// Whether this is the world's main camera right now.
    bool IsMain() const;

    /// World to view space (view space: +Z forward, +Y up, +X right, metres).
    Mat4 ViewMatrix() const;
    /// View to clip space for a width / height aspect (OpenGL clip depth -1..1).
    Mat4 ProjectionMatrix(float aspect) const;
    /// Projection times view, for the current Screen aspect.
    Mat4 ViewProjectionMatrix() const;

    /// The view ray through a screen point (pixels, y down). It starts on the near plane.
    Ray ScreenPointToRay(Vec2 pixel) const;
    /// The view ray through a viewport point (0..1 on each axis, y down like screen points).
    Ray ViewportPointToRay(Vec2 viewport) const;
    /// Where a world point appears: x and y in pixels (y down), z its distance in metres in front
    /// of the camera along its forward axis. Points behind the camera get a negative z and
    /// mirrored x and y; test z before using x and y.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The same in viewport units (0..1, y down) with z in metres.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// The world point at screen pixel (x, y), z metres in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace parapet
