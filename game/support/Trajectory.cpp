/*
 * Works out a thrown grenade's arc and redraws it each frame. The first frame takes over launch
 * speed and gravity; after that OnFrame moves this object to the hand, turns it the same way and
 * hands the points from ArcPoints to the line renderer. The points are local, so it is this
 * object's transform that places and turns the arc.
 */
#include "game/support/Trajectory.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/math/Ballistics.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/GameManager.h"

namespace parapet {

PARAPET_COMPONENT(Trajectory, t) {
    t.Field("resolution", &Trajectory::resolution)
        .Required("gunpoint", &Trajectory::gunpoint)
        .Field("velocity", &Trajectory::velocity)
        .Field("lr", &Trajectory::lr)
        .Field("angle", &Trajectory::angle)
        .Field("g", &Trajectory::g)
        .Field("rads", &Trajectory::rads);
}

std::vector<Vec3> Trajectory::ArcPoints(float speed, float elevationDegrees, float gravity, float launchHeight,
                                        int resolution) {
    std::vector<Vec3> points;
    ArcPoints(speed, elevationDegrees, gravity, launchHeight, resolution, points);
    return points;
}

void Trajectory::ArcPoints(float speed, float elevationDegrees, float gravity, float launchHeight, int resolution,
                           std::vector<Vec3>& out) {
    const int segments = resolution > 0 ? resolution : 0;
    const float range = ProjectileRange(speed, elevationDegrees, gravity, launchHeight);
    // Zeroing every element leaves point 0 at the hand; the loop fills in only the points after
    // it.
    out.assign(static_cast<size_t>(segments) + 1, Vec3(0));
    // With no segments the whole arc is the hand itself (i / resolution would be 0 / 0).
    for (int i = 1; i <= segments; ++i) {
        // Points are spaced evenly over the ground, not in time: a range of 20 in 10 segments
        // gives 2, 4 and so on up to 20.
        const float x = range * static_cast<float>(i) / static_cast<float>(segments);
        out[static_cast<size_t>(i)] = Vec3(0, ProjectileHeight(x, speed, elevationDegrees, gravity), x);
    }
}

void Trajectory::OnFirstFrame() {
    if (GameManager* gm = GameManager::instance) velocity = gm->granadeVelocity;
    lr = gameObject().GetComponent<LineRenderer>();
    if (lr) lr->useWorldSpace = false;
    // ArcPoints is given the magnitude, so a gravity of -9.81 becomes 9.81; without a physics
    // world the field keeps its value.
    if (auto* physics = world().GetSystem<PhysicsWorld>()) g = std::fabs(physics->Gravity().y);
}

void Trajectory::OnFrame() {
    if (!gunpoint) return;
    Transform& self = transform();
    const Transform& hand = gunpoint->transform;
    self.SetPosition(hand.Position());
    const Vec3 own = self.EulerAngles();
    const Vec3 handAngles = hand.EulerAngles();
    // Only the heading is copied. The hand's pitch goes into the elevation below, and taking it
    // here as well would tilt the arc twice.
    self.SetEulerAngles(Vec3(own.x, handAngles.y, own.z));

    // The sign flips because a raised hand has a negative pitch: -30 gives an elevation of 30, and
    // the same pitch read as 330 gives -330, which is the same direction.
    angle = -handAngles.x;
    rads = glm::radians(angle);
    if (!lr) return;
    ArcPoints(velocity, angle, g, hand.Position().y, resolution, points_);
    lr->SetPositionCount(static_cast<int>(points_.size()));
    lr->SetPositions(points_);
}

}  // namespace parapet
