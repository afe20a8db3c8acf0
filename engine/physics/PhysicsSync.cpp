// Keeping Bullet's objects in step with the colliders, bodies and transforms of the scene.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace parapet {

using detail::BodySlot;
using detail::ColliderSlot;
using detail::ToBt;
using detail::ToQuat;
using detail::ToVec;

namespace {

// Builds the Bullet objects that stand for the scene's colliders and bodies, and carries poses and
// velocities between the two. Sync compares each slot with its component, tears down what no
// longer fits, rebuilds it, and only then creates joints. In a fixed step, PrepareBodies hands
// velocities over before Bullet runs, MoveFreeBodies moves the bodies kept out of Bullet, and
// WriteBack returns the results to the transforms. The dirty, built, free and inWorld marks on the
// slots, with structureChanged, tell the passes what is left to do. Shapes and collision objects
// that come loose go to spare lists and are used again.
constexpr float kMinDimension = 1e-4f;

// Expects sizes already clamped by KeyOf. The box margin drops below 0.04 once the smallest half
// extent is under 0.16: a half extent of 0.02 gives 0.005.
std::unique_ptr<btConvexShape> MakeShape(const detail::ShapeKey& k) {
    switch (k.kind) {
        case ShapeKind::Box: {
            Vec3 h = k.size;
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(k.size.x);
        case ShapeKind::Capsule: {
            float r = k.size.x;
            // Bullet wants the distance between the two cap centres, and the key holds half of it:
            // 0.5 becomes 1.
            float h = 2 * k.size.y;
            if (k.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (k.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    // A kind outside the three cases still gets a shape, so callers need no null check.
    return std::make_unique<btSphereShape>(kMinDimension);
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

// The limit is on the squared distance, so 1e-12 means a millionth of a unit. The dot product is
// taken without its sign because q and -q are the same rotation.
bool SameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

}  // namespace

// Reduces a shape to what its Bullet shape depends on, leaving out centre and rotation, so
// colliders in different places can share spares. Sizes are raised to kMinDimension, so a box
// scaled flat to 0 becomes 0.0001 thick. A capsule axis other than 0 or 2 becomes 1, matching the
// fallback in MakeShape.
detail::ShapeKey detail::KeyOf(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: return {ShapeKind::Box, 1, glm::max(s.halfExtents, Vec3(kMinDimension))};
        case ShapeKind::Sphere: return {ShapeKind::Sphere, 1, Vec3(std::max(s.radius, kMinDimension), 0, 0)};
        case ShapeKind::Capsule:
            return {ShapeKind::Capsule, s.axis == 0 || s.axis == 2 ? s.axis : 1,
                    Vec3(std::max(s.radius, kMinDimension), s.halfSegment, 0)};
    }
    return {};
}

// Looks from the newest spare to the oldest and hands ownership to the caller; a new shape is made
// only if no key matches.
std::unique_ptr<btConvexShape> PhysicsWorld::Impl::TakeShape(const WorldShape& s) {
    const detail::ShapeKey key = detail::KeyOf(s);
    for (size_t i = spareShapes.size(); i-- > 0;)
        if (spareShapes[i].key == key) {
            std::unique_ptr<btConvexShape> shape = std::move(spareShapes[i].shape);
            spareShapes.erase(spareShapes.begin() + static_cast<std::ptrdiff_t>(i));
            return shape;
        }
    return MakeShape(key);
}

// The limit grows with the number of prepared colliders, so their shapes are not pushed out by
// ordinary reuse. At the limit the oldest spare goes first, which keeps this method from growing
// the list past it.
void PhysicsWorld::Impl::KeepShape(const WorldShape& s, std::unique_ptr<btConvexShape> shape) {
    if (spareShapes.size() >= kSpareShapes + prepared.colliders) spareShapes.erase(spareShapes.begin());
    spareShapes.push_back({detail::KeyOf(s), std::move(shape)});
}

// Adds a spare without checking the limit: Prepare has already raised prepared.colliders, and with
// it the limit, by one.
void PhysicsWorld::Impl::PrepareShape(const WorldShape& s) {
    const detail::ShapeKey key = detail::KeyOf(s);
    spareShapes.push_back({key, MakeShape(key)});
}

// Takes back what Prepare set aside for one collider. OnObjectDestroyed unregisters the collider
// first, so its own slot, object and shape are among the spares by now. Slots and objects are
// interchangeable and the last one goes; the shape has to match by key. An empty list or a missing
// key is passed over.
void PhysicsWorld::Impl::DropPreparedCollider(const Collider& c) {
    --prepared.colliders;
    const detail::ShapeKey key = detail::KeyOf(c.GetWorldShape());
    auto it = std::find_if(spareShapes.begin(), spareShapes.end(), [&](const detail::SpareShape& s) { return s.key == key; });
    if (it != spareShapes.end()) spareShapes.erase(it);
    if (!spareColliders.empty()) spareColliders.pop_back();
    if (!spareObjects.empty()) spareObjects.pop_back();
}

void PhysicsWorld::Impl::DropPreparedBody() {
    --prepared.bodies;
    if (!spareBodies.empty()) spareBodies.pop_back();
}

// A spare is destroyed and constructed again in the same memory, so no flags, user pointer or
// activation state survive from its last use. It must already be out of the world, which
// TearDownCollider sees to.
std::unique_ptr<btCollisionObject> PhysicsWorld::Impl::TakeObject() {
    if (spareObjects.empty()) return std::make_unique<btCollisionObject>();
    std::unique_ptr<btCollisionObject> object = std::move(spareObjects.back());
    spareObjects.pop_back();
    object->~btCollisionObject();
    new (object.get()) btCollisionObject();
    return object;
}

// Finds the nearest Rigidbody with a slot, starting at the collider's own object and going up the
// parents. A Rigidbody without a slot is passed over, so the collider may join one further up, or
// none. If the answer is unchanged, what was built stays.
void PhysicsWorld::Impl::ResolveBody(ColliderSlot& slot) {
    slot.resolveBody = false;
    BodySlot* found = nullptr;
    for (SceneObject* o = &slot.collider->gameObject(); o && !found; o = o->Parent())
        for (auto& comp : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_) {
                found = rb->slot_;
                break;
            }
    if (found == slot.body) return;
    // This must come before slot.body changes, because the teardown uses the old body to take the
    // collider off its lists.
    TearDownCollider(slot);
    slot.body = found;
}

// Leaves the slot unbuilt but keeps slot.body, so BuildCollider can join the same body again. Each
// part is checked first, so a slot that is half built or not built at all can be passed in.
void PhysicsWorld::Impl::TearDownCollider(ColliderSlot& slot) {
    structureChanged = true;
    if (slot.object) {
        dynamics.removeCollisionObject(slot.object.get());
        spareObjects.push_back(std::move(slot.object));
    }
    if (slot.body) {
        auto& solids = slot.body->solids;
        // Detaching pulls the whole body out of the world, so it is done only for a collider that
        // is really among its solids.
        if (std::find(solids.begin(), solids.end(), &slot) != solids.end()) DetachFromBody(slot);
        std::erase(slot.body->triggers, &slot);
    }
    slot.childIndex = -1;
    // By now neither an object in the world nor the body uses the shape. The key still matches
    // because SyncColliderPoses changes only the centre and rotation in slot.world, which KeyOf
    // ignores.
    if (slot.shape) KeepShape(slot.world, std::move(slot.shape));
    slot.built = false;
}

// The body leaves the world first, so Bullet holds no pairs or bounds made with the old shape. The
// remaining solids get new child indices in RebuildBody.
void PhysicsWorld::Impl::DetachFromBody(ColliderSlot& slot) {
    BodySlot& b = *slot.body;
    TakeOutOfWorld(b);
    std::erase(b.solids, &slot);
    slot.childIndex = -1;
    // The body's shape is, or points at, the child's shape, which is about to go.
    b.body->setCollisionShape(&emptyShape);
    b.compound.reset();
    b.dirty = true;
}

// The marks are set before the early return, so a body already outside is rebuilt too. Clearing
// free stops MoveFreeBodies from moving it until then.
void PhysicsWorld::Impl::TakeOutOfWorld(BodySlot& b) {
    structureChanged = true;
    b.dirty = true;
    b.free = false;
    if (!b.inWorld) return;
    for (auto& j : joints)
        if (j.constraint && (&j.constraint->getRigidBodyA() == b.body.get() || &j.constraint->getRigidBodyB() == b.body.get())) {
            // A constraint refers to both bodies, so it goes before the body does. The entry in
            // joints stays, and CreateJoints makes a new constraint once both bodies are back.
            dynamics.removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Records the values that Sync later compares to detect a change, then takes one of two ways. A
// solid collider with a body only joins that body's list; triggers and colliders without a body
// get a collision object of their own.
void PhysicsWorld::Impl::BuildCollider(ColliderSlot& slot) {
    Collider& c = *slot.collider;
    Transform& t = c.transform();
    slot.trigger = c.isTrigger;
    slot.layer = c.gameObject().Layer();
    slot.fields = c.ShapeFields();
    slot.builtCenter = c.center;
    slot.builtScale = t.LossyScale();
    slot.lastPosition = t.Position();
    slot.lastRotation = t.Rotation();
    slot.lastScale = slot.builtScale;
    slot.lastCenter = c.center;
    slot.world = c.GetWorldShape();
    slot.pose = btTransform(ToBt(slot.world.rotation), ToBt(slot.world.center));
    slot.shape = TakeShape(slot.world);
    if (!slot.trigger && slot.body) {
        BodySlot& b = *slot.body;
        // This marks the body dirty, so the body loop in Sync, which runs after the collider loop,
        // puts the new solid into its shape.
        TakeOutOfWorld(b);
        b.solids.push_back(&slot);
    } else {
        std::unique_ptr<btCollisionObject> object = TakeObject();
        object->setCollisionShape(slot.shape.get());
        object->setUserPointer(&slot.owner);
        object->setWorldTransform(slot.pose);
        object->setInterpolationWorldTransform(slot.pose);
        int flags = object->getCollisionFlags();
        if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (slot.body) {
            // A trigger follows its body through SyncColliderPoses, so Bullet must treat it as a
            // moving object that does not fall asleep.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            object->setCollisionFlags(flags);
            object->forceActivationState(DISABLE_DEACTIVATION);
            slot.body->triggers.push_back(&slot);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            object->setCollisionFlags(flags);
            object->forceActivationState(ISLAND_SLEEPING);
        }
        // Bullet computes the bounds and stores group and mask on adding, so shape, pose and flags
        // must be set before. A later change of layer therefore needs a rebuild.
        dynamics.addCollisionObject(object.get(), GroupOf(slot.layer), MaskOf(slot.layer));
        slot.object = std::move(object);
    }
    slot.built = true;
}

// Sets everything on the Bullet body afresh from the component and its solids, out of the world,
// and adds it at the end. It expects the solids to be built, with their shapes and poses current.
void PhysicsWorld::Impl::RebuildBody(BodySlot& b) {
    TakeOutOfWorld(b);
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    btRigidBody& body = *b.body;
    b.kinematic = rb.isKinematic;
    // Bullet takes a mass of 0 to mean immovable, so a dynamic body gets at least 0.0001.
    b.mass = std::max(rb.mass, 1e-4f);
    b.layer = rb.gameObject().Layer();
    b.constraints = rb.constraints;
    b.gravity = rb.useGravity;
    b.depth = 0;
    for (SceneObject* p = rb.gameObject().Parent(); p; p = p->Parent()) ++b.depth;

    btTransform pose = PoseOf(t);
    btTransform toBody = pose.inverse();
    float innerRadius = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < b.solids.size(); ++i) {
        // The index is the place in solids, and the compound below adds its children in the same
        // order, so SyncColliderPoses can address them by it.
        b.solids[i]->childIndex = static_cast<int>(i);
        innerRadius = std::min(innerRadius, b.solids[i]->world.InnerRadius());
    }
    // One centred collider on the body's own object is the body's shape itself: Bullet's
    // continuous collision works on plain convex shapes only. Anything else is a compound.
    b.compound.reset();
    btCollisionShape* shape = &emptyShape;
    if (b.solids.size() == 1 && &b.solids[0]->collider->gameObject() == &rb.gameObject() &&
        b.solids[0]->collider->center == Vec3(0)) {
        shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        for (ColliderSlot* s : b.solids) b.compound->addChildShape(toBody * s->pose, s->shape.get());
        shape = b.compound.get();
    }
    body.setCollisionShape(shape);

    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps with mass 0 marks the body static. These flags were read before that call
        // and are stored after it, so the body ends up kinematic and not static.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        if (!b.solids.empty())
            shape->calculateLocalInertia(b.mass, inertia);
        else
            inertia.setValue(0.1f * b.mass, 0.1f * b.mass, 0.1f * b.mass);  // a 0.5 m ball
        body.setMassProps(b.mass, inertia);
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    }
    body.setCollisionFlags(flags);
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setDamping(0, 0);
    auto axis = [&](int bit) { return (b.constraints & bit) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(axis(kFreezePositionX), axis(kFreezePositionY), axis(kFreezePositionZ)));
    body.setAngularFactor(btVector3(axis(kFreezeRotationX), axis(kFreezeRotationY), axis(kFreezeRotationZ)));
    body.setCenterOfMassTransform(pose);
    // For a kinematic body the call above keeps the old pose as the interpolation pose. Without
    // this line Bullet would read the rebuild as a move and give the body a velocity.
    body.setInterpolationWorldTransform(pose);
    b.lastPosition = t.Position();
    b.lastRotation = t.Rotation();
    b.stepStart = pose;
    // PrepareBodies measures a kinematic body's next move from here.
    b.lastStepOrigin = pose.getOrigin();
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setLinearVelocity(ToBt(rb.velocity));
        body.setAngularVelocity(ToBt(rb.angularVelocity));
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    if (b.gravity)
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (!b.kinematic && !b.solids.empty()) {
        // Continuous collision: a fast body is stopped by what lies along its step.
        body.setCcdMotionThreshold(0.5f * innerRadius);
        // With an inner radius of 0.5 the sweep starts once a step covers more than 0.25, using a
        // sphere of 0.45. The sphere is smaller than the shape so that it does not catch on
        // surfaces the body already rests on.
        body.setCcdSweptSphereRadius(0.9f * innerRadius);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
    b.stepEnd = pose;
    b.freeVelocity = body.getLinearVelocity();
    b.freeAngularVelocity = body.getAngularVelocity();
    b.dirty = false;
    // The depth may have changed with the parents, so WriteBack has to sort again.
    writeOrderDirty = true;
    // Nothing can touch or hold this body, so it stays out of Bullet. PrepareBodies and
    // MoveFreeBodies move it until it gains a solid or a joint.
    if (b.solids.empty() && rb.joints_ == 0) {
        b.free = true;
        return;
    }
    dynamics.addRigidBody(&body, GroupOf(b.layer), MaskOf(b.layer));
    // Adding a body can overwrite its gravity with the world's, so its own is set afterwards.
    body.setGravity(b.gravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    b.inWorld = true;
}

namespace {

/// The pose of a compound child relative to its body, from the transforms as they are now.
btTransform ChildPose(const ColliderSlot& s, const Rigidbody& rb) {
    return PoseOf(rb.transform()).inverse() * s.pose;
}

}  // namespace

// The order matters: requested moves come before poses are read, colliders before the bodies made
// of them, and joints last, since they need both bodies in the world. FixedStep passes true; a
// query passes false and leaves requested moves waiting for the next step.
void PhysicsWorld::Impl::Sync(bool applyMoves) {
    // Group and mask are fixed when an object is added, so a new matrix means adding everything
    // again.
    if (matrixChanged) {
        matrixChanged = false;
        for (auto& c : colliders) TearDownCollider(*c);
        for (auto& b : bodies) TakeOutOfWorld(*b);
    }
    if (applyMoves)
        for (auto& b : bodies) {
            Rigidbody& rb = *b->rb;
            if (rb.hasMovePosition_) rb.transform().SetPosition(rb.movePosition_);
            if (rb.hasMoveRotation_) rb.transform().SetRotation(rb.moveRotation_);
            rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        }

    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& slot = *colliders[i];
        Collider& c = *slot.collider;
        // This may tear the collider down, in which case it is built again at the end of this same
        // pass.
        if (slot.resolveBody) ResolveBody(slot);
        if (slot.built) {
            if (c.isTrigger != slot.trigger) {
                // A pair of a trigger is a different pair from that of a solid: start afresh.
                DropPairsOf(slot.id);
                TearDownCollider(slot);
            } else if (c.ShapeFields() != slot.fields || c.center != slot.builtCenter ||
                       c.transform().LossyScale() != slot.builtScale || c.gameObject().Layer() != slot.layer) {
                TearDownCollider(slot);
            }
        }
        if (!slot.built) BuildCollider(slot);
    }

    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        Rigidbody& rb = *b.rb;
        // The mass is clamped just as in RebuildBody; compared raw, a mass of 0 would never equal
        // the stored 0.0001 and the body would be rebuilt at every sync. The last condition brings
        // a free body into Bullet once it has a joint.
        if (b.dirty || !b.Live() || rb.isKinematic != b.kinematic || std::max(rb.mass, 1e-4f) != b.mass ||
            rb.gameObject().Layer() != b.layer || (b.free && rb.joints_ > 0)) {
            RebuildBody(b);
            continue;
        }
        btRigidBody& body = *b.body;
        // Constraints and gravity can change on a body in the world, so it keeps its contacts and
        // joints.
        if (rb.constraints != b.constraints) {
            b.constraints = rb.constraints;
            auto axis = [&](int bit) { return (b.constraints & bit) ? 0.0f : 1.0f; };
            body.setLinearFactor(btVector3(axis(kFreezePositionX), axis(kFreezePositionY), axis(kFreezePositionZ)));
            body.setAngularFactor(btVector3(axis(kFreezeRotationX), axis(kFreezeRotationY), axis(kFreezeRotationZ)));
        }
        if (rb.useGravity != b.gravity) {
            b.gravity = rb.useGravity;
            body.setFlags(b.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(b.gravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        }
        SyncBodyPose(b);
    }
    SyncColliderPoses();
    CreateJoints();
    // Cleared last, because the teardowns and rebuilds above set it themselves.
    structureChanged = false;
}

// Picks up moves made through the transform. The comparison is exact, which works because
// WriteBack stores the values the transform gives back, so the physics' own results do not count
// as moves.
void PhysicsWorld::Impl::SyncBodyPose(BodySlot& b) {
    Transform& t = b.rb->transform();
    Vec3 p = t.Position();
    Quat r = t.Rotation();
    if (p == b.lastPosition && r == b.lastRotation) return;
    b.lastPosition = p;
    b.lastRotation = r;
    // For a free body the stored pose is enough: PrepareBodies starts the next step from it.
    if (!b.inWorld) return;
    btRigidBody& body = *b.body;
    btTransform pose(ToBt(r), ToBt(p));
    // A kinematic body keeps its previous pose for interpolation, so Bullet gives it the
    // velocity of its move; a dynamic body moved by hand is simply placed.
    body.setWorldTransform(pose);
    if (!b.kinematic) body.setInterpolationWorldTransform(pose);
    dynamics.updateSingleAabb(&body);
}

// Brings Bullet up to date before a query without consuming requested moves. The full Sync runs
// only if something was added, removed or torn down, or the layer matrix changed.
void PhysicsWorld::Impl::SyncForQuery() {
    if (structureChanged || matrixChanged) {
        Sync(false);
        return;
    }
    // Only what moved: field changes (trigger, layer, shape) are read live by the queries, and
    // bodies outside Bullet have nothing in its broadphase to move.
    for (auto& b : bodies)
        if (b->inWorld) SyncBodyPose(*b);
    SyncColliderPoses();
}

void PhysicsWorld::Impl::SyncColliderPoses() {
    for (auto& sp : colliders) {
        ColliderSlot& s = *sp;
        if (!s.built) continue;
        Transform& t = s.collider->transform();
        Vec3 p = t.Position();
        Quat r = t.Rotation();
        if (p == s.lastPosition && r == s.lastRotation) continue;
        s.lastPosition = p;
        s.lastRotation = r;
        // At position (10, 0, 0), unrotated, with scale 2 and centre (1, 0, 0), the world centre
        // is (12, 0, 0). The stored scale is good enough because Sync rebuilds the collider when
        // the scale changes.
        s.world.center = p + r * (s.lastScale * s.collider->center);
        s.world.rotation = r;
        s.pose = btTransform(ToBt(r), ToBt(s.world.center));
        if (s.object) {
            s.object->setWorldTransform(s.pose);
            // The world is set not to refresh the bounds of sleeping objects, so a moved static
            // collider would be missed without this.
            dynamics.updateSingleAabb(s.object.get());
        } else if (s.childIndex >= 0 && s.body && s.body->compound &&
                   &s.collider->gameObject() != &s.body->rb->gameObject()) {
            // A collider on a child object of its body may move within the body (animation).
            btTransform local = ChildPose(s, *s.body->rb);
            // When the whole body moves, the child's local pose differs only by rounding, and the
            // compound is left alone.
            if (!SameTransform(local, s.body->compound->getChildTransform(s.childIndex))) {
                // The last argument makes the compound recompute its own bounds, which the body's
                // bounds below are taken from.
                s.body->compound->updateChildTransform(s.childIndex, local, true);
                if (s.body->inWorld) dynamics.updateSingleAabb(s.body->body.get());
            }
        }
    }
}

// Runs after Sync and before Bullet's step. It applies accelerations and drag itself, since
// Bullet's damping is set to 0, and leaves gravity to Bullet or MoveFreeBodies. dt must be above
// 0, which FixedStep ensures.
void PhysicsWorld::Impl::PrepareBodies(float dt) {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.Live()) continue;
        btRigidBody& body = *b.body;
        b.stepStart = b.inWorld ? body.getWorldTransform() : btTransform(ToBt(b.lastRotation), ToBt(b.lastPosition));
        btVector3 origin = b.stepStart.getOrigin();
        Rigidbody& rb = *b.rb;
        if (b.kinematic) {
            // A kinematic body's velocity comes from its path: 0.1 units in a step of 0.02 s gives
            // 5 units a second.
            b.stepVelocity = ToVec(origin - b.lastStepOrigin) / dt;
            b.lastStepOrigin = origin;
            rb.pendingAcceleration_ = Vec3(0);
            continue;
        }
        Vec3 v = rb.velocity + rb.pendingAcceleration_ * dt;
        // Cleared once used, so an acceleration acts for one step only.
        rb.pendingAcceleration_ = Vec3(0);
        // A drag of 2 at 0.02 s keeps 0.96 of the velocity. A drag of 60 would give -0.2 and turn
        // the body around, so the factor stops at 0.
        v *= std::max(0.0f, 1 - rb.drag * dt);
        Vec3 w = rb.angularVelocity * std::max(0.0f, 1 - rb.angularDrag * dt);
        for (int i = 0; i < 3; ++i) {
            // The shift relies on the X, Y and Z bits being consecutive, in that order.
            if (rb.constraints & (kFreezePositionX << i)) v[i] = 0;
            if (rb.constraints & (kFreezeRotationX << i)) w[i] = 0;
        }
        if (b.inWorld) {
            body.setLinearVelocity(ToBt(v));
            body.setAngularVelocity(ToBt(w));
        } else {
            b.freeVelocity = ToBt(v);
            b.freeAngularVelocity = ToBt(w);
        }
        b.stepVelocity = v;
        b.lastStepOrigin = origin;
    }
}

// Takes stepStart and the free velocities from PrepareBodies and leaves the result in stepEnd.
// From rest, gravity of -9.81 over 0.02 s gives a velocity of -0.1962 and a drop of 0.003924.
void PhysicsWorld::Impl::MoveFreeBodies(float dt) {
    // The same integration as Bullet's: velocity first (gravity), then the pose from it.
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.free || b.kinematic) continue;
        int frozen = b.constraints;
        btVector3 v = b.freeVelocity;
        if (b.gravity) v += ToBt(gravity) * dt;
        // Frozen axes are cleared again after gravity is added, or a body frozen in Y would fall.
        for (int i = 0; i < 3; ++i)
            if (frozen & (kFreezePositionX << i)) v[i] = 0;
        b.freeVelocity = v;
        btTransformUtil::integrateTransform(b.stepStart, v, b.freeAngularVelocity, dt, b.stepEnd);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    if (writeOrderDirty) {
        writeOrder.clear();
        for (auto& b : bodies) writeOrder.push_back(b.get());
        // Parents first: a child's world pose is only right once its parent's is in place.
        std::sort(writeOrder.begin(), writeOrder.end(),
                  [](const BodySlot* x, const BodySlot* y) { return x->depth != y->depth ? x->depth < y->depth : x->id < y->id; });
        writeOrderDirty = false;
    }
    for (BodySlot* b : writeOrder) {
        // A kinematic body is driven by its transform, so nothing is written to it.
        if (!b->Live() || b->kinematic) continue;
        const btTransform& x = b->StepEnd();
        Transform& t = b->rb->transform();
        t.SetPositionAndRotation(ToVec(x.getOrigin()), ToQuat(x.getRotation()));
        // Read back from the transform, not from x: storing a world pose under a parent can round
        // it, and SyncBodyPose would take the difference for a move by hand.
        b->lastPosition = t.Position();
        b->lastRotation = t.Rotation();
        b->rb->velocity = ToVec(b->inWorld ? b->body->getLinearVelocity() : b->freeVelocity);
        b->rb->angularVelocity = ToVec(b->inWorld ? b->body->getAngularVelocity() : b->freeAngularVelocity);
    }
}

void PhysicsWorld::Impl::CreateJoints() {
    // Drops joints that have lost a body and lowers the count on the one that remains, so that
    // body can become free at its next rebuild.
    std::erase_if(joints, [](const detail::Joint& j) {
        if (j.a && j.b) return false;
        for (Rigidbody* rb : {j.a.Get(), j.b.Get()})
            if (rb) --rb->joints_;
        return true;
    });
    for (auto& j : joints) {
        if (j.constraint) continue;
        BodySlot* a = j.a->slot_;
        BodySlot* b = j.b->slot_;
        // A joint whose bodies are not both in the world is kept and tried again at the next sync.
        if (!a || !b || !a->inWorld || !b->inWorld) continue;
        j.constraint = std::make_unique<btPoint2PointConstraint>(*a->body, *b->body, j.pivotA, j.pivotB);
        // The second argument turns off collisions between the two linked bodies.
        dynamics.addConstraint(j.constraint.get(), true);
    }
}

}  // namespace parapet
