#pragma once
#include <functional>
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"

namespace parapet {

/// A small value that names one tween. Every call is safe on an empty handle or after the tween
/// has ended (it then does nothing). Set the delay, ease and unscaled flag right after making the
/// tween, before it starts.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    /// Waits `seconds` (game time, or real time when unscaled) before starting; the start value is
    /// taken when the delay is over.
    TweenHandle SetDelay(float seconds) const;
    /// Without it a tween uses kDefaultEase (OutQuad).
    TweenHandle SetEase(Ease ease) const;
    /// Runs once, after the end value has been applied. Not run when the tween is killed without
    /// completing or its target is destroyed. It may start new tweens, also on the same object.
    TweenHandle OnComplete(SmallFunction<void()> fn) const;
    /// Follows unscaled time, so timeScale does not slow it.
    TweenHandle SetUnscaled(bool unscaled = true) const;
    /// Ties the tween to `owner`: destroying it ends the tween silently, and Tweens::Kill(owner)
    /// kills it. For value tweens whose callbacks touch an object.
    TweenHandle SetLink(SceneObject& owner) const;

    /// Stops the tween. With `complete` the target jumps to its end value and the completion runs.
    void Kill(bool complete = false) const;
    /// True until the tween has completed, was killed or lost its target.
    bool IsActive() const;

private:
    std::shared_ptr<TweenState> Live() const;
    std::weak_ptr<TweenState> state_;
};

/// Tweens of scene objects and values, run by the world's TweenSystem. Durations are seconds of
/// game time. Start values are taken when the tween starts (after its delay). Without a
/// TweenSystem in the world nothing moves and an empty handle is returned. A tween holds a Ref to
/// its object: when the object is destroyed the tween ends without its completion.
class Tweens {
public:
    Tweens() = delete;

    /// World position.
    static TweenHandle Move(SceneObject& object, Vec3 to, float duration);
    /// Position relative to the parent.
    static TweenHandle MoveLocal(SceneObject& object, Vec3 to, float duration);
    /// One axis of the world position; the other two are left as they are each frame.
    static TweenHandle MoveX(SceneObject& object, float to, float duration);
    static TweenHandle MoveY(SceneObject& object, float to, float duration);
    static TweenHandle MoveZ(SceneObject& object, float to, float duration);
    /// World rotation to Euler degrees, the shortest way round.
    static TweenHandle Rotate(SceneObject& object, Vec3 eulerDegrees, float duration);
    /// Rotation relative to the parent, to Euler degrees, the shortest way round.
    static TweenHandle RotateLocal(SceneObject& object, Vec3 eulerDegrees, float duration);
    /// Local scale.
    static TweenHandle Scale(SceneObject& object, Vec3 to, float duration);
    /// Calls onUpdate with a value from `from` to `to` each frame (in the current world). Use
    /// SetLink when the callback touches an object that may be destroyed first.
    static TweenHandle Value(float from, float to, float duration, SmallFunction<void(float)> onUpdate);

    /// Kills every tween of `object` (not of its children). Returns how many.
    static int Kill(SceneObject& object, bool complete = false);
};

}  // namespace parapet
