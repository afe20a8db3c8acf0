#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class VirtualCamera;

/// Shakes a virtual camera of the camera rig: raises its noise amplitude gain for a while.
class ShakeCamera : public Behaviour {
public:
    /// The virtual camera on the same object.
    Ref<VirtualCamera> virtualCam;
    /// Its noise setting; none when the camera has no noise.
    Ref<VirtualCamera> channelPerlin;
    /// Amplitude gain during the shake.
    float intensity = 5;
    /// Seconds of game time.
    float shakeTime = 1;

    void OnCreate() override;
    /// Sets the noise gain to `intensity`, and back to 0 after `shakeTime` seconds.
    void CameraShake();

private:
    Routine StopShake();
};

}  // namespace parapet
