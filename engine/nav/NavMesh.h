#pragma once
#include <memory>
#include <vector>

#include "engine/math/MathTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace parapet {

/// An axis-aligned box of the world, for building a navigation mesh.
struct NavBox {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

/// Settings of a mesh build; lengths in metres.
struct NavBuildSettings {
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float agentHeight = 1.8f;
    float agentRadius = 0.4f;
    float agentClimb = 0.35f;
    float maxSlope = 45.0f;
};

/// A navigation mesh built once with Recast from walkable ground boxes (their tops are walked on)
/// and obstacle boxes (solid from bottom to top), queried with Detour.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh; false (the mesh stays empty) when the ground gives nothing to walk on.
    bool Build(const std::vector<NavBox>& ground, const std::vector<NavBox>& obstacles,
               const NavBuildSettings& settings = {});
    bool Built() const { return mesh_ != nullptr; }
    int PolygonCount() const { return polygons_; }
    const NavBuildSettings& Settings() const { return settings_; }
    /// The nearest point of the mesh within `reach` (horizontally and vertically) of `point`.
    bool NearestPoint(Vec3 point, Vec3& onMesh, Vec3 reach = Vec3(2, 4, 2)) const;
    dtNavMesh* Detour() const { return mesh_; }
    dtNavMeshQuery* Query() const { return query_; }

private:
    void Clear();
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygons_ = 0;
    NavBuildSettings settings_;
};

/// One agent's steering parameters.
struct NavAgentParams {
    float radius = 0.4f;
    float height = 1.8f;
    float speed = 3.5f;
    float acceleration = 8.0f;
};

/// A crowd of agents on one mesh (Detour's crowd): each steers along its path and around the
/// others.
class NavCrowd {
public:
    explicit NavCrowd(const NavMesh& mesh, int maxAgents = 256);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    /// Adds an agent at the mesh point nearest `position`; -1 when the crowd is full or the point
    /// is off the mesh.
    int Add(Vec3 position, const NavAgentParams& params);
    void Remove(int id);
    void SetParams(int id, const NavAgentParams& params);
    /// Heads for the mesh point nearest `target`; false when there is none.
    bool SetTarget(int id, Vec3 target);
    void Stop(int id);
    /// Moves the agents `seconds` on.
    void Update(float seconds);
    Vec3 Position(int id) const;
    Vec3 Velocity(int id) const;
    /// The next corner of the agent's path (its position when it has none).
    Vec3 SteeringTarget(int id) const;
    int ActiveCount() const;

private:
    const NavMesh& mesh_;
    dtCrowd* crowd_ = nullptr;
};

}  // namespace parapet
