#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SmallBlocks.h"
#include "engine/core/World.h"
#include "engine/math/MathTypes.h"
#include "engine/tween/Ease.h"

namespace parapet {

/// One running tween. Made by Tweens and reached through a TweenHandle; not for direct use.
struct TweenState {
    enum class Kind { Position, LocalPosition, PositionAxis, Rotation, LocalRotation, Scale, Value };
    Kind kind = Kind::Value;
    int axis = 0;  // PositionAxis: 0 x, 1 y, 2 z

    Ref<SceneObject> target;
    bool hasTarget = false;  // a target (or link) that, once destroyed, ends the tween silently

    Vec3 fromVec{0.0f}, toVec{0.0f};
    Quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
    float fromValue = 0, toValue = 0;
    SmallFunction<void(float)> onUpdate;
    SmallFunction<void()> onComplete;

    float duration = 0;
    float delay = 0;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    double createdTime = 0;          // clock.time when made
    double createdUnscaledTime = 0;  // clock.unscaledTime when made

    bool started = false;  // the start value has been taken (after the delay)
    bool alive = true;

    /// Takes the start value from the target.
    void Capture();
    /// Sets the target to the value at eased progress `e`.
    void ApplyAt(float e);
    /// Sets the exact end value.
    void ApplyEnd();
    /// Ends the tween: with `complete`, the end value is applied and then the completion runs.
    void Finish(bool complete);
    bool TargetGone() const { return hasTarget && !target; }
};

/// Advances every tween of the world by game time (scaled: tweens slow with timeScale, unless a
/// tween opted in to unscaled time). Runs in AfterRoutines, after the routines and scheduled
/// calls, so values set there are seen by the late steps and the render.
///
/// A tween of d seconds made during frame k (at time T) reaches its end on the first frame whose
/// time is at least T + delay + d, like a routine's wait. Tweens are updated in the order they
/// were made; tweens made during the pass (by a completion) first update on the next frame.
class TweenSystem : public WorldSystem {
public:
    /// With room for a battle's tweens (a kill's coins, the panels' fades), so that starting one
    /// mid-battle does not grow the list.
    TweenSystem() { tweens_.reserve(128); }
    void AfterRoutines(World& world) override;

    /// Starts tracking a tween; stamps its creation time from `clock`.
    void Add(const std::shared_ptr<TweenState>& tween, const Clock& clock);
    /// Ends every tween whose target (or link) is `object`; with `complete`, each jumps to its end
    /// and runs its completion. Returns how many were ended.
    int Kill(const SceneObject& object, bool complete);
    /// Tweens still running (delayed ones included).
    int ActiveCount() const;

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace parapet
