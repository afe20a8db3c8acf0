#pragma once
// The inside of PhysicsWorld, shared by its source files only. Nothing outside engine/physics
// includes this header, so Bullet stays out of the rest of the engine.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"

namespace parapet {
namespace detail {

struct ColliderSlot;
struct BodySlot;

/// What a Bullet shape is made from, the sizes already clamped: shapes of equal keys are equal,
/// so a spare shape is found by its key rather than by reading Bullet's margins back.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Sphere;
    int axis = 1;     ///< capsule: its own axis
    Vec3 size{0};     ///< box: half extents; sphere: radius, 0, 0; capsule: radius, half segment, 0
    bool operator==(const ShapeKey&) const = default;
};
ShapeKey KeyOf(const WorldShape& s);

struct SpareShape {
    ShapeKey key;
    std::unique_ptr<btConvexShape> shape;
};

/// What a Bullet collision object stands for (its user pointer): a body's compound of solid
/// colliders, or a single collider (a trigger, or a static solid).
struct ObjectOwner {
    BodySlot* body = nullptr;
    ColliderSlot* single = nullptr;
};

struct ColliderSlot {
    Collider* collider = nullptr;
    uint32_t id = 0;  ///< unique per registration, so a re-registered collider is a new pair member
    size_t index = 0;  ///< place in Impl::colliders
    BodySlot* body = nullptr;
    bool resolveBody = true;  ///< the attached body must be looked up again
    bool built = false;

    // What the Bullet side was built from.
    bool trigger = false;
    int layer = 0;
    Vec4 fields{0};
    Vec3 builtCenter{0};
    Vec3 builtScale{1};

    std::unique_ptr<btConvexShape> shape;
    std::unique_ptr<btCollisionObject> object;  ///< triggers and static solids only
    ObjectOwner owner;
    int childIndex = -1;  ///< place among the body's solids, for an attached solid

    // Pose of the transform at the last sync, and the shape placed from it.
    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};
    Vec3 lastScale{1};
    Vec3 lastCenter{0};
    WorldShape world;
    btTransform pose = btTransform::getIdentity();  ///< world pose of the shape
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    /// Several solid colliders, or one off the body's origin; a single centred collider's shape
    /// is used as it is.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> solids;    ///< solid colliders, in compound child order
    std::vector<ColliderSlot*> triggers;  ///< trigger colliders that move with this body
    ObjectOwner owner;
    /// In Bullet's world. A body with no solid collider and no joint touches nothing by itself
    /// (its triggers do the touching), so it stays out of Bullet and is moved here instead: that
    /// keeps hundreds of bullets and animated bones out of Bullet's broadphase.
    bool inWorld = false;
    bool free = false;
    bool dirty = true;  ///< compound or settings must be rebuilt

    // Settings the Bullet body was built with.
    bool kinematic = false;
    float mass = 1;
    int layer = 0;
    int constraints = 0;
    bool gravity = true;
    int depth = 0;

    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};
    btTransform stepStart = btTransform::getIdentity();  ///< pose before the step (sweeps)
    btTransform stepEnd = btTransform::getIdentity();    ///< a free body's pose after the step
    btVector3 freeVelocity{0, 0, 0};
    btVector3 freeAngularVelocity{0, 0, 0};

    bool Live() const { return inWorld || free; }
    /// The pose after the step.
    const btTransform& StepEnd() const { return inWorld ? body->getWorldTransform() : stepEnd; }
    /// Pose of solid `i` relative to the body.
    btTransform SolidLocal(int i) const {
        return compound ? compound->getChildTransform(i) : btTransform::getIdentity();
    }
    btVector3 lastStepOrigin{0, 0, 0};
    Vec3 stepVelocity{0};  ///< velocity as the step began (relative velocities of contacts)
};

struct Joint {
    int id = 0;
    Ref<Rigidbody> a;
    Ref<Rigidbody> b;
    btVector3 pivotA{0, 0, 0};
    btVector3 pivotB{0, 0, 0};
    std::unique_ptr<btPoint2PointConstraint> constraint;
};

/// A pair of colliders touching in this step, with where they touch.
struct Contact {
    ColliderSlot* a = nullptr;
    ColliderSlot* b = nullptr;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  ///< from b toward a
    float depth = 0;       ///< separation: negative when they overlap
    bool trigger = false;
};

struct PairState {
    Ref<Collider> a;
    Ref<Collider> b;
    uint32_t idA = 0;
    uint32_t idB = 0;
    bool trigger = false;
};

/// The pairs touching after the last step, by pair key, in key order: a vector, so that pairs
/// coming and going allocate nothing once it has grown.
class PairMap {
public:
    using Entry = std::pair<uint64_t, PairState>;
    PairState* Find(uint64_t key) {
        auto it = LowerBound(key);
        return it != entries_.end() && it->first == key ? &it->second : nullptr;
    }
    bool Contains(uint64_t key) { return Find(key) != nullptr; }
    /// Adds the pair, or replaces what is stored for it.
    void Insert(uint64_t key, PairState state) {
        auto it = LowerBound(key);
        if (it != entries_.end() && it->first == key)
            it->second = std::move(state);
        else
            entries_.insert(it, Entry{key, std::move(state)});
    }
    void Erase(uint64_t key) {
        auto it = LowerBound(key);
        if (it != entries_.end() && it->first == key) entries_.erase(it);
    }
    template <class Pred>
    void EraseIf(Pred pred) {
        std::erase_if(entries_, [&](const Entry& e) { return pred(e.second); });
    }
    size_t size() const { return entries_.size(); }
    void reserve(size_t n) { entries_.reserve(n); }
    std::vector<Entry>::iterator begin() { return entries_.begin(); }
    std::vector<Entry>::iterator end() { return entries_.end(); }

private:
    std::vector<Entry>::iterator LowerBound(uint64_t key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const Entry& e, uint64_t k) { return e.first < k; });
    }
    std::vector<Entry> entries_;
};

struct ContactEvent {
    enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind = TriggerEnter;
    Ref<Collider> a;
    Ref<Collider> b;
    uint32_t idA = 0;
    uint32_t idB = 0;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  ///< from b toward a
    Vec3 velocityA{0};
    Vec3 velocityB{0};
};

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}
/// Pair key -> index into the step's contact list. Open addressing in one array that keeps its
/// size between steps, so that a step with no more contacts than an earlier one allocates nothing.
class PairIndex {
public:
    /// The index stored for `key`, or `fresh` stored and returned when the key is new.
    size_t FindOrAdd(uint64_t key, size_t fresh) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                s = {key, fresh, stamp_};
                ++used_;
                return fresh;
            }
            if (s.key == key) return s.index;
        }
    }
    bool Contains(uint64_t key) const {
        if (slots_.empty()) return false;
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.stamp != stamp_) return false;
            if (s.key == key) return true;
        }
    }
    /// Forgets every key in O(1): slots of an older stamp count as empty.
    void Clear() {
        used_ = 0;
        if (++stamp_ == 0) {
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
    }

private:
    struct Slot {
        uint64_t key = 0;
        size_t index = 0;
        uint32_t stamp = 0;
    };
    static size_t Hash(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 17); }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        uint32_t oldStamp = stamp_;
        stamp_ = 1;
        used_ = 0;
        for (const Slot& s : old)
            if (s.stamp == oldStamp) FindOrAdd(s.key, s.index);
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
    uint32_t stamp_ = 1;
};

/// Bullet's solver, with room made ahead in its per-step lists: they only ever grow, so without
/// it the first pile-up of contacts (ragdolls landing) would grow them in the middle of a battle.
class Solver : public btSequentialImpulseConstraintSolver {
public:
    /// Room for a step of `bodies` bodies with `contacts` contact points and `joints` ball joints.
    void Reserve(int bodies, int contacts, int joints) {
        m_tmpSolverBodyPool.reserve(bodies + 1);  // and the one shared by static objects
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
        m_orderFrictionConstraintPool.reserve(2 * contacts);
        m_tmpSolverNonContactConstraintPool.reserve(3 * joints);  // a ball joint has three rows
        m_orderNonContactConstraintPool.reserve(3 * joints);
        m_tmpConstraintSizesPool.reserve(joints);
    }
};

inline uint64_t HandleKey(const Object& o) { return uint64_t(o.HandleIndex()) << 32 | o.HandleGeneration(); }

}  // namespace detail

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
    Impl();
    ~Impl() override;

    // Bullet's world; declared in the order they must be built.
    btDefaultCollisionConfiguration configuration;
    // A sphere against a box is worked out in closed form rather than by Bullet's general convex
    // test, which needs an expanding-polytope search each step while the sphere's centre is in
    // the box (a soldier's head inside his own body's trigger). Registered in both orders.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    detail::Solver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape emptyShape;

    World* world = nullptr;
    bool adopted = false;
    Vec3 gravity{0, -9.81f, 0};
    CollisionMatrix matrix;
    bool matrixChanged = false;
    bool structureChanged = true;  ///< colliders or bodies joined, left or need building
    uint32_t nextId = 1;
    int nextJointId = 1;
    long steps = 0;
    int sweepsLastStep = 0;

    std::vector<std::unique_ptr<detail::ColliderSlot>> colliders;
    std::vector<std::unique_ptr<detail::BodySlot>> bodies;
    std::vector<detail::BodySlot*> writeOrder;  ///< dynamic write-back order: parents first
    bool writeOrderDirty = true;
    std::vector<detail::Joint> joints;
    std::unordered_map<uint64_t, std::vector<uint64_t>> ignored;  ///< collider handle -> handles
    detail::PairMap touching;  ///< by slot pair key

    // Scratch kept between steps to avoid allocations.
    std::vector<detail::Contact> contacts;
    detail::PairIndex contactIndex;
    std::vector<detail::ContactEvent> events;
    std::vector<uint64_t> gonePairs;
    std::vector<Ref<Component>> receiverScratch;  ///< Dispatch's list of a target's components

    // What colliders and bodies leave behind, reused by the next ones that join, so that objects
    // switched on and off again (pooled bullets) allocate nothing once these have grown.
    std::vector<std::unique_ptr<detail::ColliderSlot>> spareColliders;
    std::vector<std::unique_ptr<detail::BodySlot>> spareBodies;
    std::vector<detail::SpareShape> spareShapes;
    static constexpr size_t kSpareShapes = 64;  ///< spare shapes kept beyond those Prepare made
    /// The colliders and bodies Prepare made spares for that are not destroyed yet, and the
    /// most there ever were: Bullet's blocks for them are kept for that many.
    struct Prepared {
        size_t colliders = 0;
        size_t bodies = 0;
        size_t mostColliders = 0;
        size_t mostBodies = 0;
    } prepared;
    std::vector<std::unique_ptr<btCollisionObject>> spareObjects;
    /// A shape for `s`: a spare one of the same kind and size, else a new one.
    std::unique_ptr<btConvexShape> TakeShape(const WorldShape& s);
    /// Keeps the shape that was made for `s`, dropping the oldest spare when there are too many.
    void KeepShape(const WorldShape& s, std::unique_ptr<btConvexShape> shape);
    /// A new spare shape for `s`, one more kept on top of the usual spares.
    void PrepareShape(const WorldShape& s);
    /// A prepared collider or body is destroyed: the spares made for it go too, so that
    /// preparing level after level keeps no more spares than are ever needed at once.
    void DropPreparedCollider(const Collider& c);
    void DropPreparedBody();
    /// A collision object as freshly made: a spare one made new in place, else a new one.
    std::unique_ptr<btCollisionObject> TakeObject();

    /// Once: takes in the colliders and bodies that were active before this system was added.
    void Adopt(World& w, PhysicsWorld& owner);

    // Registration (PhysicsWorld.cpp).
    detail::ColliderSlot& AddCollider(Collider& c);
    void RemoveCollider(detail::ColliderSlot& slot);
    detail::BodySlot& AddBody(Rigidbody& rb);
    void RemoveBody(detail::BodySlot& slot);
    /// A body slot with a Bullet body, kept as a spare until a Rigidbody joins.
    std::unique_ptr<detail::BodySlot> MakeBodySlot();
    /// Room for every slot, live or spare, to be live at once: in the lists of this side, of
    /// Bullet's world and of its step.
    void ReserveRoom();
    size_t stepListRoom = 0;  ///< pointers a list of Bullet's step can hold before asking the heap

    // Keeping Bullet in step with the scene (PhysicsSync.cpp).
    /// Brings every collider and body up to date with its component and transform. With
    /// `applyMoves`, pending MovePosition / MoveRotation are carried out (fixed steps only).
    void Sync(bool applyMoves);
    void SyncColliderPoses();
    void SyncBodyPose(detail::BodySlot& b);
    /// Before a query: brings moved objects up to date, cheaply unless something joined or left.
    void SyncForQuery();
    void BuildCollider(detail::ColliderSlot& slot);
    void TearDownCollider(detail::ColliderSlot& slot);
    void DetachFromBody(detail::ColliderSlot& slot);
    void RebuildBody(detail::BodySlot& slot);
    void TakeOutOfWorld(detail::BodySlot& slot);
    void ResolveBody(detail::ColliderSlot& slot);
    void PrepareBodies(float dt);
    void MoveFreeBodies(float dt);
    void WriteBack();
    void CreateJoints();
    int GroupOf(int layer) const { return int(1u << layer); }
    int MaskOf(int layer) const { return int(matrix.Row(layer).value); }

    // Contacts (PhysicsContacts.cpp).
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    bool PairAllowed(const detail::ObjectOwner& a, const detail::ObjectOwner& b) const;
    bool Ignored(const detail::ColliderSlot& a, const detail::ColliderSlot& b) const;
    bool Ignored(const Collider& a, const Collider& b) const;
    void StopFastCompounds();
    void GatherContacts(float dt);
    void SweepFastBodies();
    /// Room for a sweep that meets `n` colliders.
    static void ReserveSweepHits(size_t n);
    void AddContact(detail::ColliderSlot* a, detail::ColliderSlot* b, Vec3 point, Vec3 normalFromBToA, float depth);
    void MakeEvents(float dt);
    void Dispatch();
    void DropPairsOf(uint32_t slotId);
    static detail::ColliderSlot* SlotOf(const detail::ObjectOwner& owner, int childIndex);
};

}  // namespace parapet
