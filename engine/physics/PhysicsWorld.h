#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace parapet {

class Collider;
class Rigidbody;

/// Rigid-body physics, contacts and queries for one world, on Bullet.
///
/// Phase: FixedStep, after the behaviours' fixed steps. Each step, in this order: kinematic
/// bodies and moved colliders take their poses from their transforms; Bullet advances exactly
/// `dt` in a single step (so a run repeats exactly); dynamic bodies write their poses and
/// velocities back to their transforms and Rigidbody fields; then the contact callbacks run:
/// OnTriggerExit for trigger pairs that came apart, then OnTriggerEnter (a trigger pair that
/// began touching) and OnCollisionEnter (a solid pair that began touching), once per pair. Each
/// callback goes to the enabled components of both colliders' objects, and also of the object
/// that carries the Rigidbody when a collider sits on a child of it. Every callback re-checks
/// both colliders first, so a behaviour may switch colliders off, deactivate or destroy objects
/// inside one; a pair whose collider left the world gets no exit.
///
/// Contacts need a Rigidbody on at least one side (static colliders never touch each other), and
/// solid contacts need a dynamic body; the collision matrix decides which layers meet at all.
/// Colliders less than 1 cm apart count as touching, so a resting contact does not flicker.
/// Bodies that move more than about half their size in a step are swept along their path, so
/// that a 100 m/s bullet or a 500 m/s rocket cannot pass through a 0.2 m wall: solid bodies stop
/// at it (Bullet's continuous collision), triggers report it.
///
/// Queries see colliders as they are now, also between fixed steps: moved objects are brought up
/// to date first, and each candidate's layer, trigger flag and shape are read at the time of the
/// query. Results are exact for boxes, spheres and capsules. Each query costs one look at every
/// collider's transform, plus the cast itself.
///
/// Bodies with no solid collider and no joint (bullets, animated bones) are moved by this system
/// rather than by Bullet: they touch nothing themselves, their triggers do.
class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 Gravity() const;
    /// Metres per second squared; (0, -9.81, 0) unless set.
    void SetGravity(Vec3 gravity);

    /// Whether colliders on these layers touch (default: every pair does).
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    const CollisionMatrix& Matrix() const;

    /// Keeps two colliders from touching each other (no push, no contact callbacks), until
    /// called with false or one of them is destroyed. Takes effect at once: a pair touching now
    /// gets no exit. For colliders that share a body's compound (several solid colliders of one
    /// body) the pair is kept apart only when all of them are.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

    /// Links two bodies at `worldAnchor` (world point, read from the transforms now) with a ball
    /// joint. The joint lasts until RemoveJoint or until either body is destroyed; while a body
    /// is out of the world (deactivated) the joint waits. Returns its id (never 0).
    int AddBallJoint(Rigidbody& a, Rigidbody& b, Vec3 worldAnchor);
    void RemoveJoint(int jointId);

    /// The nearest collider that a ray meets within maxDistance metres (infinity is allowed),
    /// among the colliders on layers in `mask`, triggers only when asked. `direction` need not be
    /// unit length; a zero direction finds nothing. A ray that starts inside a collider does not
    /// hit that collider.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 bool includeTriggers = false);
    /// Every collider the ray meets (one hit each), nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                       bool includeTriggers = false);
    /// Every collider (triggers included) on a layer in `mask` that touches or overlaps the
    /// sphere, in the order they joined the world.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::Default);

    /// Makes ahead what the colliders and bodies of `object` and its children (active or not)
    /// will need when they join the world, for those not in it now: slots, Bullet objects,
    /// shapes of their present sizes and room in the lists. Call it for objects made switched
    /// off to be switched on later (pools): as long as no more of them are on at once than were
    /// prepared, switching them on and off allocates nothing in the physics.
    void Prepare(SceneObject& object);

    /// Counts for tests and measurements.
    struct Stats {
        int colliders = 0;       ///< colliders in the world
        int bodies = 0;          ///< rigid bodies in the world
        int touchingPairs = 0;   ///< collider pairs touching after the last step
        int sweeps = 0;          ///< swept colliders in the last step
        long steps = 0;
        int spareShapes = 0;     ///< shapes kept for colliders that join later
        int spareObjects = 0;    ///< collision objects kept likewise
    };
    Stats GetStats() const;

    void FixedStep(World& world, float dt) override;
    void OnObjectDestroyed(SceneObject& object) override;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Forget(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace parapet
