/*
 * Picks the meshes a camera or the shadow map has to draw and packs them into per-instance data.
 * `Gather` filters by layer and frustum, then splits the meshes into opaque lists by kind and one
 * sorted blended list. `GatherCasters` fills separate lists for the light, which
 * `ShadowMapContents::Update` compares with those it holds to tell whether the shadow map needs
 * redrawing. Casters must therefore be gathered before `Update` is called.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

namespace {

void SetInstanceColor(float out[4], Color c) {
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = c.w;
}

float LargestAxis(const Mat4& m) {
    // The first three columns carry the scale, and the largest one keeps the bounding sphere big
    // enough under uneven scaling: (1, 3, 2) gives 3.
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

Frustum::Frustum(const Mat4& m) {
    // GLM indexes by column first, so a row has to be picked out of the four columns.
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    // A point is inside when -w <= x <= w, and likewise for y and z; each sum or difference of
    // rows is one of these limits, positive on the inner side.
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
    // Unit normals make the plane value a true distance, which `Sees` needs to compare it with a
    // radius.
    for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
}

bool Frustum::Sees(Vec3 centre, float radius) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

void DrawList::Gather(const RenderSystem& system, const Camera& camera, const Mat4& viewProj) {
    for (auto& v : opaque_) v.clear();
    blended_.clear();
    const Vec3 cameraPos = camera.transform().Position();
    const Frustum frustum(viewProj);
    for (MeshRenderer* r : system.MeshRenderers().Items()) {
        if (!r) continue;
        int layer = r->gameObject().Layer();
        // The unsigned cast makes the shift bring in zeros; a mask of -1 has all bits set, and a
        // mask of 8 passes layer 3 alone.
        if (!((static_cast<unsigned>(camera.cullingMask) >> layer) & 1u)) continue;
        Mat4 m = r->MeshToWorld();
        Vec3 centre(m[3]);
        if (!frustum.Sees(centre, PrimitiveBoundingRadius(r->mesh) * LargestAxis(m))) continue;

        MeshInstance inst;
        std::memcpy(inst.model, glm::value_ptr(m), sizeof inst.model);
        // The inverse transpose keeps normals perpendicular to their surface when the scale is
        // uneven.
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(m)));
        std::memcpy(inst.normal, glm::value_ptr(normal), sizeof inst.normal);
        const Material* material = system.FindMaterial(r->material);
        Color color = r->color * (material ? material->tint : Color(1));
        Color emission = r->emission + (material ? material->emission : Color(0));
        // The highlight replaces the whole colour, alpha included, so it also decides whether the
        // mesh is blended.
        if (r->highlight) {
            color = r->highlightColor;
            emission += r->highlightColor * 0.3f;
        }
        // Set after the additions above, which also sum the alpha parts, because the shader reads
        // this value as the unlit flag.
        emission.w = material && material->unlit ? 1.0f : 0.0f;
        SetInstanceColor(inst.color, color);
        SetInstanceColor(inst.emission, emission);
        if (color.w < 0.999f)
            blended_.push_back({glm::distance(centre, cameraPos), r->mesh, inst});
        else
            opaque_[static_cast<size_t>(r->mesh)].push_back(inst);
    }
    std::stable_sort(blended_.begin(), blended_.end(), [](const BlendedMesh& a, const BlendedMesh& b) { return a.distance > b.distance; });
}

int DrawList::MeshCount() const {
    size_t n = blended_.size();
    for (const auto& v : opaque_) n += v.size();
    return static_cast<int>(n);
}

void DrawList::GatherCasters(const RenderSystem& system, const Mat4& lightView, Vec2 centre, float radius) {
    for (auto& v : casters_) v.clear();
    for (MeshRenderer* r : system.MeshRenderers().Items()) {
        if (!r || !r->castShadows || r->color.w < 0.999f) continue;
        const Material* material = system.FindMaterial(r->material);
        if (material && material->unlit) continue;
        Mat4 m = r->MeshToWorld();
        Vec3 lc = Vec3(lightView * Vec4(Vec3(m[3]), 1));
        float rr = PrimitiveBoundingRadius(r->mesh) * LargestAxis(m);
        // The region is a square in light space, widened by the caster's own radius: with radius
        // 20 and `rr` 1, an offset of 21 stays and 21.5 goes. Depth is not tested, so casters far
        // up towards the sun still count.
        if (std::abs(lc.x - centre.x) > radius + rr || std::abs(lc.y - centre.y) > radius + rr) continue;
        MeshInstance inst;
        std::memcpy(inst.model, glm::value_ptr(m), sizeof inst.model);
        // `inst` starts uninitialised, and `Update` compares raw bytes, so the unused normals need
        // a fixed value or still scenes would seem to change.
        std::fill(std::begin(inst.normal), std::end(inst.normal), 0.0f);
        SetInstanceColor(inst.color, Color(1));
        SetInstanceColor(inst.emission, Color(0));
        casters_[static_cast<size_t>(r->mesh)].push_back(inst);
    }
}

// The comparison depends on order: the same casters listed differently count as a change. The new
// contents are stored before the caller draws, so a caller that gets true must redraw the map, or
// call `Forget` if it cannot.
bool ShadowMapContents::Update(const Mat4& lightViewProj, const DrawList& list) {
    bool same = valid_ && lightViewProj == lightViewProj_;
    for (int k = 0; same && k < kMeshKindCount; ++k) {
        const auto& now = list.Casters(static_cast<MeshKind>(k));
        const auto& held = casters_[static_cast<size_t>(k)];
        // Instances are plain floats, so equal bytes are equal casters.
        same = now.size() == held.size() && (now.empty() || std::memcmp(now.data(), held.data(), now.size() * sizeof(MeshInstance)) == 0);
    }
    if (same) return false;
    valid_ = true;
    lightViewProj_ = lightViewProj;
    for (int k = 0; k < kMeshKindCount; ++k) casters_[static_cast<size_t>(k)] = list.Casters(static_cast<MeshKind>(k));
    return true;
}

}  // namespace parapet
