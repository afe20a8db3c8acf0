// Which pairs may touch, which pairs touch after a step, and the contact callbacks.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace parapet {

using detail::BodySlot;
using detail::ColliderSlot;
using detail::ObjectOwner;
using detail::ToBt;
using detail::ToVec;

namespace {

/// Bullet keeps contact points up to 2 cm apart; closer than 1 cm counts as touching, which also
/// keeps a resting contact from flickering between touching and not.
constexpr float kTouchDistance = 0.01f;

const ObjectOwner* OwnerOf(const btCollisionObject* o) { return static_cast<const ObjectOwner*>(o->getUserPointer()); }

// An owner stands either for a whole body or for a single collider; the result is null for a
// single collider that belongs to no body, which is what makes it static.
BodySlot* BodyOf(const ObjectOwner& o) { return o.body ? o.body : o.single->body; }

/// Collects every collider that a collider sweeps through during its body's step.
struct SweepCollector : public btCollisionWorld::ConvexResultCallback {
    struct Hit {
        ColliderSlot* slot;
        float fraction;
        Vec3 point;
        Vec3 normal;
        size_t order;  ///< place in the order Bullet reported the hits
    };

    SweepCollector(const PhysicsWorld::Impl& impl, const ObjectOwner& mover, const ColliderSlot& slot, int group, int mask)
        : hits(Scratch()), impl_(impl), mover_(mover), slot_(slot) {
        // The list still holds the previous sweep's hits. For the same reason a second collector
        // must not be created while the first one's hits are being read.
        hits.clear();
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }

    // Bullet asks this before testing a shape, so pairs that may not touch cost no sweep. The
    // group and mask test of the base class comes first because it is the cheaper one.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        const ObjectOwner* other = OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return other && impl_.PairAllowed(mover_, *other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // This needs no null check, because needsCollision has already refused objects without an
        // owner.
        const ObjectOwner* other = OwnerOf(r.m_hitCollisionObject);
        // For a compound, Bullet passes the child index in m_triangleIndex. Without shape info, -1
        // makes SlotOf fall back to the body's only solid, if it has just one.
        ColliderSlot* hit = PhysicsWorld::Impl::SlotOf(*other, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (hit && !impl_.Ignored(slot_, *hit))
            hits.push_back({hit, r.m_hitFraction, ToVec(r.m_hitPointLocal), ToVec(r.m_hitNormalLocal), hits.size()});
        // Leave the closest fraction alone, so every collider along the path is reported.
        return m_closestHitFraction;
    }

    /// This sweep's hits, in one list all sweeps share (one sweep runs at a time, on the main
    /// thread) so that sweeping allocates nothing once it has grown.
    std::vector<Hit>& hits;

    static std::vector<Hit>& Scratch() {
        static std::vector<Hit> shared;
        return shared;
    }

private:
    const PhysicsWorld::Impl& impl_;
    const ObjectOwner& mover_;
    const ColliderSlot& slot_;
};

}  // namespace

void PhysicsWorld::Impl::ReserveSweepHits(size_t n) { SweepCollector::Scratch().reserve(n); }

// Finds the collider behind a Bullet object. The child index counts into the body's solids, so
// both must keep the same order. With one solid, an index out of range still resolves to it; with
// two or more, the result is null because the collider cannot be told.
ColliderSlot* PhysicsWorld::Impl::SlotOf(const ObjectOwner& owner, int childIndex) {
    if (owner.single) return owner.single;
    BodySlot* b = owner.body;
    if (!b) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[childIndex];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

// The broadphase filter: group and mask must agree in both directions before the finer rules of
// PairAllowed are tried. An object without an owner pairs with nothing.
bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
        !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
        return false;
    const ObjectOwner* a = OwnerOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const ObjectOwner* b = OwnerOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a && b && PairAllowed(*a, *b);
}

// Decides for two Bullet objects, not yet for two colliders, whether they may pair up. The tests
// run from cheap to costly, and sweeps use the same rules through SweepCollector, so both ways of
// finding contacts agree.
bool PhysicsWorld::Impl::PairAllowed(const ObjectOwner& a, const ObjectOwner& b) const {
    BodySlot* ba = BodyOf(a);
    BodySlot* bb = BodyOf(b);
    if (!ba && !bb) return false;  // static colliders never touch each other
    if (ba == bb) return false;    // nor does a body touch itself
    if ((a.body && a.body->solids.empty()) || (b.body && b.body->solids.empty())) return false;
    bool triggerA = a.single && a.single->trigger;
    bool triggerB = b.single && b.single->trigger;
    // Two solids need at least one dynamic body between them, so a kinematic platform and a static
    // wall make no pair. A trigger is exempt: a static trigger still notices a kinematic body.
    if (!triggerA && !triggerB) {
        bool dynamicA = a.body && !a.body->kinematic;
        bool dynamicB = b.body && !b.body->kinematic;
        if (!dynamicA && !dynamicB) return false;
    }
    // The solids of a body all go by the body's layer, while a single collider goes by its own.
    int layerA = a.body ? a.body->layer : a.single->layer;
    int layerB = b.body ? b.body->layer : b.single->layer;
    if (!matrix.Collides(layerA, layerB)) return false;
    if (ignored.empty()) return true;
    auto each = [](const ObjectOwner& o, auto&& f) {
        if (o.single)
            f(*o.single);
        else
            for (ColliderSlot* s : o.body->solids) f(*s);
    };
    // One allowed collider pair is enough to keep the whole object pair: for bodies with 2 and 3
    // solids, all 6 combinations must be ignored before this returns false. GatherContacts drops
    // the ignored ones among the rest.
    bool anyAllowed = false;
    each(a, [&](const ColliderSlot& x) { each(b, [&](const ColliderSlot& y) { anyAllowed |= !Ignored(x, y); }); });
    return anyAllowed;
}

bool PhysicsWorld::Impl::Ignored(const ColliderSlot& a, const ColliderSlot& b) const {
    return !ignored.empty() && Ignored(*a.collider, *b.collider);
}

// Searches only the list kept under a's key, so a pair has to be entered under both colliders for
// the order of the arguments not to matter.
bool PhysicsWorld::Impl::Ignored(const Collider& a, const Collider& b) const {
    auto it = ignored.find(detail::HandleKey(a));
    if (it == ignored.end()) return false;
    uint64_t key = detail::HandleKey(b);
    return std::find(it->second.begin(), it->second.end(), key) != it->second.end();
}

// Keeps one contact for each pair of colliders, the deepest one reported. FindOrAdd is offered the
// next free index, so getting that index back means the pair is new and its contact must be
// appended at once to keep index and list in step.
void PhysicsWorld::Impl::AddContact(ColliderSlot* a, ColliderSlot* b, Vec3 point, Vec3 normalFromBToA, float depth) {
    uint64_t key = detail::PairKey(a->id, b->id);
    size_t index = contactIndex.FindOrAdd(key, contacts.size());
    if (index == contacts.size()) {
        contacts.push_back({a, b, point, normalFromBToA, depth, a->trigger || b->trigger});
        return;
    }
    detail::Contact& c = contacts[index];
    // The depth is a signed distance, smaller meaning deeper: -0.02 replaces -0.01, while the 0
    // passed by a sweep leaves a penetrating contact as it is.
    if (depth >= c.depth) return;
    c.depth = depth;
    c.point = point;
    // This call may name the two colliders the other way round than the first one did. The stored
    // normal must point from the stored b to the stored a, so it is flipped in that case.
    c.normal = c.a == a ? normalFromBToA : -normalFromBToA;
}

// Rebuilds the contact list of the step, first from Bullet's manifolds and then from the sweeps,
// which add pairs that met only along the way. MakeEvents compares the result with the pairs that
// touched before, so it has to run after this.
void PhysicsWorld::Impl::GatherContacts(float) {
    contacts.clear();
    contactIndex.Clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const ObjectOwner* oa = OwnerOf(m->getBody0());
        const ObjectOwner* ob = OwnerOf(m->getBody1());
        if (!oa || !ob) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            // On a compound, m_index0 and m_index1 are the child indices of the two sides, which
            // SlotOf turns back into colliders.
            ColliderSlot* ca = SlotOf(*oa, pt.m_index0);
            ColliderSlot* cb = SlotOf(*ob, pt.m_index1);
            // Ignored pairs can still turn up here, because PairAllowed lets two bodies through as
            // soon as one pair of their colliders is allowed.
            if (!ca || !cb || ca == cb || Ignored(*ca, *cb)) continue;
            // Halfway between the two surfaces, so the point does not depend on which side Bullet
            // calls A.
            Vec3 point = (ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f;
            AddContact(ca, cb, point, ToVec(pt.m_normalWorldOnB), pt.getDistance());
        }
    }
    SweepFastBodies();
}

void PhysicsWorld::Impl::StopFastCompounds() {
    // Bullet's continuous collision handles bodies with a plain convex shape; a compound body
    // gets the same treatment here: a sphere inside each fast collider is swept along the step,
    // and the body stops where the first one meets something solid coming toward it, losing
    // the part of its velocity that drove it in.
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld || b.kinematic || !b.compound) continue;
        btRigidBody& body = *b.body;
        btTransform end = body.getWorldTransform();
        float first = 1;
        Vec3 normal{0};
        // The smallest hit fraction over all solids wins, since the body moves as one and must
        // stop for whichever collider arrives first.
        for (ColliderSlot* s : b.solids) {
            float inner = s->world.InnerRadius();
            btTransform local = b.SolidLocal(s->childIndex);
            btVector3 from = (b.stepStart * local).getOrigin();
            btVector3 to = (end * local).getOrigin();
            btVector3 motion = to - from;
            // A collider that moves no more than half its inner radius is left to the ordinary
            // contacts. With an inner radius of 0.5 the sweep starts above 0.25 of motion, using a
            // probe of radius 0.45.
            if (motion.length() <= 0.5f * inner) continue;
            btSphereShape probe(0.9f * inner);
            SweepCollector collector(*this, b.owner, *s, GroupOf(b.layer), MaskOf(b.layer));
            dynamics.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                                     btTransform(btQuaternion::getIdentity(), to), collector, 0);
            // Triggers never stop a body. The negative dot product keeps only surfaces that face
            // the motion, so a body that is leaving a surface is not held back by it.
            for (auto& h : collector.hits)
                if (!h.slot->trigger && glm::dot(h.normal, ToVec(motion)) < 0 && h.fraction < first) {
                    first = h.fraction;
                    normal = glm::normalize(h.normal);
                }
        }
        if (first >= 1) continue;
        btTransform stopped;
        // Position and rotation are taken at the same fraction of the step: a hit at 0.25 of a 4 m
        // move leaves the body 1 m from where it started.
        stopped.setOrigin(b.stepStart.getOrigin().lerp(end.getOrigin(), first));
        stopped.setRotation(b.stepStart.getRotation().slerp(end.getRotation(), first));
        body.setWorldTransform(stopped);
        // Bullet feeds motion states from the interpolation transform, so it has to be moved
        // together with the world transform.
        body.setInterpolationWorldTransform(stopped);
        Vec3 v = ToVec(body.getLinearVelocity());
        // Only the part of the velocity that points into the surface is removed, so the body can
        // slide on. With v = (3, -4, 0) and normal (0, 1, 0) the dot product is -4 and v becomes
        // (3, 0, 0).
        v -= std::min(0.0f, glm::dot(v, normal)) * normal;
        body.setLinearVelocity(ToBt(v));
        // The bounds still belong to the pose the body was taken back from.
        dynamics.updateSingleAabb(&body);
    }
}

// Adds contacts for pairs that a fast body met between its start and end pose, which may leave no
// manifold at the end. It depends on stepStart still holding the pose from before the step. Unlike
// StopFastCompounds it sweeps the real shapes, covers triggers and moves nothing.
void PhysicsWorld::Impl::SweepFastBodies() {
    sweepsLastStep = 0;
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.Live() || b.kinematic) continue;
        const btTransform& end = b.StepEnd();
        // Measured at the body's origin, so a body that only turns in place starts no sweep.
        float moved = (end.getOrigin() - b.stepStart.getOrigin()).length();
        if (moved <= 0) continue;
        auto sweep = [&](ColliderSlot& s, const ObjectOwner& mover, const btTransform& local, int group, int mask) {
            // A body that moves less than half its size in a step cannot skip past anything.
            if (moved <= 0.5f * s.world.InnerRadius() || !s.shape) return;
            SweepCollector collector(*this, mover, s, group, mask);
            dynamics.convexSweepTest(s.shape.get(), b.stepStart * local, end * local, collector, 0);
            ++sweepsLastStep;
            // Nearest first, equal fractions in reported order (a stable sort without its buffer).
            std::sort(collector.hits.begin(), collector.hits.end(), [](auto& x, auto& y) {
                return x.fraction != y.fraction ? x.fraction < y.fraction : x.order < y.order;
            });
            for (auto& h : collector.hits) {
                // A normal of zero length cannot be normalized, so straight up stands in for it.
                Vec3 normal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : Vec3(0, 1, 0);
                AddContact(&s, h.slot, h.point, normal, 0);
            }
        };
        for (ColliderSlot* s : b.solids) sweep(*s, b.owner, b.SolidLocal(s->childIndex), GroupOf(b.layer), MaskOf(b.layer));
        // A trigger keeps its own world pose. Taking it into the body's space makes end * local
        // give back exactly that pose, while stepStart * local gives the pose it had when the step
        // began.
        btTransform toBody = end.inverse();
        for (ColliderSlot* s : b.triggers)
            sweep(*s, s->owner, toBody * s->pose, GroupOf(s->layer), MaskOf(s->layer));
    }
}

// Turns the difference between the pairs that touched before and the contacts of this step into
// events, exits before enters. A pair that goes on touching yields nothing, and touching is left
// holding exactly the pairs in contact now.
void PhysicsWorld::Impl::MakeEvents(float) {
    events.clear();
    std::vector<uint64_t>& gone = gonePairs;
    gone.clear();
    // The keys are collected first and erased afterwards, so the table is not changed while it is
    // being walked.
    for (auto& [key, pair] : touching)  // in key order
        if (!contactIndex.Contains(key)) gone.push_back(key);
    for (uint64_t key : gone) {
        const detail::PairState p = *touching.Find(key);
        // Solid contacts end without an event; only triggers report an exit.
        if (p.trigger) {
            detail::ContactEvent e;
            e.kind = detail::ContactEvent::TriggerExit;
            e.a = p.a;
            e.b = p.b;
            e.idA = p.idA;
            e.idB = p.idB;
            events.push_back(e);
        }
        touching.Erase(key);
    }
    // Takes the velocity recorded for the step, not the one the body has now, which the collision
    // has already changed; a collider without a body counts as at rest.
    auto velocityOf = [](const ColliderSlot* s) { return s->body ? s->body->stepVelocity : Vec3(0); };
    for (const detail::Contact& c : contacts) {
        uint64_t key = detail::PairKey(c.a->id, c.b->id);
        if (touching.Contains(key)) continue;
        // The ids are stored next to the colliders so that Dispatch can tell whether a collider is
        // still under the registration that touched.
        touching.Insert(key, {c.a->collider, c.b->collider, c.a->id, c.b->id, c.trigger});
        detail::ContactEvent e;
        e.kind = c.trigger ? detail::ContactEvent::TriggerEnter : detail::ContactEvent::CollisionEnter;
        e.a = c.a->collider;
        e.b = c.b->collider;
        e.idA = c.a->id;
        e.idB = c.b->id;
        e.point = c.point;
        e.normal = c.normal;
        e.velocityA = velocityOf(c.a);
        e.velocityB = velocityOf(c.b);
        events.push_back(e);
    }
}

// Calls the handlers for the events of the step, a's side first and then b's. A handler may switch
// off or destroy anything, so colliders, objects and components are held by Ref and looked up
// again before each call rather than kept as pointers.
void PhysicsWorld::Impl::Dispatch() {
    using Kind = detail::ContactEvent::Kind;
    for (size_t i = 0; i < events.size(); ++i) {
        const detail::ContactEvent e = events[i];
        // Both colliders must still be in the world, as the same registration, before every call.
        auto alive = [&] {
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            return a && b && a->slot_ && b->slot_ && a->slot_->id == e.idA && b->slot_->id == e.idB &&
                   a->IsActiveAndEnabled() && b->IsActiveAndEnabled();
        };
        auto send = [&](bool toA) {
            if (!alive()) return;
            Collider* self = toA ? e.a.Get() : e.b.Get();
            // The receivers are the components on the collider's own object and then, when its
            // body sits on another object, those on the body's object. The comparison prevents a
            // second delivery when both are the same.
            Ref<SceneObject> targets[2] = {Ref<SceneObject>(&self->gameObject()), {}};
            if (BodySlot* body = self->slot_->body; body && &body->rb->gameObject() != &self->gameObject())
                targets[1] = Ref<SceneObject>(&body->rb->gameObject());
            for (auto& target : targets) {
                SceneObject* o = target.Get();
                if (!o) continue;
                // One kept list: dispatch runs only from the fixed step, never inside a handler.
                std::vector<Ref<Component>>& receivers = receiverScratch;
                receivers.clear();
                // The components are noted as refs up front, so a handler that adds or removes
                // some does not disturb the loop below.
                for (auto& comp : o->Components()) receivers.emplace_back(comp.get());
                for (auto& r : receivers) {
                    // Once a handler has taken either collider out of the world, the remaining
                    // receivers on this side hear nothing of the event.
                    if (!alive()) return;
                    Component* comp = r.Get();
                    if (!comp || !comp->IsActiveAndEnabled()) continue;
                    Collider* other = toA ? e.b.Get() : e.a.Get();
                    switch (e.kind) {
                        case Kind::TriggerEnter: comp->OnTriggerEnter(*other); break;
                        case Kind::TriggerExit: comp->OnTriggerExit(*other); break;
                        case Kind::CollisionEnter: {
                            Collision collision;
                            collision.collider = other;
                            collision.rigidbody = other->slot_->body ? other->slot_->body->rb : nullptr;
                            collision.point = e.point;
                            // The event's normal points from b toward a, so it already suits a and
                            // is flipped for b.
                            collision.normal = toA ? e.normal : -e.normal;
                            // If a moved at (5, 0, 0) and met a static b, a receives (-5, 0, 0)
                            // and b receives (5, 0, 0).
                            collision.relativeVelocity = toA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                            comp->OnCollisionEnter(collision);
                            break;
                        }
                    }
                }
            }
        };
        send(true);
        send(false);
    }
    events.clear();
}

// Forgets the pairs of a registration without any event: MakeEvents looks for exits only among the
// pairs still in touching, so no TriggerExit follows for them.
void PhysicsWorld::Impl::DropPairsOf(uint32_t slotId) {
    touching.EraseIf([slotId](const detail::PairState& p) { return p.idA == slotId || p.idB == slotId; });
}

}  // namespace parapet
