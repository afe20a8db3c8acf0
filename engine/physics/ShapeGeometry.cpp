/*
 * Answers exact geometric questions about a box, sphere or capsule already placed in the world:
 * nearest point, containment, ray entry, sphere overlap and bounds. Boxes are handled by turning
 * the point or ray into the box's own axes, where the faces are plain coordinate limits. Capsules
 * are treated as all points within `radius` of a segment, so `Segment` and `ClosestOnSegment`
 * reduce them to sphere tests. The functions share no state and work only from their arguments.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace parapet {
namespace {

// An axis outside 0..2 is clamped to the nearest valid one, so the index stays within the vector.
Vec3 AxisVector(int axis) {
    Vec3 v{0};
    v[std::clamp(axis, 0, 2)] = 1;
    return v;
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A capsule with `halfSegment` 0 has both ends at its centre; returning here avoids 0 / 0
    // below.
    if (len2 <= 0) return a;
    // The projection is held to 0..1 so that points beyond an end map to that end.
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

/// Entry of a ray into a sphere; the origin must be outside it.
bool RaySphere(Vec3 center, float radius, Vec3 origin, Vec3 direction, float& t) {
    Vec3 oc = origin - center;
    float b = glm::dot(oc, direction);
    float c = glm::dot(oc, oc) - radius * radius;
    // Solves t² + 2bt + c = 0, which has no leading factor only because `direction` is unit
    // length. For a sphere of radius 1 centred 5 ahead, b = -5, c = 24 and disc = 1, so t = 5 - 1
    // = 4.
    float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    // A negative root means the sphere lies behind the origin. `t` is written even then, so
    // callers must check the result first.
    return t >= 0;
}

}  // namespace

void WorldShape::Segment(Vec3& a, Vec3& b) const {
    Vec3 u = rotation * AxisVector(axis);
    a = center - u * halfSegment;
    b = center + u * halfSegment;
}

float WorldShape::InnerRadius() const {
    switch (kind) {
        // The thinnest side limits the sphere: half extents (2, 0.5, 1) give 0.5.
        case ShapeKind::Box: return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: return radius;
    }
    return radius;
}

Vec3 ClosestPointOnShape(const WorldShape& shape, Vec3 point) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            Vec3 local = glm::inverse(shape.rotation) * (point - shape.center);
            Vec3 clamped = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
            // Clamping leaves an inside point unchanged, so the caller's exact point is returned,
            // without the rounding of a turn into box space and back.
            if (clamped == local) return point;
            return shape.center + shape.rotation * clamped;
        }
        case ShapeKind::Sphere: {
            Vec3 d = point - shape.center;
            float len = glm::length(d);
            // A point at the centre has length 0 and leaves here, before the division by `len`.
            if (len <= shape.radius) return point;
            return shape.center + d * (shape.radius / len);
        }
        case ShapeKind::Capsule: {
            Vec3 a, b;
            shape.Segment(a, b);
            Vec3 q = ClosestOnSegment(a, b, point);
            Vec3 d = point - q;
            float len = glm::length(d);
            if (len <= shape.radius) return point;
            return q + d * (shape.radius / len);
        }
    }
    return point;
}

bool ShapeContains(const WorldShape& shape, Vec3 point) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            // Taking absolute values folds the box's symmetric halves together, so one comparison
            // per axis covers both faces.
            Vec3 local = glm::abs(glm::inverse(shape.rotation) * (point - shape.center));
            return local.x <= shape.halfExtents.x && local.y <= shape.halfExtents.y && local.z <= shape.halfExtents.z;
        }
        case ShapeKind::Sphere: return glm::length(point - shape.center) <= shape.radius;
        case ShapeKind::Capsule: {
            Vec3 a, b;
            shape.Segment(a, b);
            return glm::length(point - ClosestOnSegment(a, b, point)) <= shape.radius;
        }
    }
    return false;
}

// `distance` and `normal` are written only on a hit. Box and sphere compute the entry directly;
// the capsule takes the nearest of its side and its two caps.
bool RaycastShape(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance,
                  Vec3& normal) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            Quat inv = glm::inverse(shape.rotation);
            // Rotation keeps lengths, so a distance found along the ray in box space is also the
            // world distance.
            Vec3 o = inv * (origin - shape.center);
            Vec3 d = inv * direction;
            const Vec3& h = shape.halfExtents;
            // The box is the overlap of three slabs. The ray is inside it from the latest slab
            // entry to the earliest slab exit. With half extents 1, origin (-3, 0, 0) and
            // direction +x, the x slab gives 2 and 4, so the hit is at 2 with normal -x.
            float tEnter = -std::numeric_limits<float>::infinity();
            float tExit = std::numeric_limits<float>::infinity();
            int enterAxis = -1;
            float enterSign = 0;
            for (int i = 0; i < 3; ++i) {
                // A ray parallel to this slab never crosses its faces: it misses if it starts
                // outside the slab, and otherwise the slab sets no limit. This also avoids
                // dividing by a near-zero component.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i];
                float t2 = (h[i] - o[i]) / d[i];
                float sign = -1;  // entering through the face on the negative side
                if (t1 > t2) {
                    std::swap(t1, t2);
                    sign = 1;
                }
                if (t1 > tEnter) {
                    tEnter = t1;
                    enterAxis = i;
                    enterSign = sign;
                }
                tExit = std::min(tExit, t2);
                if (tEnter > tExit) return false;
            }
            // A negative entry means that the ray starts inside the box or the box is behind it.
            if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
            Vec3 n{0};
            n[enterAxis] = enterSign;
            distance = tEnter;
            normal = shape.rotation * n;
            return true;
        }
        case ShapeKind::Sphere: {
            if (glm::length(origin - shape.center) < shape.radius) return false;
            float t;
            if (!RaySphere(shape.center, shape.radius, origin, direction, t) || t > maxDistance) return false;
            distance = t;
            // A sphere of radius 0 has no surface direction to divide out, so the normal faces
            // back along the ray.
            normal = shape.radius > 0 ? (origin + direction * t - shape.center) / shape.radius : -direction;
            return true;
        }
        case ShapeKind::Capsule: {
            Vec3 a, b;
            shape.Segment(a, b);
            // Besides rejecting rays that start inside, this meets the need of `RaySphere` for an
            // origin outside both caps.
            if (glm::length(origin - ClosestOnSegment(a, b, origin)) < shape.radius) return false;
            float best = std::numeric_limits<float>::infinity();
            Vec3 bestNormal{0};
            // The side: an infinite cylinder about the axis, kept where it lies between the caps.
            Vec3 axisVec = b - a;
            float segLen = glm::length(axisVec);
            if (segLen > 0) {
                Vec3 u = axisVec / segLen;
                Vec3 w = origin - a;
                // Removing the parts along the axis leaves a circle problem in the plane across
                // it. `dd` is usually shorter than 1, so here the quadratic keeps its leading
                // factor A.
                Vec3 dd = direction - u * glm::dot(direction, u);
                Vec3 ww = w - u * glm::dot(w, u);
                float A = glm::dot(dd, dd);
                float B = glm::dot(dd, ww);
                float C = glm::dot(ww, ww) - shape.radius * shape.radius;
                float disc = B * B - A * C;
                // When A is near zero the ray runs along the axis and can enter only through a
                // cap.
                if (A > 1e-12f && disc >= 0) {
                    float t = (-B - std::sqrt(disc)) / A;
                    float s = glm::dot(w + direction * t, u);
                    // `s` is how far along the segment the side is met; outside 0..segLen the
                    // capsule has no side there and the caps decide.
                    if (t >= 0 && s >= 0 && s <= segLen) {
                        best = t;
                        Vec3 p = origin + direction * t;
                        bestNormal = glm::normalize(p - (a + u * s));
                    }
                }
            }
            for (Vec3 cap : {a, b}) {
                float t;
                // A cap's sphere also reaches inside the cylinder, but the ray meets that hidden
                // part later than the side, so keeping the smaller `t` picks the outer surface.
                if (RaySphere(cap, shape.radius, origin, direction, t) && t < best) {
                    best = t;
                    bestNormal = (origin + direction * t - cap) / shape.radius;
                }
            }
            if (!(best <= maxDistance)) return false;
            distance = best;
            normal = bestNormal;
            return true;
        }
    }
    return false;
}

bool ShapeOverlapsSphere(const WorldShape& shape, Vec3 center, float radius) {
    // When the centre is inside the shape the nearest point is the centre itself, giving distance
    // 0; exact touching counts too.
    return glm::length(ClosestPointOnShape(shape, center) - center) <= radius;
}

void ShapeBounds(const WorldShape& shape, Vec3& min, Vec3& max) {
    Vec3 extent{0};
    switch (shape.kind) {
        case ShapeKind::Box: {
            glm::mat3 r = glm::mat3_cast(shape.rotation);
            // Column i of the matrix is the box's own axis i in world space, and the absolute
            // values add up its reach on each world axis. Half extents (2, 1, 1) turned 90° about
            // y give extents (1, 1, 2).
            for (int i = 0; i < 3; ++i) extent += glm::abs(r[i]) * shape.halfExtents[i];
            break;
        }
        case ShapeKind::Sphere: extent = Vec3(shape.radius); break;
        case ShapeKind::Capsule: {
            Vec3 a, b;
            shape.Segment(a, b);
            // A capsule along y with `halfSegment` 1 and radius 0.5 gets extents (0.5, 1.5, 0.5).
            extent = glm::abs(b - a) * 0.5f + Vec3(shape.radius);
            break;
        }
    }
    min = shape.center - extent;
    max = shape.center + extent;
}

}  // namespace parapet
