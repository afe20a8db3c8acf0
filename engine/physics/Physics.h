#pragma once
#include <limits>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace parapet {

class Collider;
class PhysicsWorld;

/// The queries of the current world's PhysicsWorld (World::Current()), for behaviours. Without a
/// current world or a PhysicsWorld in it, nothing is hit. See PhysicsWorld for the details.
namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The PhysicsWorld of the current world, or nullptr.
PhysicsWorld* Current();

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
             bool includeTriggers = false);
/// The same with the default layers.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity);
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   LayerMask mask = LayerMask::Default, bool includeTriggers = false);
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::Default);
/// Works without a PhysicsWorld too: it is pure geometry.
Vec3 ClosestPoint(const Collider& collider, Vec3 point);
/// Keeps two colliders from touching (see PhysicsWorld::IgnoreCollision).
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

}  // namespace Physics
}  // namespace parapet
