/*
 * Works out camera poses and applies one of them to a real camera. UpdatePose stores a virtual
 * camera's clean pose and advances its noise clock, HighestPriorityVirtualCamera picks one by
 * priority and then by activation stamp, and Drive reads the stored pose of the camera it is
 * handed, adds the shake and blends. Poses therefore need updating before Drive runs, or it works
 * with the previous frame's. The shake goes only to the driven object, so it does not feed back
 * into the damped follow.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

PARAPET_COMPONENT(VirtualCamera, t) {
    t.Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("offsetInTargetSpace", &VirtualCamera::offsetInTargetSpace)
        .Field("damping", &VirtualCamera::damping)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("priority", &VirtualCamera::priority)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("hasNoise", &VirtualCamera::hasNoise)
        .Field("noiseAmplitudeGain", &VirtualCamera::noiseAmplitudeGain)
        .Field("noiseFrequencyGain", &VirtualCamera::noiseFrequencyGain)
        .Field("noisePositionAmplitude", &VirtualCamera::noisePositionAmplitude)
        .Field("noiseRotationAmplitude", &VirtualCamera::noiseRotationAmplitude)
        .Field("noiseFrequency", &VirtualCamera::noiseFrequency);
}

PARAPET_COMPONENT(CameraDriver, t) { t.Field("blendTime", &CameraDriver::blendTime); }

namespace {
// Shared by all virtual cameras and raised before use, so activated cameras have distinct stamps
// from 1 up and 0 means never activated.
long nextActivationStamp = 0;

// Smooth, bounded (-1..1) and the same on every machine: two sines per channel at frequency
// ratios that never line up, so the shake does not visibly repeat.
float NoiseChannel(double t, int channel) {
    static constexpr double kRatioA[6] = {1.00, 1.13, 0.91, 1.07, 0.97, 1.21};
    static constexpr double kRatioB[6] = {2.31, 2.73, 2.17, 2.57, 2.89, 2.43};
    static constexpr double kPhase[6] = {0.0, 1.7, 3.1, 4.4, 5.3, 2.6};
    constexpr double kTwoPi = 6.283185307179586;
    double a = std::sin(kTwoPi * t * kRatioA[channel] + kPhase[channel]);
    double b = std::sin(kTwoPi * t * kRatioB[channel] + kPhase[channel] * 1.9);
    // The weights add up to 1, which is what keeps the sum within -1 to 1; change them together.
    return static_cast<float>(0.65 * a + 0.35 * b);
}
}  // namespace

Vec3 VirtualCamera::NoisePositionOffset() const {
    if (!hasNoise || noiseAmplitudeGain == 0) return Vec3(0);
    float k = noiseAmplitudeGain * noisePositionAmplitude;
    return {k * NoiseChannel(noiseTime_, 0), k * NoiseChannel(noiseTime_, 1), k * NoiseChannel(noiseTime_, 2)};
}

Vec3 VirtualCamera::NoiseRotationOffset() const {
    if (!hasNoise || noiseAmplitudeGain == 0) return Vec3(0);
    float k = noiseAmplitudeGain * noiseRotationAmplitude;
    return {k * NoiseChannel(noiseTime_, 3), k * NoiseChannel(noiseTime_, 4), k * NoiseChannel(noiseTime_, 5)};
}

void VirtualCamera::UpdatePose(float dt) {
    // Accumulating scaled time, rather than scaling a total, lets the frequency gain change
    // without a jump in the shake. With frequency 2 and gain 1, half a second advances the clock
    // by 1, a full cycle of channel 0's first sine. The clock also runs while the amplitude gain
    // is 0.
    noiseTime_ += static_cast<double>(std::max(dt, 0.0f)) * noiseFrequencyGain * noiseFrequency;
    Transform& own = transform();
    SceneObject* target = follow.Get();
    SceneObject* aim = lookAt.Get();
    Vec3 position = own.Position();
    Quat rotation = own.Rotation();
    if (target) {
        const Transform& tt = target->transform;
        Vec3 desired = tt.Position() + (offsetInTargetSpace ? tt.Rotation() * followOffset : followOffset);
        // Damping continues from the stored position_, not from the object's transform, so moving
        // the object by hand has no lasting effect while it follows. The first update after
        // activation has placed_ false and goes straight to the target, so a camera switched on
        // does not glide in from its old place.
        position = (placed_ && damping > 0) ? SmoothDamp(position_, desired, velocity_, damping, dt) : desired;
    }
    if (aim) {
        Vec3 toAim = aim->transform.Position() - position;
        // Closer than about 1e-5 metres there is no usable direction to look along, so the present
        // rotation is kept.
        if (glm::dot(toAim, toAim) > 1e-10f) rotation = LookRotation(toAim);
    }
    position_ = position;
    rotation_ = rotation;
    placed_ = true;
    // With neither target nor aim the object is left alone and its own pose is simply what gets
    // stored.
    if (target || aim) own.SetPositionAndRotation(position, rotation);
}

void VirtualCamera::OnLoaded() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->Expect(this);
}

void VirtualCamera::OnActivate() {
    activationStamp_ = ++nextActivationStamp;
    placed_ = false;
    velocity_ = Vec3(0);
    position_ = transform().Position();
    rotation_ = transform().Rotation();
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void VirtualCamera::OnDeactivate() {
    if (renderSystem_) renderSystem_->Leave(this);
}

VirtualCamera* HighestPriorityVirtualCamera(const World& world) {
    VirtualCamera* best = nullptr;
    auto consider = [&best](VirtualCamera* v) {
        // Comparing priority and then stamp makes the result independent of the order in which the
        // cameras are listed.
        if (!v || !v->IsActiveAndEnabled()) return;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->ActivationStamp() > best->ActivationStamp()))
            best = v;
    };
    if (auto* system = world.GetSystem<RenderSystem>()) {
        for (VirtualCamera* v : system->VirtualCameras().Items()) consider(v);
    } else {
        for (VirtualCamera* v : world.FindObjectsOfType<VirtualCamera>()) consider(v);
    }
    return best;
}

void CameraDriver::Drive(VirtualCamera* chosen, float dt) {
    Transform& own = transform();
    Camera* camera = gameObject().GetComponent<Camera>();
    VirtualCamera* previous = live_.Get();
    // With no camera to follow, the object and its field of view stay as they were last set.
    // Forgetting live_ makes the next camera count as a fresh engagement.
    if (!chosen) {
        live_.Reset();
        blending_ = false;
        return;
    }
    if (chosen != previous) {
        // Engaging cuts straight to the virtual camera; a change between two of them blends.
        blending_ = previous != nullptr && blendTime > 0;
        blendElapsed_ = 0;
        // Starts from the object's present pose, so a switch in the middle of a blend carries on
        // from there without a jump.
        blendFromPosition_ = own.Position();
        blendFromRotation_ = own.Rotation();
        blendFromFov_ = camera ? camera->fieldOfView : 0;
        live_ = chosen;
    }

    Vec3 position = chosen->Position();
    Quat rotation = chosen->Rotation();
    // The offset is turned by the rotation before the shake is added to it, so position shake
    // follows the unshaken axes.
    position += rotation * chosen->NoisePositionOffset();
    Vec3 shake = chosen->NoiseRotationOffset();
    if (shake != Vec3(0)) rotation = rotation * FromEuler(shake);
    float fov = chosen->fieldOfView > 0 ? chosen->fieldOfView : (camera ? camera->fieldOfView : 0);

    if (blending_) {
        blendElapsed_ += std::max(dt, 0.0f);
        float t = Clamp01(blendElapsed_ / blendTime);
        // Smoothstep, with zero slope at both ends: a quarter of the way through, t = 0.25 gives
        // 0.15625. The target pose is read anew each frame, so the blend ends on a moving camera
        // without a step.
        float eased = t * t * (3 - 2 * t);
        position = glm::mix(blendFromPosition_, position, eased);
        rotation = Slerp(blendFromRotation_, rotation, eased);
        if (camera && chosen->fieldOfView > 0) fov = Lerp(blendFromFov_, fov, eased);
        if (t >= 1) blending_ = false;
    }
    own.SetPositionAndRotation(position, rotation);
    // A virtual camera with a fieldOfView of 0 writes nothing, so the camera keeps the value it
    // last had, even one set by an earlier virtual camera.
    if (camera && chosen->fieldOfView > 0) camera->fieldOfView = fov;
}

void CameraDriver::OnLoaded() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->Expect(this);
}

void CameraDriver::OnActivate() {
    // Clearing live_ makes the next Drive cut to its camera instead of blending from a pose left
    // over from before.
    live_.Reset();
    blending_ = false;
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void CameraDriver::OnDeactivate() {
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
