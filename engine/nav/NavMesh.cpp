/*
 * Turns ground and obstacle boxes into a Detour navigation mesh by way of Recast's voxel stages,
 * and runs a Detour crowd on the result. Build works strictly in sequence: rasterise, filter,
 * erode, split into regions, trace contours, make polygons, then pack them into the data Detour
 * loads. A failure at any stage leaves the mesh empty, which Built reports. The crowd keeps a
 * reference to the mesh and Detour pointers into it, so the mesh must outlive the crowd and must
 * not be rebuilt under it.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace parapet {

namespace {

// A default dtQueryFilter accepts any polygon with at least one flag set, so this bit makes a
// polygon usable and a flag of 0 hides it from queries.
constexpr unsigned short kWalkFlag = 1;

// Frees whatever Recast made on every way out of a build.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Parts not reached before an early return are still null, which the rcFree functions accept.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

void Grow(float* bmin, float* bmax, const NavBox& b) {
    for (int a = 0; a < 3; ++a) {
        bmin[a] = std::min(bmin[a], b.min[a]);
        bmax[a] = std::max(bmax[a], b.max[a]);
    }
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
    // The query points into the mesh, so it goes first. Nulling both pointers makes a second Clear
    // harmless.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
}

bool NavMesh::Build(const std::vector<NavBox>& ground, const std::vector<NavBox>& obstacles,
                    const NavBuildSettings& s) {
    Clear();
    settings_ = s;
    if (ground.empty()) return false;
    float bmin[3] = {1e30f, 1e30f, 1e30f};
    float bmax[3] = {-1e30f, -1e30f, -1e30f};
    for (const NavBox& b : ground) Grow(bmin, bmax, b);
    for (const NavBox& b : obstacles) Grow(bmin, bmax, b);
    // Leaves one agent height inside the grid above the highest box.
    bmax[1] += s.agentHeight;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast wants these limits in cells, rounded to the cautious side: height and radius up,
    // climb down. With the defaults 1.8 / 0.1 gives 18 cells, 0.35 / 0.1 gives 3 (a 0.3 m step)
    // and 0.4 / 0.25 gives 2 (0.5 m of clearance).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // A length of 12 m in cells: 48 at the default cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12 / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Areas count cells, so the values scale with cellSize squared: at 0.25 m, 64 cells are 4
    // square metres and 400 cells are 25.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastParts p;
    p.solid = rcAllocHeightfield();
    if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // The ground: the top of each box, two triangles wound so that they face up.
    std::vector<float> verts;
    std::vector<int> tris;
    for (const NavBox& b : ground) {
        const int base = static_cast<int>(verts.size() / 3);
        const float y = b.max.y;
        const float corners[4][3] = {{b.min.x, y, b.min.z}, {b.min.x, y, b.max.z}, {b.max.x, y, b.max.z}, {b.max.x, y, b.min.z}};
        for (const auto& c : corners) verts.insert(verts.end(), c, c + 3);
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Each ground box contributes a level top, so every triangle is marked walkable without a
    // slope test.
    std::vector<unsigned char> areas(tris.size() / 3, RC_WALKABLE_AREA);
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *p.solid, cfg.walkableClimb))
        return false;
    // Obstacles are solid columns over their whole footprint, so nothing walks inside or on them.
    for (const NavBox& b : obstacles) {
        // Clamped because a box ending exactly on the grid's far edge lands one column outside: on
        // a grid 10 m wide with 0.25 m cells, the edge gives column 40 while the last one is 39.
        const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - cfg.bmin[0]) / cfg.cs)));
        const int x1 = std::min(cfg.width - 1, static_cast<int>(std::floor((b.max.x - cfg.bmin[0]) / cfg.cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - cfg.bmin[2]) / cfg.cs)));
        const int z1 = std::min(cfg.height - 1, static_cast<int>(std::floor((b.max.z - cfg.bmin[2]) / cfg.cs)));
        // Rounded outward so the column covers the whole box: with the grid's floor at 0, a box
        // from 0 to 1.05 at 0.1 per cell fills 0 to 11. The upper limit is the tallest value a
        // span can store.
        const int lo = std::max(0, static_cast<int>(std::floor((b.min.y - cfg.bmin[1]) / cfg.ch)));
        const int hi = std::min(RC_SPAN_MAX_HEIGHT, static_cast<int>(std::ceil((b.max.y - cfg.bmin[1]) / cfg.ch)));
        if (hi <= lo) continue;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                rcAddSpan(&ctx, *p.solid, x, z, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi),
                          RC_NULL_AREA, cfg.walkableClimb);
    }
    // The filters compare neighbouring and stacked spans, so they run only once ground and
    // obstacles are both in the heightfield.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

    p.compact = rcAllocCompactHeightfield();
    if (!p.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.compact))
        return false;
    // Pulls the walkable area in from walls and edges by the agent's radius, so a path can treat
    // the agent as a point. It has to precede the distance field and regions, which are computed
    // from what remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.compact)) return false;
    if (!rcBuildDistanceField(&ctx, *p.compact)) return false;
    if (!rcBuildRegions(&ctx, *p.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    p.contours = rcAllocContourSet();
    if (!p.contours || !rcBuildContours(&ctx, *p.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours))
        return false;
    p.poly = rcAllocPolyMesh();
    if (!p.poly || !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.poly)) return false;
    p.detail = rcAllocPolyMeshDetail();
    if (!p.detail ||
        !rcBuildPolyMeshDetail(&ctx, *p.poly, *p.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.detail))
        return false;
    // The stages can all succeed and still leave no polygon, for instance when erosion consumes a
    // narrow strip of ground.
    if (p.poly->npolys == 0) return false;
    for (int i = 0; i < p.poly->npolys; ++i)
        p.poly->flags[i] = p.poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = p.poly->verts;
    params.vertCount = p.poly->nverts;
    params.polys = p.poly->polys;
    params.polyAreas = p.poly->areas;
    params.polyFlags = p.poly->flags;
    params.polyCount = p.poly->npolys;
    params.nvp = p.poly->nvp;
    params.detailMeshes = p.detail->meshes;
    params.detailVerts = p.detail->verts;
    params.detailVertsCount = p.detail->nverts;
    params.detailTris = p.detail->tris;
    params.detailTriCount = p.detail->ntris;
    // Detour takes these three in world units, not in the cell counts used for cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, p.poly->bmin);
    rcVcopy(params.bmax, p.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return false;
    mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns data once init succeeds. Until then it still belongs to
    // this function, hence the explicit dtFree on failure.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Clear();
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    // The 2048 is the most nodes one path search may use. On failure the mesh is dropped too, so
    // Built never reports a mesh without a query.
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        Clear();
        return false;
    }
    polygons_ = p.poly->npolys;
    return true;
}

bool NavMesh::NearestPoint(Vec3 point, Vec3& onMesh, Vec3 reach) const {
    if (!query_) return false;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when no polygon lies within reach, so the zero reference has to
    // be tested as well. onMesh is left untouched on failure.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &reach.x, &filter, &ref, nearest)) || ref == 0) return false;
    onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

NavCrowd::NavCrowd(const NavMesh& mesh, int maxAgents) : mesh_(mesh) {
    crowd_ = dtAllocCrowd();
    // The 1.0f is the largest agent radius the crowd is set up for. Without a built mesh init is
    // skipped, and Add then refuses agents.
    if (crowd_ && mesh.Detour()) crowd_->init(maxAgents, 1.0f, mesh.Detour());
    if (!crowd_) return;
    // The finest avoidance sampling the crowd offers: runners weave through a tight rush.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 3;
    avoid.adaptiveDepth = 3;
    // Slot 0 is the profile AgentParams selects through obstacleAvoidanceType, so the two must
    // stay in step.
    crowd_->setObstacleAvoidanceParams(0, &avoid);
}

NavCrowd::~NavCrowd() { dtFreeCrowd(crowd_); }

namespace {
dtCrowdAgentParams AgentParams(const NavAgentParams& p) {
    dtCrowdAgentParams a{};
    a.radius = p.radius;
    a.height = p.height;
    a.maxAcceleration = p.acceleration;
    a.maxSpeed = p.speed;
    // Both ranges grow with the radius: an agent of 0.4 m looks 4.8 m around for collisions and 12
    // m ahead when shortening its path.
    a.collisionQueryRange = p.radius * 12.0f;
    a.pathOptimizationRange = p.radius * 30.0f;
    a.separationWeight = 2.0f;
    a.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    a.obstacleAvoidanceType = 0;
    return a;
}
}  // namespace

int NavCrowd::Add(Vec3 position, const NavAgentParams& params) {
    if (!crowd_ || !mesh_.Built()) return -1;
    Vec3 at;
    // Snaps the start onto the mesh, so an agent may begin up to 2 m sideways or 4 m vertically
    // from it.
    if (!mesh_.NearestPoint(position, at)) return -1;
    const dtCrowdAgentParams a = AgentParams(params);
    return crowd_->addAgent(&at.x, &a);
}

void NavCrowd::Remove(int id) {
    if (crowd_ && id >= 0) crowd_->removeAgent(id);
}

void NavCrowd::SetParams(int id, const NavAgentParams& params) {
    if (!crowd_ || id < 0) return;
    const dtCrowdAgentParams a = AgentParams(params);
    crowd_->updateAgentParameters(id, &a);
}

bool NavCrowd::SetTarget(int id, Vec3 target) {
    if (!crowd_ || id < 0 || !mesh_.Query()) return false;
    dtQueryFilter filter;
    const float reach[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    float nearest[3];
    // Asks Detour directly instead of calling NearestPoint, because requestMoveTarget also needs
    // the polygon reference.
    if (dtStatusFailed(mesh_.Query()->findNearestPoly(&target.x, reach, &filter, &ref, nearest)) || ref == 0)
        return false;
    // This only files the request. The path is worked out during later Update calls, so true means
    // accepted, not reachable.
    return crowd_->requestMoveTarget(id, ref, nearest);
}

void NavCrowd::Stop(int id) {
    // Only the target is dropped; the agent keeps its id and its place in the crowd.
    if (crowd_ && id >= 0) crowd_->resetMoveTarget(id);
}

void NavCrowd::Update(float seconds) {
    // A step of zero, as in a paused frame, leaves the agents untouched.
    if (crowd_ && mesh_.Built() && seconds > 0) crowd_->update(seconds, nullptr);
}

Vec3 NavCrowd::Position(int id) const {
    if (!crowd_ || id < 0) return Vec3(0.0f);
    const dtCrowdAgent* a = crowd_->getAgent(id);
    return a ? Vec3(a->npos[0], a->npos[1], a->npos[2]) : Vec3(0.0f);
}

Vec3 NavCrowd::Velocity(int id) const {
    if (!crowd_ || id < 0) return Vec3(0.0f);
    const dtCrowdAgent* a = crowd_->getAgent(id);
    return a ? Vec3(a->vel[0], a->vel[1], a->vel[2]) : Vec3(0.0f);
}

Vec3 NavCrowd::SteeringTarget(int id) const {
    if (!crowd_ || id < 0) return Vec3(0.0f);
    const dtCrowdAgent* a = crowd_->getAgent(id);
    if (!a) return Vec3(0.0f);
    // No corners means there is no path to follow at the moment, so the agent's own position
    // stands in.
    if (a->ncorners == 0) return Vec3(a->npos[0], a->npos[1], a->npos[2]);
    return Vec3(a->cornerVerts[0], a->cornerVerts[1], a->cornerVerts[2]);
}

int NavCrowd::ActiveCount() const {
    if (!crowd_) return 0;
    int n = 0;
    // getAgentCount gives the size of the agent pool, not the number in use, so each slot's active
    // flag is checked.
    for (int i = 0; i < crowd_->getAgentCount(); ++i) n += crowd_->getAgent(i)->active ? 1 : 0;
    return n;
}

}  // namespace parapet
