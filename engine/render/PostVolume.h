#pragma once
#include "engine/core/Component.h"
#include "engine/render/RenderListed.h"

namespace parapet {

/// Post-processing for the camera on the same object (or any camera, when global): a cheap
/// depth-of-field blur. Sharp at `focusDistance`; the blur grows away from it with the lens'
/// focal length and aperture as a real lens' circle of confusion does, so a longer focal length
/// blurs more.
class PostVolume : public Component, public RenderListed {
public:
    /// The depth-of-field setting is on.
    bool depthOfField = true;
    /// Metres from the camera that stay sharp.
    float focusDistance = 10;
    /// Millimetres; the kill camera animates it.
    float focalLength = 50;
    /// f-number; smaller blurs more.
    float aperture = 5.6f;
    /// Applies to every camera, not only the one on its own object.
    bool isGlobal = false;

    /// Blur diameter as a fraction of the picture height for a point `distance` metres away
    /// (a 35 mm film frame of 24 mm height).
    float CircleOfConfusion(float distance) const;
    /// The sharp distance in metres the blur is worked out from: `focusDistance`, kept just
    /// beyond the focal length where the lens formula breaks down.
    float SharpDistance() const;
    /// CircleOfConfusion(d) = BlurScale() * |d - SharpDistance()| / d; the renderer evaluates it
    /// per pixel.
    float BlurScale() const;
    /// The volume that applies to a camera object: an enabled one on the object or its parents,
    /// else an enabled global one; nullptr when none.
    static PostVolume* For(const SceneObject& cameraObject);

    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace parapet
