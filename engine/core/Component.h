#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"

namespace parapet {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

/// Bits of the per-frame steps a component type overrides, so the frame loop skips the rest.
enum HookBits : unsigned {
    kHookFrame = 1u << 0,
    kHookLateFrame = 1u << 1,
    kHookFixedStep = 1u << 2,
    kHookFirstFrame = 1u << 3,
};

/// Something attached to a scene object. Every component has the lifecycle steps of a behaviour;
/// engine components (colliders, renderers) use the activation steps to join their systems.
class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    bool Enabled() const { return enabled_; }
    /// Enables or disables the component; the activation steps run when that changes whether it
    /// is enabled-and-active.
    void SetEnabled(bool on);
    /// Enabled, attached to an object that is active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;

    /// The registered type name ("EnemyControll"), or the C++ name when unregistered.
    const std::string& TypeName() const { return typeName_; }
    /// Its place in the world's creation order: later components have larger numbers.
    uint64_t CreationOrder() const { return order_; }

    /// Loaded step: once, when the document (scene or template) that made the component has been
    /// read, whether its object is active or not. For taking memory up front; components added
    /// by code outside a document have none.
    virtual void OnLoaded() {}
    /// Creation step: once, when the object is first active in the hierarchy.
    virtual void OnCreate() {}
    /// Activation step: each time the component becomes enabled-and-active.
    virtual void OnActivate() {}
    /// Deactivation step: each time it stops being enabled-and-active (also before destruction).
    virtual void OnDeactivate() {}
    /// First-frame step: once, before the first per-frame step.
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    /// Fixed step: once per 0.02 s of game time, before physics.
    virtual void OnFixedStep() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    friend class Behaviour;
    SceneObject* object_ = nullptr;
    std::string typeName_;
    unsigned hooks_ = 0;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false;      // activation step has run without a matching deactivation
    bool started_ = false;
    bool destroyed_ = false;   // destroy has taken effect or is under way
};

/// A game behaviour: a component with timed routines and calls scheduled by name.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    /// Starts a routine; it runs at once up to its first wait. Routines stop when the object is
    /// deactivated or destroyed. Starting one on an inactive object logs a warning and does nothing.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Calls `fn` after `delay` seconds of game time, under a name that Cancel and IsScheduled use.
    /// Scheduled calls go on while the object is inactive; they stop only when it is destroyed.
    void Schedule(std::string_view name, float delay, std::function<void()> fn);
    /// The same, then every `interval` seconds until cancelled.
    void ScheduleRepeating(std::string_view name, float delay, float interval, std::function<void()> fn);
    void Cancel(std::string_view name);
    void CancelAll();
    bool IsScheduled(std::string_view name) const;
};

}  // namespace parapet
