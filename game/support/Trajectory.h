#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class LineRenderer;

/// The grenade's aiming arc, drawn from the throwing hand with a line renderer: the path a
/// grenade thrown at the grenade speed from the hand would take down to the ground (y = 0).
/// The arc turns left and right with the hand but stays in a vertical plane.
class Trajectory : public Behaviour {
public:
    /// Segments of the arc; the line has resolution + 1 points.
    int resolution = 10;
    /// The throwing hand.
    Ref<SceneObject> gunpoint;
    /// Launch speed in m/s, copied from the battle controller's grenade speed on the first frame.
    float velocity = 15;
    Ref<LineRenderer> lr;
    /// Elevation of the throw this frame, degrees.
    float angle = 0;
    /// Magnitude of the vertical gravity, m/s².
    float g = 9.81f;
    /// `angle` in radians.
    float rads = 0;

    void OnFirstFrame() override;
    void OnFrame() override;

    /// The arc's points in its own frame (z forward, y up, starting at the hand): a throw at
    /// `speed` m/s and `elevationDegrees` from `launchHeight` metres above the ground, down to
    /// the ground, in `resolution` segments. All points sit at the hand when the throw never
    /// comes down onto the ground.
    static std::vector<Vec3> ArcPoints(float speed, float elevationDegrees, float gravity, float launchHeight,
                                       int resolution);
    /// The same arc written into `out`, which keeps its storage from one frame to the next.
    static void ArcPoints(float speed, float elevationDegrees, float gravity, float launchHeight, int resolution,
                          std::vector<Vec3>& out);

private:
    std::vector<Vec3> points_;
};

}  // namespace parapet
