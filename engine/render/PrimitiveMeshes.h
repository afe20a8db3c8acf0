#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace parapet {

/// Triangles of one primitive: interleaved position and normal (6 floats per vertex) and
/// 16-bit indices. Triangles wind so that cross(b - a, c - a) points out of the surface (which
/// in the left-handed world is clockwise as seen from outside).
struct MeshData {
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    int VertexCount() const { return static_cast<int>(vertices.size() / 6); }
};

/// The mesh of a primitive kind, built once per call; kept coarse (a 12-sided sphere) because
/// the game draws many small parts, often on software renderers.
MeshData BuildPrimitiveMesh(MeshKind kind);
/// Radius in local units of the sphere around the origin that holds the whole mesh.
float PrimitiveBoundingRadius(MeshKind kind);

}  // namespace parapet
