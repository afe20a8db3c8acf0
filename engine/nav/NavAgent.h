#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/nav/NavMesh.h"

namespace parapet {

class NavAgent;

/// The scene's walkable surface: a navigation mesh built from the box colliders under `ground`
/// (walked on) and under `obstacles` (walked around) when the scene is created, with the crowd of
/// every active agent, stepped after the per-frame steps.
class NavMeshSurface : public Component {
public:
    static inline NavMeshSurface* current = nullptr;

    std::vector<Ref<SceneObject>> ground;
    std::vector<Ref<SceneObject>> obstacles;
    int polygons = 0;  ///< polygons of the built mesh (0 before or after a failed build)

    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroy() override;

    /// Builds the mesh if it is not built yet; false when there is nothing to walk on.
    bool EnsureBuilt();
    const NavMesh& Mesh() const { return mesh_; }
    NavCrowd* Crowd() { return crowd_.get(); }
    /// Steps the crowd `seconds` on and places every agent where the crowd has it.
    void Step(float seconds);

private:
    friend class NavAgent;
    void Join(NavAgent& agent);
    void Leave(NavAgent& agent);
    NavMesh mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<Ref<NavAgent>> agents_;
    bool tried_ = false;
};

/// A navigation agent: its object goes where the crowd steers it, toward its destination, turning
/// toward its motion at `angularSpeed` degrees per second.
class NavAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float radius = 0.4f;
    float height = 1.8f;
    float acceleration = 8.0f;
    bool isStopped = false;
    Vec3 destination{0.0f};
    bool hasPath = false;

    void OnActivate() override;
    void OnDeactivate() override;

    void SetDestination(Vec3 point);
    /// Stops the agent where it is (until the next destination).
    void Stop();
    /// The next corner of its path.
    Vec3 SteeringTarget() const;
    Vec3 Velocity() const;
    bool OnCrowd() const { return id_ >= 0; }

private:
    friend class NavMeshSurface;
    NavAgentParams Params() const { return {radius, height, speed, acceleration}; }
    int id_ = -1;
    NavAgentParams sent_;
};

}  // namespace parapet
