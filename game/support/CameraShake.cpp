#include "game/support/CameraShake.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"

namespace parapet {

PARAPET_COMPONENT(CameraShake, t) {
    t.Field("start", &CameraShake::start)
        .Field("curve", &CameraShake::curve)
        .Field("duration", &CameraShake::duration)
        .Field("shakeStrength", &CameraShake::shakeStrength)
        .Field("randomPos", &CameraShake::randomPos)
        .Field("randomVect", &CameraShake::randomVect);
}

void CameraShake::Request(float _duration, float _rndPos) {
    if (start && randomPos > _rndPos) return;
    if (shaking_ && runningStrength_ > _rndPos) return;
    duration = _duration;
    randomPos = _rndPos;
    start = true;
}

void CameraShake::OnFrame() {
    if (!start) return;
    start = false;
    if (!shaking_) {
        StartRoutine(Shaking());
        return;
    }
    // A second shake from the jittered position would leave the camera off its rest when it
    // ends, so a request during a shake takes over the running one instead.
    if (randomPos < runningStrength_) {
        duration = runningDuration_;
        randomPos = runningStrength_;
        return;
    }
    runningDuration_ = duration;
    runningStrength_ = randomPos;
    elapsed_ = 0;
}

void CameraShake::OnDeactivate() {
    // Deactivation stops the routine; the object must not stay where the jitter left it.
    if (!shaking_) return;
    shaking_ = false;
    transform().SetPosition(restPosition_);
}

Routine CameraShake::Shaking() {
    shaking_ = true;
    restPosition_ = transform().Position();
    runningDuration_ = duration;
    runningStrength_ = randomPos;
    elapsed_ = 0;
    while (elapsed_ < runningDuration_) {
        elapsed_ += world().clock.deltaTime;
        const float a = curve.Evaluate(elapsed_ / runningDuration_);
        Random& random = world().random;
        randomVect.x = random.Range(-runningStrength_, runningStrength_);
        randomVect.y = random.Range(-runningStrength_, runningStrength_);
        randomVect.z = random.Range(-runningStrength_, runningStrength_);
        transform().SetPosition(restPosition_ + a * randomVect);
        co_await NextFrame();
    }
    transform().SetPosition(restPosition_);
    shaking_ = false;
}

}  // namespace parapet
