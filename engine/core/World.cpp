/*
 * Owns the scene objects and systems and drives them through each frame. Components enter through
 * Register, which numbers them, and ActivateComponent puts them in the step lists that Frame
 * walks; deactivation takes them out again. Behaviour steps may create, switch or destroy things
 * in the middle of a walk, so walks use refs and re-check state, and requested destroys are queued
 * until the end of the frame. Objects and list members that leave are cleared away later by
 * CompactLists.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"

namespace parapet {
namespace {
World* current = nullptr;
}

std::unordered_map<std::type_index, std::string>& ComponentTypeNames() {
    // A function-local static is built on first use, so names can be registered from other static
    // initialisers whatever their order.
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}

World::World() : sceneManager_(std::make_unique<SceneManager>(*this)) {
    // Remembers the world that was current, so that the destructor can hand the role back.
    previous_ = current;
    current = this;
    // A walk within a walk (a step that switches another object) is common; deeper ones are not.
    constexpr int kWalkDepths = 2;
    walkScratch_.reserve(8);
    for (int i = 0; i < kWalkDepths; ++i) walkScratch_.push_back(std::make_unique<WalkScratch>());
    constexpr size_t kDestroys = 64;
    pendingDestroys_.reserve(kDestroys);
    dueDestroys_.reserve(kDestroys);
}

World::~World() {
    // Objects go before systems, because DestroyNow still calls OnObjectDestroyed on each system.
    DestroyAll();
    systems_.clear();
    if (current == this) current = previous_;
}

World* World::Current() { return current; }

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    objects_.push_back(std::move(object));
    ++objectsMade_;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
        // A new transform starts dirty, which would stop MarkDirty at once; clearing the flag
        // makes it run.
        raw->transform.dirty_ = false;
        raw->transform.MarkDirty();
    }
    return raw;
}

void World::Register(Component* c) {
    // Order numbers start at 1 and only grow, so they are unique and follow creation. The lists
    // take them as the key for adding and removing.
    c->order_ = nextOrder_++;
    components_.Add(c, c->order_);
    // Counted by the hook bits, and ForgetComponent subtracts by the same bits, so hooks_ must be
    // set before this and not change afterwards.
    CountHooks(*c, 1);
    if (batchDepth_ > 0) {
        batchPending_.push_back(c);
        return;
    }
    if (c->object_->ActiveInHierarchy()) ActivateComponent(*c);
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
    // Only the outermost EndBatch does the work; one without a matching BeginBatch is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<Component*> pending;
    // The depth is already 0 here, so components made by the steps below are activated by Register
    // itself. Swapping the list out also lets a step open a new batch without disturbing this
    // loop.
    pending.swap(batchPending_);
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    ReserveStepLists();
    // Two passes, so that each component of the batch has had OnLoaded before this loop activates
    // the first of them. The refs are read again each time because a step may destroy a later
    // component.
    for (auto& ref : refs)
        if (Component* c = ref.Get(); c && !c->destroyed_) c->OnLoaded();
    for (auto& ref : refs) {
        Component* c = ref.Get();
        if (!c || c->destroyed_) continue;
        if (c->object_->ActiveInHierarchy()) ActivateComponent(*c);
    }
}

static bool IsPending(const std::vector<Component*>& pending, const Component* c) {
    return std::find(pending.begin(), pending.end(), c) != pending.end();
}

void World::ActivateComponent(Component& c) {
    // A component still waiting in an open batch is skipped here, even if its object is switched
    // on meanwhile; EndBatch activates it.
    if (c.destroyed_ || (batchDepth_ > 0 && IsPending(batchPending_, &c))) return;
    Ref<Component> ref(&c);
    if (!c.created_) {
        // Set before the call, so that switching the object off and on inside OnCreate does not
        // run OnCreate twice. A disabled component gets OnCreate too, but not OnActivate.
        c.created_ = true;
        c.OnCreate();
        // The ref is tested first, since c may no longer exist after OnCreate.
        if (!ref || !c.object_->ActiveInHierarchy()) return;  // the creation step may deactivate
    }
    if (c.enabled_ && !c.active_) {
        // The flag and the lists are set before OnActivate, so a component that disables itself
        // there is taken out again properly by DeactivateComponent.
        c.active_ = true;
        if (c.hooks_ & kHookFixedStep) fixedSteppers_.Add(&c, c.order_);
        if (c.hooks_ & kHookFrame) framers_.Add(&c, c.order_);
        if (c.hooks_ & kHookLateFrame) lateFramers_.Add(&c, c.order_);
        // A component switched off before its first frame step comes back here on its next
        // activation, so that step is postponed, not lost.
        if (!c.started_) unstarted_.Add(&c, c.order_);
        c.OnActivate();
    }
}

void World::DeactivateComponent(Component& c) {
    if (c.active_) {
        // Cleared before OnDeactivate, so a nested deactivation finds nothing left to do.
        c.active_ = false;
        fixedSteppers_.Remove(&c, c.order_);
        framers_.Remove(&c, c.order_);
        lateFramers_.Remove(&c, c.order_);
        unstarted_.Remove(&c, c.order_);
        c.OnDeactivate();
    }
}

void World::CountHooks(const Component& c, int sign) {
    auto count = [sign](size_t& n) { n = sign > 0 ? n + 1 : n - 1; };
    count(live_);
    if (c.hooks_ & kHookFixedStep) count(withFixedStep_);
    if (c.hooks_ & kHookFrame) count(withFrame_);
    if (c.hooks_ & kHookLateFrame) count(withLateFrame_);
}

void World::ReserveStepLists() {
    // Every loaded component may be switched on later (a pooled bullet, a later wave's soldier),
    // so the lists get room for all of them now, while a document is being loaded. Twice as
    // much, since a member that leaves keeps its place as a hole until the end of the frame,
    // while another may join.
    fixedSteppers_.Reserve(2 * withFixedStep_);
    framers_.Reserve(2 * withFrame_);
    lateFramers_.Reserve(2 * withLateFrame_);
    unstarted_.Reserve(2 * live_);
}

void World::ForgetComponent(Component& c) {
    components_.Remove(&c, c.order_);
    // Drops the component from the batch as well, or EndBatch would build a ref from a pointer to
    // a freed component.
    CountHooks(c, -1);
    // Not active any more, so in no step list; a tracked kind's list is left in its deactivation.
    if (!batchPending_.empty()) std::erase(batchPending_, &c);
}

World::WalkScratch::WalkScratch() {
    constexpr size_t kObjects = 256;
    stack.reserve(kObjects / 2);
    subtree.reserve(kObjects);
    order.reserve(kObjects);
    components.reserve(2 * kObjects);
}

// Picks the scratch set for the current nesting depth and adds one if the depth is new: with two
// sets and walkDepth_ at 2, a third is made. The sets are held by pointer, so growing the vector
// leaves the references of outer walks valid. The initialiser reads the parameter because world_
// is declared after lists and is not yet set.
World::Walk::Walk(World& world) : lists(world.walkDepth_ < world.walkScratch_.size()
                                            ? *world.walkScratch_[world.walkDepth_]
                                            : *world.walkScratch_.emplace_back(std::make_unique<WalkScratch>())),
                                    world_(world) {
    ++world_.walkDepth_;
    lists.stack.clear();
    lists.subtree.clear();
    lists.order.clear();
    lists.components.clear();
}

void World::CollectTree(WalkScratch& w, SceneObject& root, bool activating) {
    // An activation takes children in order and skips switched-off objects with what is under
    // them; a deactivation takes everything, last child first.
    w.stack.push_back(&root);
    // The stack gives back the last push first. For a root with children A and B, activation
    // pushes B then A and yields root, A, B; deactivation pushes A then B and yields root, B, A.
    while (!w.stack.empty()) {
        SceneObject* o = w.stack.back();
        w.stack.pop_back();
        if (activating && !o->activeSelf_) continue;
        w.order.emplace_back(o);
        if (activating)
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) w.stack.push_back(*it);
        else
            for (SceneObject* child : o->children_) w.stack.push_back(child);
    }
}

void World::Activate(SceneObject& root) {
    // Parents before children, components in the order they were added; each step re-checks,
    // because a behaviour may switch objects off from inside its own activation.
    Walk walk(*this);
    WalkScratch& w = walk.lists;
    CollectTree(w, root, true);
    for (auto& ref : w.order) {
        SceneObject* o = ref.Get();
        if (!o || !o->ActiveInHierarchy()) continue;
        w.components.clear();
        // Works on a copy, since a step may add or remove components on this object. One added
        // outside a batch is activated by Register.
        for (auto& c : o->components_) w.components.emplace_back(c.get());
        for (auto& cref : w.components) {
            Component* c = cref.Get();
            if (c && o->ActiveInHierarchy()) ActivateComponent(*c);
        }
    }
}

void World::Deactivate(SceneObject& root) {
    Walk walk(*this);
    WalkScratch& w = walk.lists;
    CollectTree(w, root, false);
    for (auto& ref : w.order) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        w.components.clear();
        for (auto& c : o->components_) w.components.emplace_back(c.get());
        for (auto& cref : w.components) {
            Component* c = cref.Get();
            if (!c) continue;
            DeactivateComponent(*c);
            // Routines stop with their object; scheduled calls go on.
            scheduler.StopAll(*c);
        }
    }
}

void World::Destroy(SceneObject* object, float delay) {
    if (!object) return;
    // A negative delay counts as 0. The due time is in game time, so at time 5 a delay of 2 falls
    // due at 7.
    pendingDestroys_.push_back({Ref<SceneObject>(object), {}, clock.time + std::max(0.0f, delay)});
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    pendingDestroys_.push_back({{}, Ref<Component>(component), clock.time + std::max(0.0f, delay)});
}

void World::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    DeactivateComponent(*c);
    // OnDestroy is paired with OnCreate: a component that was never created gets neither.
    if (c->created_) c->OnDestroy();
    c->destroyed_ = true;
    scheduler.RemoveOwner(*c);
    ForgetComponent(*c);
    SceneObject* o = c->object_;
    auto& list = o->components_;
    auto owned = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    // Erasing the owning pointer frees the component, so this comes after the scheduler and the
    // lists have let go of it.
    if (owned != list.end()) list.erase(owned);
}

void World::DestroyNow(SceneObject* object) {
    if (!object || object->destroyed_) return;
    // Deactivation steps run before the destroy steps. Its walk has ended when this call returns,
    // so the walk below can reuse the same scratch set.
    if (object->ActiveInHierarchy()) Deactivate(*object);
    Walk walk(*this);
    std::vector<SceneObject*>& subtree = walk.lists.subtree;
    std::vector<SceneObject*>& stack = walk.lists.stack;
    stack.push_back(object);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (SceneObject* child : o->children_) stack.push_back(child);
    }
    // Destroy steps first, while the whole subtree is still there to look at.
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_)
            if (c->created_ && !c->destroyed_) {
                // Set before the call, so lookups made from inside OnDestroy already pass over
                // this component.
                c->destroyed_ = true;
                c->OnDestroy();
            }
    }
    for (SceneObject* o : subtree) {
        o->destroyed_ = true;
        for (auto& c : o->components_) {
            // Also covers components that were never created, which the loop above left unmarked.
            c->destroyed_ = true;
            scheduler.RemoveOwner(*c);
            ForgetComponent(*c);
        }
        for (auto& s : systems_) s->OnObjectDestroyed(*o);
    }
    // Only the top object needs unlinking from its parent; the links inside the subtree vanish
    // together with it.
    if (object->parent_) std::erase(object->parent_->children_, object);
    object->parent_ = nullptr;
    for (SceneObject* o : subtree) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
        if (it != objects_.end()) {
            // Leaves a null entry that the lookups skip, and counts it so that CompactLists knows
            // there is something to remove.
            it->reset();
            ++objectHoles_;
        }
    }
}

void World::RunDestroys() {
    if (pendingDestroys_.empty()) return;
    // Destroy steps may ask for more destroys: those join pendingDestroys_, never the due list.
    std::vector<PendingDestroy> due;
    due.swap(dueDestroys_);
    due.clear();
    size_t kept = 0;
    for (auto& d : pendingDestroys_) {
        // The small tolerance lets a destroy run on its intended frame despite rounding. Entries
        // not yet due are moved to the front in order: with due times 7, 3 and 9 at time 5, 7 and
        // 9 stay and the list shrinks to two.
        if (clock.time + 1e-6 >= d.due)
            due.push_back(d);
        else
            pendingDestroys_[kept++] = d;
    }
    pendingDestroys_.resize(kept);
    for (auto& d : due) {
        if (SceneObject* o = d.object.Get()) DestroyNow(o);
        if (Component* c = d.component.Get()) DestroyComponentNow(c);
    }
    due.clear();
    dueDestroys_.swap(due);
}

void World::UnloadSceneObjects() {
    // Roots returns a copy, so the loop is unaffected by objects leaving objects_. The flag is
    // read on roots only; a child goes or stays with its root.
    for (SceneObject* root : Roots())
        if (!root->keepAcrossScenes) DestroyNow(root);
    CompactLists();
}

void World::DestroyAll() {
    for (SceneObject* root : Roots()) DestroyNow(root);
    CompactLists();
    objects_.clear();
    objectHoles_ = 0;
}

void World::CompactLists() {
    // The object list is walked only when something left it: a frame costs nothing per
    // object that merely stands there.
    if (objectHoles_ > 0) {
        std::erase_if(objects_, [](auto& p) { return !p; });
        objectHoles_ = 0;
    }
    for (ComponentList* list : {&components_, &fixedSteppers_, &framers_, &lateFramers_, &unstarted_}) list->Compact();
    for (auto& [type, list] : tracked_) list.Compact();
    scheduler.Compact();
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (o && !o->destroyed_ && !o->parent_) roots.push_back(o.get());
    return roots;
}

namespace {
bool PathMatches(const SceneObject& o, std::string_view path) {
    // Matches from the last name upwards: for "Canvas/Start_Btn" the object must be named
    // Start_Btn and its direct parent Canvas. Canvas need not be a root, so a path may start
    // anywhere in the tree.
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return o.name == path;
    if (o.name != path.substr(slash + 1)) return false;
    const SceneObject* parent = o.Parent();
    return parent && PathMatches(*parent, path.substr(0, slash));
}
}  // namespace

SceneObject* World::Find(std::string_view nameOrPath) const {
    // Objects are kept in creation order, so among several matches the oldest wins.
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->ActiveInHierarchy() && PathMatches(*o, nameOrPath)) return o.get();
    return nullptr;
}

SceneObject* World::FindIncludingInactive(std::string_view nameOrPath) const {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && PathMatches(*o, nameOrPath)) return o.get();
    return nullptr;
}

Component* World::FindComponentByName(std::string_view typeName) const {
    for (auto& o : objects_) {
        if (!o || o->destroyed_ || !o->ActiveInHierarchy()) continue;
        if (Component* c = o->GetComponentByName(typeName); c && c->Enabled()) return c;
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->ActiveInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->ActiveInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

long World::ObjectCount() const {
    long n = 0;
    for (auto& o : objects_)
        if (o && !o->destroyed_) ++n;
    return n;
}

void World::AddSystem(std::unique_ptr<WorldSystem> system) {
    WorldSystem* raw = system.get();
    systems_.push_back(std::move(system));
    // typeid of the dereferenced pointer gives the concrete type, so system must not be null.
    // GetSystem falls back to a cast search when asked for a base type.
    systemsByType_[typeid(*raw)] = raw;
}

// Passes the last order number given so far as the bound: if nextOrder_ is 41, the bound is 40 and
// a component made during the pass gets 41. Components that have not started are skipped, so one
// made this frame gets no fixed step before its first-frame step.
template <class F>
void World::ForEachComponent(ComponentList& list, F&& f) {
    // Components created during the pass join on the next one.
    list.Walk(nextOrder_ - 1, [&f](Component& c) {
        if (c.started_) f(c);
    });
}

void World::Frame(double unscaledSeconds) {
    current = this;
    clock.BeginFrame(unscaledSeconds);
    MainThreadQueue::Get().Drain();
    for (auto& s : systems_) s->BeginFrame(*this);

    // Fixed steps for every 0.02 s of game time that has passed.
    while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + 1e-6) {
        // Advanced first, so a step sees the time it leads up to. With a step of 0.02, fixedTime
        // 1.00 and time 1.05, steps run at 1.02 and 1.04 and the remaining 0.01 waits for a later
        // frame.
        clock.fixedTime += clock.fixedDeltaTime;
        inFixedStep_ = true;
        ForEachComponent(fixedSteppers_, [](Component& c) { c.OnFixedStep(); });
        for (auto& s : systems_) s->FixedStep(*this, clock.fixedDeltaTime);
        inFixedStep_ = false;
    }

    unstarted_.Walk(nextOrder_ - 1, [this](Component& c) {
        // Marked even without a first-frame hook, because ForEachComponent requires it. As this
        // pass precedes the per-frame one, a component started here can get OnFrame in the same
        // frame.
        c.started_ = true;
        unstarted_.Remove(&c, c.order_);
        if (c.hooks_ & kHookFirstFrame) c.OnFirstFrame();
    });
    ForEachComponent(framers_, [](Component& c) { c.OnFrame(); });
    scheduler.RunRoutines();
    scheduler.RunScheduledCalls();
    for (auto& s : systems_) s->AfterRoutines(*this);
    ForEachComponent(lateFramers_, [](Component& c) { c.OnLateFrame(); });
    for (auto& s : systems_) s->Render(*this);
    scheduler.RunEndOfFrame();

    // Destroys run last, so a behaviour that destroys an object this frame still sees it whole.
    RunDestroys();
    sceneManager_->ProcessPending();
    // Runs after the step passes, the destroys and the scene manager, so the holes they left are
    // cleared together.
    CompactLists();
    for (auto& s : systems_) s->EndFrame(*this);
}

}  // namespace parapet
