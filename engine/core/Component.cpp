/*
 * Connects components to their object and world: enabling runs the world's activation steps, and a
 * behaviour's timed work goes to the world's scheduler. The scheduler is handed the behaviour
 * itself along with each routine or named call, which is how StopAllRoutines and CancelAll pick
 * out their own.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace parapet {

Transform& Component::transform() const { return object_->transform; }
World& Component::world() const { return object_->world(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object just the flag changes, since the component was not enabled-and-active
    // before and is not now.
    if (destroyed_ || !object_ || !object_->ActiveInHierarchy()) return;
    if (on)
        world().ActivateComponent(*this);
    else
        world().DeactivateComponent(*this);
}

Behaviour::~Behaviour() = default;

RoutineId Behaviour::StartRoutine(Routine routine) {
    // Id 0 tells the caller that nothing was started.
    if (!gameObject().ActiveInHierarchy() || destroyed_) {
        Log::Warning("A routine could not start because " + gameObject().name + " is inactive");
        return 0;
    }
    return world().scheduler.Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { world().scheduler.Stop(id); }
void Behaviour::StopAllRoutines() { world().scheduler.StopAll(*this); }

void Behaviour::Schedule(std::string_view name, float delay, std::function<void()> fn) {
    // Unlike StartRoutine, there is no check for an active object, because scheduled calls carry
    // on while it is inactive.
    world().scheduler.Schedule(*this, name, delay, std::move(fn));
}

void Behaviour::ScheduleRepeating(std::string_view name, float delay, float interval, std::function<void()> fn) {
    world().scheduler.Schedule(*this, name, delay, std::move(fn), interval);
}

void Behaviour::Cancel(std::string_view name) { world().scheduler.Cancel(*this, name); }
void Behaviour::CancelAll() { world().scheduler.CancelAll(*this); }
bool Behaviour::IsScheduled(std::string_view name) const { return world().scheduler.IsScheduled(*this, name); }

}  // namespace parapet
