// Ray casts, sphere overlaps and nearest points: Bullet's broadphase finds the candidates, exact
// geometry on each candidate's shape as it is now decides.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace parapet {

using detail::ColliderSlot;
using detail::ObjectOwner;
using detail::ToBt;

namespace {

/// Rays longer than this are cut here: far beyond any level.
constexpr float kLongestRay = 1e6f;
/// Broadphase bounds may be tight and their tests strict; reach a little further and let the
/// exact test decide.
constexpr float kSlack = 0.01f;

// Calls f for the collider or colliders behind a broadphase proxy. A body offers all its solids,
// even those far from the query, so f has to test each one itself.
template <class F>
void ForEachSlot(const btBroadphaseProxy* proxy, F&& f) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* owner = static_cast<const ObjectOwner*>(object->getUserPointer());
    if (!owner) return;
    if (owner->single)
        f(*owner->single);
    else if (owner->body)
        for (ColliderSlot* s : owner->body->solids) f(*s);
}

// Tests each candidate's exact shape against the ray, keeping either the nearest hit or all of
// them. The direction must have unit length, because t is used as a distance.
struct RayCollector : public btBroadphaseRayCallback {
    RayCollector(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, bool triggers, bool all)
        : origin(origin), direction(direction), maxDistance(maxDistance), mask(mask), triggers(triggers), all(all) {
        for (int i = 0; i < 3; ++i) {
            // Bullet's bounds test multiplies by these inverses, so a zero component gets a huge
            // number instead of a division by zero.
            m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // An infinite maxDistance is cut here to a finite length; the exact test in process still
        // uses the full distance.
        m_lambda_max = std::min(maxDistance, kLongestRay) + kSlack;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        ForEachSlot(proxy, [&](const ColliderSlot& s) {
            const Collider& c = *s.collider;
            // Layer and isTrigger are read from the object and the collider rather than from the
            // slot, so a change made since the last step counts at once.
            if (!mask.Contains(c.gameObject().Layer()) || (c.isTrigger && !triggers)) return;
            // When only the nearest hit is wanted, each hit shortens the ray for the candidates
            // that follow.
            float limit = all || !found ? maxDistance : best.distance;
            float t;
            Vec3 n;
            if (!RaycastShape(c.GetWorldShape(), origin, direction, limit, t, n)) return;
            RaycastHit hit{origin + direction * t, n, t, s.collider};
            if (all) {
                // Equal distances are settled by the lower id, so the answer does not depend on
                // the order of the broadphase: of two hits at 3 m with ids 4 and 7, the one with
                // id 4 wins.
                hits.push_back({hit, s.id});
            } else if (!found || t < best.distance || (t == best.distance && s.id < bestId)) {
                best = hit;
                bestId = s.id;
                found = true;
            }
        });
        return true;
    }

    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    LayerMask mask;
    bool triggers;
    bool all;
    bool found = false;
    RaycastHit best;
    uint32_t bestId = 0;
    std::vector<std::pair<RaycastHit, uint32_t>> hits;
};

// Collects the colliders whose exact shape meets the sphere. It does not look at isTrigger, so
// triggers are reported along with solids.
struct SphereCollector : public btBroadphaseAabbCallback {
    SphereCollector(Vec3 center, float radius, LayerMask mask) : center(center), radius(radius), mask(mask) {}

    bool process(const btBroadphaseProxy* proxy) override {
        ForEachSlot(proxy, [&](const ColliderSlot& s) {
            const Collider& c = *s.collider;
            if (mask.Contains(c.gameObject().Layer()) && ShapeOverlapsSphere(c.GetWorldShape(), center, radius))
                found.push_back({s.id, s.collider});
        });
        return true;
    }

    Vec3 center;
    float radius;
    LayerMask mask;
    std::vector<std::pair<uint32_t, Collider*>> found;
};

}  // namespace

// Finds the nearest hit. The direction may have any length above zero: (0, 0, 2) becomes (0, 0,
// 1), and maxDistance stays a world distance.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                           bool includeTriggers) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too; an infinite maxDistance passes.
    if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) return false;
    // Both calls must come before the search, because the broadphase can only offer colliders it
    // already holds, at the bounds it has for them.
    if (World* w = impl_->world ? impl_->world : World::Current()) impl_->Adopt(*w, *this);
    impl_->SyncForQuery();
    Vec3 dir = direction / len;
    RayCollector collector(origin, dir, maxDistance, mask, includeTriggers, false);
    // The end point is computed from the cut length, since an infinite distance would give
    // coordinates Bullet cannot work with.
    impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * (std::min(maxDistance, kLongestRay) + kSlack)), collector);
    if (!collector.found) return false;
    // Written only on success, so a miss leaves the caller's hit as it was.
    hit = collector.best;
    return true;
}

// Works like Raycast but returns every hit, nearest first, and an empty list for a ray that
// Raycast would refuse.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 bool includeTriggers) {
    float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) return {};
    if (World* w = impl_->world ? impl_->world : World::Current()) impl_->Adopt(*w, *this);
    impl_->SyncForQuery();
    Vec3 dir = direction / len;
    RayCollector collector(origin, dir, maxDistance, mask, includeTriggers, true);
    impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * (std::min(maxDistance, kLongestRay) + kSlack)), collector);
    // The id breaks ties in distance, which gives the same order on each call for an unchanged
    // scene.
    std::sort(collector.hits.begin(), collector.hits.end(), [](auto& x, auto& y) {
        return x.first.distance != y.first.distance ? x.first.distance < y.first.distance : x.second < y.second;
    });
    std::vector<RaycastHit> out;
    out.reserve(collector.hits.size());
    for (auto& h : collector.hits) out.push_back(h.first);
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask) {
    // Refuses a negative or NaN radius, while zero is allowed and asks which shapes contain or
    // touch the point.
    if (!(radius >= 0)) return {};
    if (World* w = impl_->world ? impl_->world : World::Current()) impl_->Adopt(*w, *this);
    impl_->SyncForQuery();
    SphereCollector collector(center, radius, mask);
    // The box around the sphere also catches shapes near its corners, which the exact test in the
    // collector then rejects.
    impl_->broadphase.aabbTest(ToBt(center - Vec3(radius + kSlack)), ToBt(center + Vec3(radius + kSlack)), collector);
    // Sorted by id, not by distance, so the first entry is not necessarily the nearest collider.
    std::sort(collector.found.begin(), collector.found.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<Collider*> out;
    out.reserve(collector.found.size());
    for (auto& f : collector.found) out.push_back(f.second);
    return out;
}

// Requires collider to be set, as it is in the collisions that Dispatch passes to handlers.
SceneObject& Collision::gameObject() const { return collider->gameObject(); }

// A hit that was never filled in has no collider and yields nullptr.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace Physics {

PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? w->GetSystem<PhysicsWorld>() : nullptr;
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit, bool includeTriggers) {
    PhysicsWorld* p = Current();
    return p && p->Raycast(origin, direction, maxDistance, mask, hit, includeTriggers);
}

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance) {
    // Leaves out triggers as well, through the default of includeTriggers.
    return Raycast(origin, direction, maxDistance, LayerMask::Default, hit);
}

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, bool includeTriggers) {
    PhysicsWorld* p = Current();
    return p ? p->RaycastAll(origin, direction, maxDistance, mask, includeTriggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask) {
    PhysicsWorld* p = Current();
    return p ? p->OverlapSphere(center, radius, mask) : std::vector<Collider*>{};
}

Vec3 ClosestPoint(const Collider& collider, Vec3 point) { return collider.ClosestPoint(point); }

// Uses the world that a lives in rather than the current one, unlike the queries above, and does
// nothing if that world has no PhysicsWorld.
void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsWorld* p = a.world().GetSystem<PhysicsWorld>()) p->IgnoreCollision(a, b, ignore);
}

}  // namespace Physics
}  // namespace parapet
