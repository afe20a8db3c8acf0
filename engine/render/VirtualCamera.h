#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderListed.h"

namespace parapet {

/// A camera pose proposal for a camera rig. Each render phase an active virtual camera works out
/// its pose (following `follow` at `followOffset`, looking at `lookAt`, else keeping its own
/// object's pose) and writes it to its own object. The highest-priority active one drives every
/// camera that carries an enabled CameraDriver; noise adds a deterministic shake on top of the
/// driven pose, scaled by `noiseAmplitudeGain`, so a gain of 0 gives none. Keep a virtual camera
/// on an object of its own, not on the camera it drives.
class VirtualCamera : public Component, public RenderListed {
public:
    /// What to follow; none keeps the object where it is.
    Ref<SceneObject> follow;
    /// Where to stand relative to `follow`, in metres: world axes, or the target's own axes
    /// with offsetInTargetSpace.
    Vec3 followOffset{0, 2, -4};
    bool offsetInTargetSpace = false;
    /// Seconds to catch up with a moving target (critically damped); 0 sticks to it.
    float damping = 0;
    /// What to look at; none keeps the object's rotation.
    Ref<SceneObject> lookAt;
    /// Among active virtual cameras the highest priority drives; on a tie the one that became
    /// active last.
    int priority = 10;
    /// Vertical field of view in degrees given to the driven camera; 0 leaves the camera's own.
    float fieldOfView = 0;

    /// Whether this camera has a noise setting (a shaker does nothing without one).
    bool hasNoise = true;
    /// Scale of the shake: 0 none, 1 the profile's amplitudes.
    float noiseAmplitudeGain = 0;
    /// Scale of the shake's speed.
    float noiseFrequencyGain = 1;
    /// Profile: metres of position shake and degrees of rotation shake at gain 1, and the shake's
    /// base frequency in hertz at frequency gain 1.
    float noisePositionAmplitude = 0.05f;
    float noiseRotationAmplitude = 0.5f;
    float noiseFrequency = 2;

    /// The pose worked out in the last render phase, without noise.
    Vec3 Position() const { return position_; }
    Quat Rotation() const { return rotation_; }
    /// The shake now: a position offset in the camera's own axes (metres) and Euler degrees.
    Vec3 NoisePositionOffset() const;
    Vec3 NoiseRotationOffset() const;
    /// Seconds the shake pattern has advanced (game time times the frequency gain).
    double NoiseTime() const { return noiseTime_; }

    /// Works out this frame's pose and advances the noise (called by the render system).
    void UpdatePose(float dt);
    /// Order in which virtual cameras became active (higher is later).
    long ActivationStamp() const { return activationStamp_; }

    void OnLoaded() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Vec3 position_{0};
    Quat rotation_{1, 0, 0, 0};
    Vec3 velocity_{0};
    double noiseTime_ = 0;
    bool placed_ = false;
    long activationStamp_ = 0;
};

/// The camera rig's driver on a camera: while enabled, the highest-priority active virtual
/// camera sets this object's pose (and the camera's field of view when it gives one). A change of
/// virtual camera, or switching the driver on, blends from the current pose over `blendTime`.
class CameraDriver : public Component, public RenderListed {
public:
    /// Seconds of an ease-in-out blend between virtual cameras; 0 cuts.
    float blendTime = 0.5f;

    /// The virtual camera driving right now, or nullptr.
    VirtualCamera* Live() const { return live_.Get(); }
    /// Applies the chosen virtual camera's pose (called by the render system).
    void Drive(VirtualCamera* chosen, float dt);

    void OnLoaded() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Ref<VirtualCamera> live_;
    Vec3 blendFromPosition_{0};
    Quat blendFromRotation_{1, 0, 0, 0};
    float blendFromFov_ = 0;
    float blendElapsed_ = 0;
    bool blending_ = false;
};

/// The active virtual camera with the highest priority in `world`, or nullptr.
VirtualCamera* HighestPriorityVirtualCamera(const World& world);

}  // namespace parapet
