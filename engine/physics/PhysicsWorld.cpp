#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace parapet {

using detail::BodySlot;
using detail::ColliderSlot;

PhysicsWorld::Impl::Impl() {
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dynamics.setGravity(detail::ToBt(gravity));
    // Static colliders are put to sleep and their bounds updated only when they move.
    dynamics.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints)
        if (j.constraint) dynamics.removeConstraint(j.constraint.get());
    joints.clear();
    for (auto& b : bodies) {
        if (b->inWorld) dynamics.removeRigidBody(b->body.get());
        b->rb->slot_ = nullptr;
        b->rb->physics_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) dynamics.removeCollisionObject(c->object.get());
        c->collider->slot_ = nullptr;
        c->collider->physics_ = nullptr;
    }
    bodies.clear();
    colliders.clear();
}

void PhysicsWorld::Impl::Adopt(World& w, PhysicsWorld& owner) {
    if (!world) world = &w;
    if (adopted) return;
    adopted = true;
    // Components that became active before this system joined the world. Only from a fixed
    // step or a query: never while a document is still being built.
    for (Rigidbody* rb : w.FindObjectsOfType<Rigidbody>())
        if (!rb->slot_) owner.Register(*rb);
    for (Collider* c : w.FindObjectsOfType<Collider>())
        if (!c->slot_) owner.Register(*c);
}

ColliderSlot& PhysicsWorld::Impl::AddCollider(Collider& c) {
    std::unique_ptr<ColliderSlot> slot;
    if (!spareColliders.empty()) {
        slot = std::move(spareColliders.back());
        spareColliders.pop_back();
        *slot = ColliderSlot{};
    } else {
        slot = std::make_unique<ColliderSlot>();
    }
    slot->collider = &c;
    slot->id = nextId++;
    slot->index = colliders.size();
    slot->owner.single = slot.get();
    ColliderSlot& ref = *slot;
    colliders.push_back(std::move(slot));
    structureChanged = true;
    ResolveBody(ref);
    return ref;
}

void PhysicsWorld::Impl::RemoveCollider(ColliderSlot& slot) {
    TearDownCollider(slot);
    DropPairsOf(slot.id);
    if (slot.body) std::erase(slot.body->triggers, &slot);
    slot.collider->slot_ = nullptr;
    size_t i = slot.index;
    std::unique_ptr<ColliderSlot> gone = std::move(colliders[i]);
    if (i != colliders.size() - 1) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();
    spareColliders.push_back(std::move(gone));
}

std::unique_ptr<BodySlot> PhysicsWorld::Impl::MakeBodySlot() {
    auto slot = std::make_unique<BodySlot>();
    slot->body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &emptyShape));
    // Room for a few colliders, so that a reused slot seldom grows its lists.
    slot->solids.reserve(4);
    slot->triggers.reserve(4);
    return slot;
}

BodySlot& PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    std::unique_ptr<BodySlot> slot;
    if (spareBodies.empty()) {
        slot = MakeBodySlot();
    } else {
        // Everything as new, keeping the Bullet body's memory and the lists' room.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape);
        std::unique_ptr<BodySlot> spare = std::move(spareBodies.back());
        spareBodies.pop_back();
        std::unique_ptr<btRigidBody> body = std::move(spare->body);
        std::vector<ColliderSlot*> solids = std::move(spare->solids);
        std::vector<ColliderSlot*> triggers = std::move(spare->triggers);
        *spare = BodySlot{};
        body->~btRigidBody();
        new (body.get()) btRigidBody(info);
        spare->body = std::move(body);
        solids.clear();
        triggers.clear();
        spare->solids = std::move(solids);
        spare->triggers = std::move(triggers);
        slot = std::move(spare);
    }
    slot->rb = &rb;
    slot->id = nextId++;
    slot->index = bodies.size();
    slot->owner.body = slot.get();
    slot->body->setUserPointer(&slot->owner);
    BodySlot& ref = *slot;
    bodies.push_back(std::move(slot));
    writeOrderDirty = true;
    structureChanged = true;
    // Colliders below the new body move with it from now on.
    rb.gameObject().ForEachInChildren<Collider>(true, [](Collider* c) {
        if (c->slot_) c->slot_->resolveBody = true;
    });
    return ref;
}

void PhysicsWorld::Impl::RemoveBody(BodySlot& slot) {
    TakeOutOfWorld(slot);
    // Its colliders become static, or join a body further up, at the next sync. Some may have
    // found this body without being built into it yet, so look at every collider.
    for (auto& c : colliders)
        if (c->body == &slot) {
            TearDownCollider(*c);
            c->body = nullptr;
            c->resolveBody = true;
        }
    slot.rb->slot_ = nullptr;
    size_t i = slot.index;
    std::unique_ptr<BodySlot> gone = std::move(bodies[i]);
    if (i != bodies.size() - 1) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
    gone->compound.reset();
    spareBodies.push_back(std::move(gone));
    writeOrderDirty = true;
    structureChanged = true;
}

void PhysicsWorld::Impl::ReserveRoom() {
    // Every slot, live or spare, may be live at once; each collider may own a collision object,
    // and each body may be in Bullet's world.
    const size_t colliderSlots = colliders.size() + spareColliders.size();
    const size_t bodySlots = bodies.size() + spareBodies.size();
    const size_t objects = colliderSlots + spareObjects.size();
    colliders.reserve(colliderSlots);
    spareColliders.reserve(colliderSlots);
    bodies.reserve(bodySlots);
    spareBodies.reserve(bodySlots);
    writeOrder.reserve(bodySlots);
    spareObjects.reserve(objects);
    spareShapes.reserve(kSpareShapes + prepared.colliders);
    const int inBullet = static_cast<int>(objects + bodySlots);
    dynamics.getCollisionObjectArray().reserve(inBullet);
    dynamics.getNonStaticRigidBodies().reserve(static_cast<int>(bodySlots));
    dynamics.getSimulationIslandManager()->getUnionFind().allocate(inBullet);
    // The step also keeps lists of the bodies and manifolds of its islands (five of them) that
    // double as they grow, each handing its old block back: a block of each size they pass
    // through on the way to one pointer an object lets them grow without the heap.
    constexpr int kStepLists = 5;
    for (size_t n = stepListRoom ? 2 * stepListRoom : 1; n <= size_t(inBullet); n *= 2) {
        ReserveBulletBlocks(n * sizeof(void*), kStepLists);
        stepListRoom = n;
    }
    // A step's contacts: a manifold's four points for each body resting on something, and for
    // the contact callbacks, each collider touching one other.
    constexpr int kContactsPerBody = 4;
    solver.Reserve(static_cast<int>(bodySlots), kContactsPerBody * static_cast<int>(bodySlots),
                   static_cast<int>(bodySlots));
    contacts.reserve(colliderSlots);
    events.reserve(colliderSlots);
    gonePairs.reserve(colliderSlots);
    touching.reserve(colliderSlots);
    ReserveSweepHits(colliderSlots);
}

void PhysicsWorld::Prepare(SceneObject& object) {
    Impl& m = *impl_;
    object.ForEachInChildren<Collider>(true, [&m](Collider* c) {
        if (c->slot_ || c->prepared_) return;
        c->prepared_ = true;
        ++m.prepared.colliders;
        m.spareColliders.push_back(std::make_unique<ColliderSlot>());
        m.PrepareShape(c->GetWorldShape());
        m.spareObjects.push_back(std::make_unique<btCollisionObject>());
    });
    object.ForEachInChildren<Rigidbody>(true, [&m](Rigidbody* rb) {
        if (rb->slot_ || rb->prepared_) return;
        rb->prepared_ = true;
        ++m.prepared.bodies;
        m.spareBodies.push_back(m.MakeBodySlot());
    });
    // Bullet's blocks go back to its free lists, never to the heap: they are made for as many
    // prepared objects as there ever were at once.
    auto beyondMost = [](size_t now, size_t& most) {
        const int more = now > most ? static_cast<int>(now - most) : 0;
        most = std::max(most, now);
        return more;
    };
    const int bodies = beyondMost(m.prepared.bodies, m.prepared.mostBodies);
    const int proxies = beyondMost(m.prepared.colliders, m.prepared.mostColliders) + bodies;
    // A broadphase entry is a proxy and a tree leaf, and the leaf brings one inner node.
    ReserveBulletBlocks(sizeof(btDbvtProxy), proxies);
    ReserveBulletBlocks(sizeof(btDbvtNode), 2 * proxies);
    // A contact of a body of several colliders keeps two short lists of pointers: its children's
    // contact algorithms and their manifolds.
    ReserveBulletBlocks(2 * sizeof(void*), 2 * bodies);
    ReserveBulletBlocks(4 * sizeof(void*), bodies);
    m.ReserveRoom();
}

PhysicsWorld::PhysicsWorld() : impl_((UseBulletFreeLists(), std::make_unique<Impl>())) {}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) {
    impl_->gravity = gravity;
    impl_->dynamics.setGravity(detail::ToBt(gravity));
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->gravity) b->body->setGravity(detail::ToBt(gravity));
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    CollisionMatrix before = impl_->matrix;
    impl_->matrix.Set(layerA, layerB, collide);
    if (!(before == impl_->matrix)) impl_->matrixChanged = true;
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const { return impl_->matrix.Collides(layerA, layerB); }

const CollisionMatrix& PhysicsWorld::Matrix() const { return impl_->matrix; }

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    uint64_t ka = detail::HandleKey(a), kb = detail::HandleKey(b);
    auto& la = impl_->ignored[ka];
    auto& lb = impl_->ignored[kb];
    bool already = std::find(la.begin(), la.end(), kb) != la.end();
    if (ignore == already) return;
    if (ignore) {
        la.push_back(kb);
        lb.push_back(ka);
        if (a.slot_ && b.slot_) {
            impl_->touching.Erase(detail::PairKey(a.slot_->id, b.slot_->id));
            // Drop the broadphase pair now; the filter keeps it from coming back.
            btCollisionObject* oa = a.slot_->object ? a.slot_->object.get()
                                    : a.slot_->body ? a.slot_->body->body.get() : nullptr;
            btCollisionObject* ob = b.slot_->object ? b.slot_->object.get()
                                    : b.slot_->body ? b.slot_->body->body.get() : nullptr;
            if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle() &&
                !impl_->needBroadphaseCollision(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
                impl_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
                    oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), &impl_->dispatcher);
        }
    } else {
        std::erase(la, kb);
        std::erase(lb, ka);
        // The broadphase finds pairs of resting objects only when they join it again.
        for (Collider* c : {&a, &b})
            if (c->slot_) {
                impl_->TearDownCollider(*c->slot_);
                c->slot_->resolveBody = true;
            }
    }
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const { return impl_->Ignored(a, b); }

int PhysicsWorld::AddBallJoint(Rigidbody& a, Rigidbody& b, Vec3 worldAnchor) {
    detail::Joint j;
    j.id = impl_->nextJointId++;
    j.a = &a;
    j.b = &b;
    auto localPivot = [&](Rigidbody& rb) {
        Transform& t = rb.transform();
        return detail::ToBt(glm::inverse(t.Rotation()) * (worldAnchor - t.Position()));
    };
    j.pivotA = localPivot(a);
    j.pivotB = localPivot(b);
    ++a.joints_;
    ++b.joints_;
    impl_->joints.push_back(std::move(j));
    return impl_->joints.back().id;
}

void PhysicsWorld::RemoveJoint(int jointId) {
    auto& joints = impl_->joints;
    auto it = std::find_if(joints.begin(), joints.end(), [&](auto& j) { return j.id == jointId; });
    if (it == joints.end()) return;
    if (it->constraint) impl_->dynamics.removeConstraint(it->constraint.get());
    for (Rigidbody* rb : {it->a.Get(), it->b.Get()})
        if (rb) --rb->joints_;
    joints.erase(it);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    Stats s;
    s.colliders = static_cast<int>(impl_->colliders.size());
    s.bodies = static_cast<int>(impl_->bodies.size());
    s.touchingPairs = static_cast<int>(impl_->touching.size());
    s.sweeps = impl_->sweepsLastStep;
    s.steps = impl_->steps;
    s.spareShapes = static_cast<int>(impl_->spareShapes.size());
    s.spareObjects = static_cast<int>(impl_->spareObjects.size());
    return s;
}

void PhysicsWorld::FixedStep(World& world, float dt) {
    Impl& m = *impl_;
    m.Adopt(world, *this);
    if (dt <= 0) return;
    m.Sync(true);
    m.PrepareBodies(dt);
    // One Bullet step of exactly dt: with no sub-steps and no interpolation a run repeats exactly.
    m.dynamics.stepSimulation(dt, 0);
    m.MoveFreeBodies(dt);
    m.StopFastCompounds();
    m.WriteBack();
    m.SyncColliderPoses();
    m.GatherContacts(dt);
    m.MakeEvents(dt);
    ++m.steps;
    m.Dispatch();
}

void PhysicsWorld::OnObjectDestroyed(SceneObject& object) {
    for (auto& comp : object.Components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) {
            if (c->physics_ == this) Unregister(*c);
            Forget(*c);
            if (c->prepared_) impl_->DropPreparedCollider(*c);
            c->prepared_ = false;
        } else if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
            if (rb->physics_ == this) Unregister(*rb);
            if (rb->prepared_) impl_->DropPreparedBody();
            rb->prepared_ = false;
        }
    }
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.slot_) return;
    if (!impl_->world) impl_->world = &collider.world();
    collider.physics_ = this;
    collider.slot_ = &impl_->AddCollider(collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.slot_) impl_->RemoveCollider(*collider.slot_);
    collider.slot_ = nullptr;
}

void PhysicsWorld::Forget(Collider& collider) {
    auto it = impl_->ignored.find(detail::HandleKey(collider));
    if (it == impl_->ignored.end()) return;
    uint64_t self = it->first;
    for (uint64_t other : it->second) {
        auto o = impl_->ignored.find(other);
        if (o != impl_->ignored.end()) std::erase(o->second, self);
    }
    impl_->ignored.erase(it);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.slot_) return;
    if (!impl_->world) impl_->world = &body.world();
    body.physics_ = this;
    body.slot_ = &impl_->AddBody(body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.slot_) impl_->RemoveBody(*body.slot_);
    body.slot_ = nullptr;
}

}  // namespace parapet
