#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SceneObject.h"

namespace parapet {

class World;

/// An engine facility that takes part in the frame (input, physics, tweens, rendering, pacing).
/// Systems run in the order they were added.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Start of the frame, before the fixed steps (input is read here).
    virtual void BeginFrame(World&) {}
    /// One fixed step of `dt` game seconds, after the behaviours' fixed steps (physics, contacts).
    virtual void FixedStep(World&, float /*dt*/) {}
    /// After the routines and scheduled calls (tweens).
    virtual void AfterRoutines(World&) {}
    /// After the late steps.
    virtual void Render(World&) {}
    /// Last, after destroys and scene loads (frame pacing).
    virtual void EndFrame(World&) {}
    /// A scene object is about to be destroyed (after its behaviours' destroy steps).
    virtual void OnObjectDestroyed(SceneObject&) {}
};

/// Everything that runs: the objects of the current scene and those kept across scenes, the clock,
/// the scheduler, the random source and the systems. One world is current at a time; the game's
/// singletons and routines reach it through World::Current().
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    Clock clock;
    Scheduler scheduler{clock};
    Random random;

    /// A new active object, a root unless a parent is given.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Destroys the object and its children at the end of the frame, or after `delay` game seconds.
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);

    /// An active object by name, or by a path of names ("Canvas/Start_Btn"), or nullptr.
    SceneObject* Find(std::string_view nameOrPath) const;
    /// Any object by name or path, active or not.
    SceneObject* FindIncludingInactive(std::string_view nameOrPath) const;
    /// The first active object's enabled component registered as `typeName`, or nullptr.
    Component* FindComponentByName(std::string_view typeName) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> Roots() const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    /// Calls `f(T*)` for each T FindObjectsOfType would list, without building the list. `f`
    /// must not make or destroy components.
    template <class T, class F>
    void ForEachObjectOfType(F&& f, bool includeInactive = false) const {
        for (size_t i = 0; i < components_.Size(); ++i) {
            Component* c = components_.At(i);
            if (!c || c->destroyed_) continue;
            if (!includeInactive && !c->IsActiveAndEnabled()) continue;
            if (auto* t = dynamic_cast<T*>(c)) f(t);
        }
    }

    /// While a batch is open, new components wait for the batch to close before their creation
    /// and activation steps, so a document's references are all set before any behaviour runs.
    void BeginBatch();
    void EndBatch();

    void AddSystem(std::unique_ptr<WorldSystem> system);
    template <class T>
    T* GetSystem() const;

    SceneManager& Scenes() { return *sceneManager_; }

    /// Keeps `c` in the list of its kind `T` while it is enabled and active (call from its
    /// activation and deactivation steps); Tracked<T>() lists them in creation order, so that a
    /// lookup of such components walks only those and never the whole world.
    template <class T>
    void Track(T* c) { tracked_[typeid(T)].Add(c, c->CreationOrder()); }
    template <class T>
    void Untrack(T* c) { tracked_[typeid(T)].Remove(c, c->CreationOrder()); }
    template <class T>
    const ComponentList& Tracked() const {
        static const ComponentList none;
        auto it = tracked_.find(typeid(T));
        return it == tracked_.end() ? none : it->second;
    }

    /// One whole frame of `unscaledSeconds`: input, fixed steps, first-frame steps, per-frame
    /// steps, routines and scheduled calls, systems' after-routines, late steps, render,
    /// end-of-frame routines, destroys and scene loads, systems' end of frame.
    void Frame(double unscaledSeconds);

    /// Destroys every root object not kept across scenes, at once (scene loads only).
    void UnloadSceneObjects();
    /// Destroys everything at once (shutdown).
    void DestroyAll();

    long ObjectCount() const;
    /// Objects made since the world began; a lookup by name that failed can only succeed once
    /// this has grown (names are given when an object is made).
    unsigned long ObjectsMade() const { return objectsMade_; }

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component* c);
    void Activate(SceneObject& root);
    void Deactivate(SceneObject& root);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* c);
    void RunDestroys();
    void CompactLists();
    void ForgetComponent(Component& c);
    template <class F>
    void ForEachComponent(ComponentList& list, F&& f);

    std::vector<std::unique_ptr<SceneObject>> objects_;  // null entries are tombstones
    unsigned long objectsMade_ = 0;
    size_t objectHoles_ = 0;  // tombstones in objects_ since the last compaction
    uint64_t nextOrder_ = 1;
    ComponentList components_;  // every live component
    // The enabled-and-active components with each per-frame step, and those not started yet.
    ComponentList fixedSteppers_, framers_, lateFramers_, unstarted_;
    std::unordered_map<std::type_index, ComponentList> tracked_;
    std::vector<Component*> batchPending_;
    int batchDepth_ = 0;
    /// Live components with each of the fixed, frame and late steps, and in all: what the step
    /// lists and the unstarted list may have to hold at once.
    size_t withFixedStep_ = 0, withFrame_ = 0, withLateFrame_ = 0, live_ = 0;
    void CountHooks(const Component& c, int sign);
    void ReserveStepLists();
    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<PendingDestroy> dueDestroys_;  ///< RunDestroys' scratch, kept to avoid allocations
    /// The lists of one walk over a subtree (Activate, Deactivate, DestroyNow), one set per
    /// nesting depth (a behaviour's step may switch or destroy other objects), kept between walks
    /// so that switching an object on or off allocates nothing once they have grown.
    struct WalkScratch {
        std::vector<SceneObject*> stack;
        std::vector<SceneObject*> subtree;  ///< DestroyNow's objects, by pointer
        std::vector<Ref<SceneObject>> order;
        std::vector<Ref<Component>> components;
        /// Room for the trees a battle switches and ends (a soldier with its ragdoll), so that
        /// the first such walk does not grow the lists step by step.
        WalkScratch();
    };
    std::vector<std::unique_ptr<WalkScratch>> walkScratch_;
    size_t walkDepth_ = 0;
    /// The next depth's lists, emptied, for as long as this lives.
    class Walk {
    public:
        explicit Walk(World& world);
        ~Walk() { --world_.walkDepth_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        WalkScratch& lists;

    private:
        World& world_;
    };
    /// Fills `w.order` with the objects under `root`, parents first.
    static void CollectTree(WalkScratch& w, SceneObject& root, bool activating);
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemsByType_;
    std::unique_ptr<SceneManager> sceneManager_;
    World* previous_ = nullptr;
    bool inFixedStep_ = false;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (size_t i = 0; i < components_.Size(); ++i) {
        Component* c = components_.At(i);
        if (!c || c->destroyed_) continue;
        if (!includeInactive && !c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (size_t i = 0; i < components_.Size(); ++i) {
        Component* c = components_.At(i);
        if (!c || c->destroyed_) continue;
        if (!includeInactive && !c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
T* World::GetSystem() const {
    auto it = systemsByType_.find(typeid(T));
    if (it != systemsByType_.end()) return static_cast<T*>(it->second);
    for (auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

/// The registered names of component types, filled by the component registry.
std::unordered_map<std::type_index, std::string>& ComponentTypeNames();

}  // namespace parapet
