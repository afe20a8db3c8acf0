/*
 * Bakes box colliders into a navigation mesh once, then moves agents over it by copying a crowd
 * simulation's results onto their transforms. Agents find the surface through the static current
 * pointer, so it has to be set before they activate, and an id of -1 marks an agent outside the
 * crowd. Destinations and stops go straight to the crowd, while changed parameters wait for Step,
 * which pushes them, advances the crowd and then writes positions and facings back.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ShapeGeometry.h"

namespace parapet {

PARAPET_COMPONENT(NavMeshSurface, t) {
    t.Field("ground", &NavMeshSurface::ground)
        .Field("obstacles", &NavMeshSurface::obstacles)
        .State("polygons", &NavMeshSurface::polygons);
}

PARAPET_COMPONENT(NavAgent, t) {
    t.Field("speed", &NavAgent::speed)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Field("acceleration", &NavAgent::acceleration)
        .State("isStopped", &NavAgent::isStopped)
        .State("destination", &NavAgent::destination)
        .State("hasPath", &NavAgent::hasPath);
}

namespace {

// The world-space bounds of every box collider under the listed objects (inactive ones too).
std::vector<NavBox> BoxesUnder(const std::vector<Ref<SceneObject>>& roots) {
    std::vector<NavBox> boxes;
    for (const Ref<SceneObject>& root : roots) {
        if (!root) continue;
        for (BoxCollider* box : root->GetComponentsInChildren<BoxCollider>(true)) {
            if (box->isTrigger) continue;
            const WorldShape shape = box->GetWorldShape();
            // Starts inside out so that the first corner sets both ends.
            Vec3 lo(1e30f), hi(-1e30f);
            for (int corner = 0; corner < 8; ++corner) {
                // Bits 0, 1 and 2 of corner pick the side on x, y and z: corner 5 is (+1, -1, +1).
                // Taking all eight keeps a turned box inside its bounds, so a 2 by 2 footprint
                // yawed 45 degrees becomes about 2.83 wide.
                const Vec3 sign((corner & 1) ? 1.f : -1.f, (corner & 2) ? 1.f : -1.f, (corner & 4) ? 1.f : -1.f);
                const Vec3 p = shape.center + shape.rotation * (sign * shape.halfExtents);
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            boxes.push_back({lo, hi});
        }
    }
    return boxes;
}

}  // namespace

void NavMeshSurface::OnCreate() {
    current = this;
    EnsureBuilt();
}

void NavMeshSurface::OnDestroy() {
    // The ids belong to the crowd freed below, so surviving agents must lose them.
    for (Ref<NavAgent>& a : agents_)
        if (a) a->id_ = -1;
    agents_.clear();
    crowd_.reset();
    if (current == this) current = nullptr;
}

bool NavMeshSurface::EnsureBuilt() {
    // One attempt only: a failed build is remembered and later calls just report it.
    if (tried_) return mesh_.Built();
    tried_ = true;
    mesh_.Build(BoxesUnder(ground), BoxesUnder(obstacles));
    polygons = mesh_.PolygonCount();
    if (mesh_.Built()) crowd_ = std::make_unique<NavCrowd>(mesh_);
    return mesh_.Built();
}

void NavMeshSurface::Join(NavAgent& agent) {
    if (!EnsureBuilt() || !crowd_) return;
    agent.sent_ = agent.Params();
    agent.id_ = crowd_->Add(agent.transform().Position(), agent.sent_);
    // Only agents with a valid id are listed, so Step can use id_ without checking it.
    if (agent.id_ >= 0) agents_.emplace_back(&agent);
}

void NavMeshSurface::Leave(NavAgent& agent) {
    if (crowd_ && agent.id_ >= 0) crowd_->Remove(agent.id_);
    agent.id_ = -1;
    std::erase_if(agents_, [&](const Ref<NavAgent>& a) { return !a || a.Get() == &agent; });
}

void NavMeshSurface::OnLateFrame() { Step(world().clock.deltaTime); }

void NavMeshSurface::Step(float seconds) {
    if (!crowd_) return;
    std::erase_if(agents_, [](const Ref<NavAgent>& a) { return !a; });
    for (Ref<NavAgent>& a : agents_) {
        const NavAgentParams p = a->Params();
        if (p.speed != a->sent_.speed || p.radius != a->sent_.radius || p.acceleration != a->sent_.acceleration) {
            crowd_->SetParams(a->id_, p);
            a->sent_ = p;
        }
    }
    crowd_->Update(seconds);
    for (Ref<NavAgent>& a : agents_) {
        Transform& t = a->transform();
        // The crowd owns the position, so a move made elsewhere is overwritten here.
        t.SetPosition(crowd_->Position(a->id_));
        Vec3 v = crowd_->Velocity(a->id_);
        v.y = 0;
        // At 0.1 or slower the agent keeps its facing, which also keeps normalize away from a zero
        // vector.
        if (glm::length(v) > 0.1f) {
            const Quat facing = LookRotation(glm::normalize(v));
            // At 120 degrees per second, a step of 0.05 s turns the agent by at most 6 degrees.
            t.SetRotation(RotateTowards(t.Rotation(), facing, a->angularSpeed * seconds));
        }
    }
}

void NavAgent::OnActivate() {
    if (NavMeshSurface* surface = NavMeshSurface::current) surface->Join(*this);
}

void NavAgent::OnDeactivate() {
    if (NavMeshSurface* surface = NavMeshSurface::current) surface->Leave(*this);
    id_ = -1;
}

void NavAgent::SetDestination(Vec3 point) {
    // The same destination again keeps the path under way rather than planning it anew.
    if (hasPath && !isStopped && glm::length(point - destination) < 0.01f) return;
    destination = point;
    isStopped = false;
    NavMeshSurface* surface = NavMeshSurface::current;
    // An agent outside the crowd has id -1, which SetTarget refuses, so hasPath ends up false
    // although destination is kept.
    hasPath = surface && surface->Crowd() && surface->Crowd()->SetTarget(id_, point);
}

void NavAgent::Stop() {
    isStopped = true;
    hasPath = false;
    if (NavMeshSurface* surface = NavMeshSurface::current)
        if (surface->Crowd()) surface->Crowd()->Stop(id_);
}

Vec3 NavAgent::SteeringTarget() const {
    NavMeshSurface* surface = NavMeshSurface::current;
    if (!surface || !surface->Crowd() || id_ < 0) return transform().Position();
    return surface->Crowd()->SteeringTarget(id_);
}

Vec3 NavAgent::Velocity() const {
    NavMeshSurface* surface = NavMeshSurface::current;
    if (!surface || !surface->Crowd() || id_ < 0) return Vec3(0.0f);
    return surface->Crowd()->Velocity(id_);
}

}  // namespace parapet
