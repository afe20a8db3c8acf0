#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// Shakes the player's camera parent: on request it jitters the object's world position
/// randomly for `duration` seconds of game time, scaled by `curve` over the shake's course, then
/// puts it back where it was when the shake began. One shake runs at a time: a request while
/// one runs replaces it (length and strength, counted afresh) unless it is weaker, and the
/// camera always comes to rest where the first shake found it.
class CameraShake : public Behaviour {
public:
    /// A shake has been requested and not yet started.
    bool start = false;
    /// Strength factor over the shake's course, sampled at 0 … 1.
    AnimationCurve curve = AnimationCurve::Linear(0, 1, 1, 0);
    /// Seconds of game time.
    float duration = 1;
    float shakeStrength = 10;
    /// Each axis offset is drawn from [-randomPos, randomPos], metres.
    float randomPos = 1;
    /// The offset drawn this frame.
    Vec3 randomVect{0};

    /// Asks for a shake of `_duration` seconds and amplitude `_rndPos`; ignored while a request
    /// is pending or a shake runs with a larger amplitude.
    void Request(float _duration, float _rndPos);

    void OnFrame() override;
    void OnDeactivate() override;

    bool IsShaking() const { return shaking_; }
    /// Where the object comes to rest when the running shake ends.
    Vec3 RestPosition() const { return restPosition_; }
    /// Amplitude of the running shake (0 when none runs).
    float RunningStrength() const { return shaking_ ? runningStrength_ : 0.0f; }

    Routine Shaking();

private:
    bool shaking_ = false;
    Vec3 restPosition_{0};
    float runningDuration_ = 0;
    float runningStrength_ = 0;
    float elapsed_ = 0;
};

}  // namespace parapet
