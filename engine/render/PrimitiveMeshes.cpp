/*
 * Generates the vertices and indices of six simple shapes around the origin. Shape functions add
 * vertices to a Builder, then name triangles by index together with an outward direction, and the
 * Builder settles the winding. Round shapes are profile rings swept about Y, with flat discs
 * closing open ends. PrimitiveBoundingRadius repeats the shapes' dimensions as constants, so a
 * change of size has to be made in both places.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <cmath>

namespace parapet {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData mesh;
    // Returns the new vertex's index. Indices are 16-bit, so one mesh can address 65,536 vertices;
    // the largest here, the sphere, has 9 rings of 13, or 117.
    uint16_t Vertex(Vec3 p, Vec3 n) {
        mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<uint16_t>(mesh.VertexCount() - 1);
    }
    /// A triangle, flipped if needed so that it faces along `outward`.
    void Triangle(uint16_t a, uint16_t b, uint16_t c, Vec3 outward) {
        auto pos = [this](uint16_t i) { return Vec3(mesh.vertices[i * 6u], mesh.vertices[i * 6u + 1], mesh.vertices[i * 6u + 2]); };
        Vec3 n = glm::cross(pos(b) - pos(a), pos(c) - pos(a));
        // Swapping two corners reverses the cross product, so callers need not care about corner
        // order.
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // Corners must go round the edge in order, since the split runs along the a-c diagonal.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, Vec3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
};

void Box(Builder& b) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // The helper axis must not be parallel to n, or the cross product below would be zero; the
        // Y faces therefore use X.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        Vec3 c = n * 0.5f;
        // Corners are not shared between faces, because each face needs its own flat normal: 24
        // vertices in all.
        uint16_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n);
        uint16_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n);
        uint16_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n);
        uint16_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n);
        b.Quad(i0, i1, i2, i3, n);
    }
}

/// A surface of revolution about Y: rings of (radius, y, normal radial part, normal y).
struct Ring {
    float radius, y, nr, ny;
};

// Joins each ring to the next with a band of triangles. Rings must be listed in order along the
// profile.
void Revolve(Builder& b, const std::vector<Ring>& rings, int sides) {
    std::vector<std::vector<uint16_t>> ids(rings.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        // The last vertex repeats the first one's place, so the bands can use s + 1 without
        // wrapping round.
        for (int s = 0; s <= sides; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            Vec3 radial{std::cos(a), 0, std::sin(a)};
            Vec3 n = radial * rings[r].nr + Vec3(0, rings[r].ny, 0);
            // A zero normal is left alone, since normalising it would divide by zero.
            if (glm::length(n) > 0) n = glm::normalize(n);
            ids[r].push_back(b.Vertex(radial * rings[r].radius + Vec3(0, rings[r].y, 0), n));
        }
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < sides; ++s) {
            // The half step aims at the middle of the facet: with 12 sides, facet 0 faces 15
            // degrees.
            float a = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(sides);
            Vec3 radial{std::cos(a), 0, std::sin(a)};
            float nr = rings[r].nr + rings[r + 1].nr;
            float ny = rings[r].ny + rings[r + 1].ny;
            Vec3 outward = radial * nr + Vec3(0, ny, 0);
            uint16_t a0 = ids[r][s], a1 = ids[r][s + 1], b0 = ids[r + 1][s], b1 = ids[r + 1][s + 1];
            // At a pole the ring shrinks to a point and one triangle of each pair has no area, so
            // it is dropped. The tolerance is needed because the cosine of a rounded pi / 2 is not
            // exactly 0.
            if (rings[r].radius > 1e-6f) b.Triangle(a0, a1, b1, outward);
            if (rings[r + 1].radius > 1e-6f) b.Triangle(a0, b1, b0, outward);
        }
    }
}

// A fan with its own rim vertices, so the cap keeps a flat normal and a hard edge against the
// side.
void Disc(Builder& b, float y, float radius, int sides, bool up) {
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    uint16_t centre = b.Vertex({0, y, 0}, n);
    std::vector<uint16_t> rim;
    for (int s = 0; s <= sides; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
        rim.push_back(b.Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, n));
    }
    for (int s = 0; s < sides; ++s) b.Triangle(centre, rim[s], rim[s + 1], n);
}

// Both halves run upwards in y, so a bottom half followed by a top half forms one continuous
// profile.
void HemisphereRings(std::vector<Ring>& rings, float centreY, float radius, bool top, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        // From the equator to the pole (top) or from the pole to the equator (bottom).
        float phi = top ? t * kPi / 2 : (1 - t) * kPi / 2;
        float c = std::cos(phi), s = std::sin(phi);
        rings.push_back({radius * c, centreY + (top ? s : -s) * radius, c, top ? s : -s});
    }
}

}  // namespace

MeshData BuildPrimitiveMesh(MeshKind kind) {
    Builder b;
    constexpr int kSides = 12;
    switch (kind) {
        case MeshKind::Box:
            Box(b);
            break;
        case MeshKind::Sphere: {
            std::vector<Ring> rings;
            HemisphereRings(rings, 0, 0.5f, false, 4);
            rings.pop_back();  // the equator ring is shared with the upper half
            HemisphereRings(rings, 0, 0.5f, true, 4);
            Revolve(b, rings, kSides);
            break;
        }
        case MeshKind::Capsule: {
            std::vector<Ring> rings;
            HemisphereRings(rings, -0.5f, 0.5f, false, 3);
            // Both equator rings stay, at y -0.5 and 0.5; the band between them is the straight
            // middle.
            HemisphereRings(rings, 0.5f, 0.5f, true, 3);
            Revolve(b, rings, kSides);
            break;
        }
        case MeshKind::Cylinder:
            Revolve(b, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSides);
            Disc(b, 1, 0.5f, kSides, true);
            Disc(b, -1, 0.5f, kSides, false);
            break;
        case MeshKind::Cone: {
            // Slant normal of a cone with radius 0.5 and height 1: (1, 0.5) normalised.
            float nr = 1 / std::sqrt(1.25f), ny = 0.5f / std::sqrt(1.25f);
            // The tip is a ring of radius 0, which gives each side its own normal there.
            Revolve(b, {{0.5f, -0.5f, nr, ny}, {0, 0.5f, nr, ny}}, kSides);
            Disc(b, -0.5f, 0.5f, kSides, false);
            break;
        }
        case MeshKind::Plane: {
            Vec3 n{0, 1, 0};
            uint16_t i0 = b.Vertex({-0.5f, 0, -0.5f}, n);
            uint16_t i1 = b.Vertex({0.5f, 0, -0.5f}, n);
            uint16_t i2 = b.Vertex({0.5f, 0, 0.5f}, n);
            uint16_t i3 = b.Vertex({-0.5f, 0, 0.5f}, n);
            b.Quad(i0, i1, i2, i3, n);
            break;
        }
    }
    // A member of a local is not moved implicitly, so without std::move the vectors would be
    // copied.
    return std::move(b.mesh);
}

float PrimitiveBoundingRadius(MeshKind kind) {
    switch (kind) {
        // Half the diagonal, sqrt(0.75) = 0.86603, rounded up so that the corners stay inside.
        case MeshKind::Box: return 0.8661f;
        case MeshKind::Sphere: return 0.5f;
        case MeshKind::Capsule: return 1.0f;
        case MeshKind::Cylinder: return 1.1181f;
        case MeshKind::Cone: return 0.7072f;
        case MeshKind::Plane: return 0.7072f;
    }
    return 1.2f;
}

}  // namespace parapet
