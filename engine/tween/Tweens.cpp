/*
 * Builds tween states, hands them to a world's TweenSystem and lets callers adjust or stop them
 * through weak handles. An object tween goes to the system of its object's world, a value tween to
 * that of the current world. The factories fill the state before Start adds it, and the handle
 * setters then write into that same state.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace parapet {
namespace {

TweenHandle Start(World* world, std::shared_ptr<TweenState> tween) {
    TweenSystem* system = world ? world->GetSystem<TweenSystem>() : nullptr;
    // Without a world or system the state is dropped here and the caller gets an empty handle, on
    // which later chained calls do nothing.
    if (!system) return {};
    system->Add(tween, world->clock);
    // The handle keeps only a weak reference, so holding it does not keep the tween's state in
    // memory.
    return TweenHandle(tween);
}

/// A tween's state and its control block in one small block.
std::shared_ptr<TweenState> NewState() { return std::allocate_shared<TweenState>(small_blocks::Allocator<TweenState>()); }

std::shared_ptr<TweenState> Make(SceneObject& object, TweenState::Kind kind, float duration) {
    auto tw = NewState();
    tw->kind = kind;
    tw->target = &object;
    // Kept beside the reference because a null reference alone cannot tell a destroyed target from
    // a tween that never had one, as Value makes.
    tw->hasTarget = true;
    tw->duration = duration;
    return tw;
}

TweenHandle MoveAxis(SceneObject& object, int axis, float to, float duration) {
    auto tw = Make(object, TweenState::Kind::PositionAxis, duration);
    tw->axis = axis;
    tw->toValue = to;
    return Start(&object.world(), tw);
}

}  // namespace

// Null both when the state has been freed and when the tween has ended but something still holds
// its state.
std::shared_ptr<TweenState> TweenHandle::Live() const {
    auto s = state_.lock();
    return s && s->alive ? s : nullptr;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto s = Live()) s->delay = seconds;
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto s = Live()) s->ease = ease;
    return *this;
}

TweenHandle TweenHandle::OnComplete(SmallFunction<void()> fn) const {
    // A second call replaces the first handler; on an ended tween `fn` is dropped.
    if (auto s = Live()) s->onComplete = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (auto s = Live()) s->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetLink(SceneObject& owner) const {
    if (auto s = Live()) {
        // This is the field Make fills, so on an object tween the call would replace the object
        // given at creation.
        s->target = &owner;
        s->hasTarget = true;
    }
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    // The local shared pointer keeps the state in memory until Finish returns.
    if (auto s = Live()) s->Finish(complete);
}

bool TweenHandle::IsActive() const {
    auto s = Live();
    return s && !s->TargetGone();
}

TweenHandle Tweens::Move(SceneObject& object, Vec3 to, float duration) {
    auto tw = Make(object, TweenState::Kind::Position, duration);
    tw->toVec = to;
    return Start(&object.world(), tw);
}

TweenHandle Tweens::MoveLocal(SceneObject& object, Vec3 to, float duration) {
    auto tw = Make(object, TweenState::Kind::LocalPosition, duration);
    tw->toVec = to;
    return Start(&object.world(), tw);
}

TweenHandle Tweens::MoveX(SceneObject& object, float to, float duration) { return MoveAxis(object, 0, to, duration); }
TweenHandle Tweens::MoveY(SceneObject& object, float to, float duration) { return MoveAxis(object, 1, to, duration); }
TweenHandle Tweens::MoveZ(SceneObject& object, float to, float duration) { return MoveAxis(object, 2, to, duration); }

TweenHandle Tweens::Rotate(SceneObject& object, Vec3 eulerDegrees, float duration) {
    auto tw = Make(object, TweenState::Kind::Rotation, duration);
    // The angles become a single rotation, so 370 degrees ends where 10 does, without an extra
    // turn.
    tw->toRot = FromEuler(eulerDegrees);
    return Start(&object.world(), tw);
}

TweenHandle Tweens::RotateLocal(SceneObject& object, Vec3 eulerDegrees, float duration) {
    auto tw = Make(object, TweenState::Kind::LocalRotation, duration);
    tw->toRot = FromEuler(eulerDegrees);
    return Start(&object.world(), tw);
}

TweenHandle Tweens::Scale(SceneObject& object, Vec3 to, float duration) {
    auto tw = Make(object, TweenState::Kind::Scale, duration);
    tw->toVec = to;
    return Start(&object.world(), tw);
}

TweenHandle Tweens::Value(float from, float to, float duration, SmallFunction<void(float)> onUpdate) {
    auto tw = NewState();
    tw->kind = TweenState::Kind::Value;
    // The start is given by the caller, as there is no object to read it from.
    tw->fromValue = from;
    tw->toValue = to;
    tw->duration = duration;
    tw->onUpdate = std::move(onUpdate);
    return Start(World::Current(), tw);
}

int Tweens::Kill(SceneObject& object, bool complete) {
    TweenSystem* system = object.world().GetSystem<TweenSystem>();
    return system ? system->Kill(object, complete) : 0;
}

}  // namespace parapet
