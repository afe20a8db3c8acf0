/*
 * Raises a virtual camera's noise on request and lets a timed routine bring it back to zero.
 */
#include "game/support/ShakeCamera.h"

#include "engine/core/SceneObject.h"
#include "engine/io/Registry.h"
#include "engine/render/VirtualCamera.h"

namespace parapet {

PARAPET_COMPONENT(ShakeCamera, t) {
    t.Field("intensity", &ShakeCamera::intensity)
        .Field("shakeTime", &ShakeCamera::shakeTime)
        .Method("CameraShake", &ShakeCamera::CameraShake);
}

void ShakeCamera::OnCreate() {
    virtualCam = gameObject().GetComponent<VirtualCamera>();
    // Either the same camera as virtualCam or empty, so testing this one reference covers both a
    // missing camera and one without noise.
    channelPerlin = virtualCam && virtualCam->hasNoise ? virtualCam : Ref<VirtualCamera>();
}

void ShakeCamera::CameraShake() {
    if (!channelPerlin) return;
    channelPerlin->noiseAmplitudeGain = intensity;
    StartRoutine(StopShake());
}

Routine ShakeCamera::StopShake() {
    co_await Wait(shakeTime);
    // Tested again because the camera may have gone during the wait.
    if (channelPerlin) channelPerlin->noiseAmplitudeGain = 0;
}

}  // namespace parapet
