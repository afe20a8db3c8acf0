#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/io/FieldCodec.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderListed.h"

namespace parapet {

/// The primitive shapes the renderer draws, centred on their origin: Box 1 x 1 x 1; Sphere of
/// diameter 1; Capsule and Cylinder 2 tall along Y and 1 across (the capsule's ends are
/// half-spheres, like the default capsule collider); Cone with its base (diameter 1) at
/// y = -0.5 and its tip at y = +0.5; Plane 1 x 1 in XZ, seen only from above (+Y). Scale the
/// object (or the renderer's `size`) for other proportions.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane };
inline constexpr int kMeshKindCount = 6;

/// "Box", "Sphere", ... ; nullptr for a value out of range.
const char* MeshKindName(MeshKind kind);
/// The kind of a name ("box" or "Box"); false when the name is none.
bool ParseMeshKind(const std::string& name, MeshKind& out);

/// A named look shared by renderers: a tint multiplied into the renderer's colour, an emission
/// added to it, and whether lighting applies.
struct Material {
    Color tint{1, 1, 1, 1};
    Color emission{0, 0, 0, 0};
    bool unlit = false;
};

/// Draws one primitive mesh at its object's pose, offset by `center` and scaled by `size` in
/// the object's own space. Enemies, guns and props are built from several of these, so the
/// component holds only plain values and costs nothing per frame until it is drawn. A colour
/// with alpha below 1 draws blended after the opaque meshes.
class MeshRenderer : public Component, public RenderListed {
public:
    MeshKind mesh = MeshKind::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    /// Light the surface gives off itself (rgb, added after lighting; alpha unused).
    Color emission{0, 0, 0, 0};
    /// Name of a material defined on the render system; empty or unknown names draw plain.
    std::string material;
    /// Aim highlight: while on, `highlightColor` replaces the colour and glows a little.
    bool highlight = false;
    Color highlightColor{1.0f, 0.25f, 0.2f, 1};
    /// Offset and size of the mesh in the object's local space.
    Vec3 center{0};
    Vec3 size{1};
    bool castShadows = true;

    void SetHighlight(bool on) { highlight = on; }
    /// Local-to-world matrix of the mesh (the object's pose with `center` and `size`).
    Mat4 MeshToWorld() const;

    void OnActivate() override;
    void OnDeactivate() override;
};

/// Mesh kinds read from content as a name ("Sphere") or as a number.
template <>
struct FieldCodec<MeshKind> {
    static void Load(MeshKind& v, const nlohmann::json& j, LoadScope& scope);
    static nlohmann::json Dump(const MeshKind& v);
};

}  // namespace parapet
