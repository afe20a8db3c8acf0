#pragma once
#include <array>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/MeshRenderer.h"

namespace parapet {

class Camera;
class RenderSystem;

/// One drawn mesh as the instanced mesh shader reads it: the model matrix, colour, emission
/// (alpha 1 = unlit) and the normal matrix, worked out once per instance on the CPU.
struct MeshInstance {
    float model[16];
    float color[4];
    float emission[4];
    float normal[9];
};

/// A blended mesh with its distance from the camera.
struct BlendedMesh {
    float distance;
    MeshKind kind;
    MeshInstance instance;
};

/// The six planes of a view-projection matrix's clip volume.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& viewProj);
    /// Whether a sphere reaches inside.
    bool Sees(Vec3 centre, float radius) const;
};

/// What one camera draws of the meshes, gathered without GL: the mesh renderers on layers in
/// the camera's culling mask whose bounding sphere reaches its frustum, opaque ones grouped by
/// mesh kind for instancing, blended ones (alpha below 1) sorted back to front; and, for the
/// shadow map, the casters around a region seen from the sun. The lists keep their memory from
/// frame to frame.
class DrawList {
public:
    void Gather(const RenderSystem& system, const Camera& camera, const Mat4& viewProj);
    const std::vector<MeshInstance>& Opaque(MeshKind kind) const { return opaque_[static_cast<size_t>(kind)]; }
    /// Farthest first; equally far ones keep the render system's order.
    const std::vector<BlendedMesh>& Blended() const { return blended_; }
    /// Opaque and blended meshes gathered.
    int MeshCount() const;

    /// The opaque, lit shadow casters whose bounding sphere, seen along the sun by `lightView`,
    /// comes within `radius` of `centre` (light-space x and y).
    void GatherCasters(const RenderSystem& system, const Mat4& lightView, Vec2 centre, float radius);
    const std::vector<MeshInstance>& Casters(MeshKind kind) const { return casters_[static_cast<size_t>(kind)]; }

private:
    std::array<std::vector<MeshInstance>, kMeshKindCount> opaque_;
    std::array<std::vector<MeshInstance>, kMeshKindCount> casters_;
    std::vector<BlendedMesh> blended_;
};

/// What the shadow map holds: the light's view-projection and the casters it was drawn with.
/// Drawing the map again is skipped while neither changed, so a still scene (or one whose
/// casters all stand still) pays for its shadows once.
class ShadowMapContents {
public:
    /// Whether a map drawn now with `lightViewProj` and `list`'s casters would differ from the
    /// one held; when it would, these become the ones held.
    bool Update(const Mat4& lightViewProj, const DrawList& list);
    /// The map was lost or never drawn (a new target).
    void Forget() { valid_ = false; }

private:
    bool valid_ = false;
    Mat4 lightViewProj_{1};
    std::array<std::vector<MeshInstance>, kMeshKindCount> casters_;
};

}  // namespace parapet
