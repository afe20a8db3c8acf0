/*
 * Converts mesh kinds between enum, name and JSON, and places a primitive mesh in the world.
 * Content may give a kind as a name in any letter case or as a number, while Dump writes the name.
 * On activation the component joins the render system, if the world has one, and it leaves again
 * on deactivation.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cctype>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/render/RenderSystem.h"

namespace parapet {

namespace {
// Indexed by the enum's value, so the order must match MeshKind. A missing entry would be null,
// and ParseMeshKind builds a std::string from each one.
const char* const kMeshNames[kMeshKindCount] = {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane"};
}

const char* MeshKindName(MeshKind kind) {
    int i = static_cast<int>(kind);
    return i >= 0 && i < kMeshKindCount ? kMeshNames[i] : nullptr;
}

bool ParseMeshKind(const std::string& name, MeshKind& out) {
    for (int i = 0; i < kMeshKindCount; ++i) {
        const std::string known = kMeshNames[i];
        // The sizes must match first, because std::equal reads as many characters from `name` as
        // `known` has.
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                // tolower is undefined for negative values, hence the casts to unsigned char.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            out = static_cast<MeshKind>(i);
            return true;
        }
    }
    return false;
}

void FieldCodec<MeshKind>::Load(MeshKind& v, const nlohmann::json& j, LoadScope&) {
    if (j.is_string()) {
        // ParseMeshKind writes `v` on a match alone, so a failed load leaves the old kind in
        // place.
        if (!ParseMeshKind(j.get<std::string>(), v)) throw std::invalid_argument("unknown mesh kind " + j.dump());
        return;
    }
    int i = j.get<int>();
    if (i < 0 || i >= kMeshKindCount) throw std::invalid_argument("mesh kind out of range " + j.dump());
    v = static_cast<MeshKind>(i);
}

nlohmann::json FieldCodec<MeshKind>::Dump(const MeshKind& v) {
    const char* name = MeshKindName(v);
    // An out-of-range kind is written as its number, which Load refuses.
    return name ? nlohmann::json(name) : nlohmann::json(static_cast<int>(v));
}

PARAPET_COMPONENT(MeshRenderer, t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("emission", &MeshRenderer::emission)
        .Field("material", &MeshRenderer::material)
        .Field("highlight", &MeshRenderer::highlight)
        .Field("highlightColor", &MeshRenderer::highlightColor)
        .Field("center", &MeshRenderer::center)
        .Field("size", &MeshRenderer::size)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Method("SetHighlight", &MeshRenderer::SetHighlight);
}

Mat4 MeshRenderer::MeshToWorld() const {
    Mat4 m = transform().LocalToWorld();
    // The scale is applied to the vertex before the offset, so `size` does not stretch `center`.
    // With size 2 and center (0, 1, 0), the vertex (0, 0.5, 0) lands at (0, 2, 0) in object space.
    if (center != Vec3(0)) m = glm::translate(m, center);
    if (size != Vec3(1)) m = glm::scale(m, size);
    return m;
}

void MeshRenderer::OnActivate() {
    if (auto* system = world().GetSystem<RenderSystem>()) system->Join(this);
}

void MeshRenderer::OnDeactivate() {
    if (renderSystem_) renderSystem_->Leave(this);
}

}  // namespace parapet
