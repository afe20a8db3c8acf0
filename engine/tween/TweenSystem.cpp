/*
 * Moves tweens along by working out progress from the time since Add stamped them, not by summing
 * frame steps. Once its delay has passed, a tween captures its start value, is blended towards its
 * end on each pass, and is closed by Finish. Callbacks may add or end tweens while the list is
 * being walked, so ending one only marks it dead, and AfterRoutines removes it after its loop.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"

namespace parapet {

// Runs after the delay, so the tween starts from where the target is then, not where it was when
// the tween was made. A Value tween keeps the `fromValue` it already has.
void TweenState::Capture() {
    started = true;
    SceneObject* o = target.Get();
    if (!o) return;
    Transform& t = o->transform;
    switch (kind) {
        case Kind::Position: fromVec = t.Position(); break;
        case Kind::LocalPosition: fromVec = t.LocalPosition(); break;
        case Kind::PositionAxis: fromValue = t.Position()[axis]; break;
        case Kind::Rotation: fromRot = t.Rotation(); break;
        case Kind::LocalRotation: fromRot = t.LocalRotation(); break;
        case Kind::Scale: fromVec = t.LocalScale(); break;
        case Kind::Value: break;
    }
}

void TweenState::ApplyAt(float e) {
    if (kind == Kind::Value) {
        if (onUpdate) onUpdate(fromValue + (toValue - fromValue) * e);
        return;
    }
    SceneObject* o = target.Get();
    if (!o) return;
    Transform& t = o->transform;
    Vec3 v = fromVec + (toVec - fromVec) * e;
    switch (kind) {
        case Kind::Position: t.SetPosition(v); break;
        case Kind::LocalPosition: t.SetLocalPosition(v); break;
        case Kind::PositionAxis: {
            // Reads the position afresh so the other two axes keep what else has moved them. From
            // 2 to 10 at e = 0.75, this axis becomes 8.
            Vec3 p = t.Position();
            p[axis] = fromValue + (toValue - fromValue) * e;
            t.SetPosition(p);
            break;
        }
        // glm's slerp takes the shorter arc and extrapolates for the overshooting eases.
        case Kind::Rotation: t.SetRotation(glm::normalize(glm::slerp(fromRot, toRot, e))); break;
        case Kind::LocalRotation: t.SetLocalRotation(glm::normalize(glm::slerp(fromRot, toRot, e))); break;
        case Kind::Scale: t.SetLocalScale(v); break;
        case Kind::Value: break;
    }
}

// Writes the end value itself, since blending at e = 1 can miss it by a rounding error.
void TweenState::ApplyEnd() {
    if (kind == Kind::Value) {
        if (onUpdate) onUpdate(toValue);
        return;
    }
    SceneObject* o = target.Get();
    if (!o) return;
    Transform& t = o->transform;
    switch (kind) {
        case Kind::Position: t.SetPosition(toVec); break;
        case Kind::LocalPosition: t.SetLocalPosition(toVec); break;
        case Kind::PositionAxis: {
            Vec3 p = t.Position();
            p[axis] = toValue;
            t.SetPosition(p);
            break;
        }
        case Kind::Rotation: t.SetRotation(toRot); break;
        case Kind::LocalRotation: t.SetLocalRotation(toRot); break;
        case Kind::Scale: t.SetLocalScale(toVec); break;
        case Kind::Value: break;
    }
}

void TweenState::Finish(bool complete) {
    if (!alive) return;
    // Cleared before any callback runs, so a completion that kills this tween again returns at the
    // check above.
    alive = false;
    if (!complete || TargetGone()) return;
    ApplyEnd();
    // Moved out first: the completion may make new tweens or kill this one again.
    auto fn = std::move(onComplete);
    onComplete = nullptr;
    onUpdate = nullptr;
    if (fn) fn();
}

void TweenSystem::Add(const std::shared_ptr<TweenState>& tween, const Clock& clock) {
    // Both clocks are stamped because `unscaled` is read only during the pass and may be set after
    // this call.
    tween->createdTime = clock.time;
    tween->createdUnscaledTime = clock.unscaledTime;
    tweens_.push_back(tween);
}

void TweenSystem::AfterRoutines(World& world) {
    const Clock& clock = world.clock;
    // Tweens made by a completion during this pass join on the next one.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy, not a reference: a callback that adds a tween can reallocate the list during the
        // update.
        std::shared_ptr<TweenState> tw = tweens_[i];
        if (!tw->alive) continue;
        if (tw->TargetGone()) {
            tw->alive = false;
            continue;
        }
        double now = tw->unscaled ? clock.unscaledTime : clock.time;
        double made = tw->unscaled ? tw->createdUnscaledTime : tw->createdTime;
        // Made at 10 with delay 0.5 and duration 2, a tween at time 11.5 has local 1, so t = 0.5,
        // which OutQuad turns into 0.75.
        double local = now - made - tw->delay;
        // The same tolerance as the scheduler's waits.
        if (local < -1e-6) continue;
        if (!tw->started) tw->Capture();
        // Tested before the division below, so a zero duration finishes here and never divides.
        if (local + 1e-6 >= tw->duration) {
            tw->Finish(true);
            continue;
        }
        float t = static_cast<float>(std::max(local, 0.0) / tw->duration);
        tw->ApplyAt(Evaluate(tw->ease, t));
    }
    // Waits until the loop is over so its indices stay valid, and keeps the remaining tweens in
    // order.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& tw) { return !tw->alive; });
}

int TweenSystem::Kill(const SceneObject& object, bool complete) {
    int count = 0;
    // A completion may add tweens (they are not among those killed) and may grow the list, so
    // each is reached by index and held while it finishes.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> tw = tweens_[i];
        // A tween already ended by an earlier completion in this loop is skipped and not counted.
        if (tw->alive && tw->hasTarget && tw->target.Get() == &object) {
            tw->Finish(complete);
            ++count;
        }
    }
    return count;
}

int TweenSystem::ActiveCount() const {
    // The list's size would be too high: killed tweens stay in it until the next pass.
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](auto& tw) { return tw->alive && !tw->TargetGone(); }));
}

}  // namespace parapet
