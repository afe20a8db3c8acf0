#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// The pointer move, in pixels, that would bring the crosshair onto `point` by the game's own drag
/// handling (the aim's easing of earlier moves taken into account); zero when the battle camera
/// or its pivot is missing.
Vec2 DragTowards(World& world, Vec3 point);
/// Moves the held pointer by `step` pixels (kept inside the window) through the same input as a
/// mouse; false when nothing moved.
bool MovePointerBy(World& world, Vec2 step);

/// A scripted drag onto an object ({"drag": "Soldier_1/Head", "seconds": 3}): while the pointer is
/// held, each frame moves it the way a player's hand would to bring the crosshair onto the target
/// and keep it there, no faster than a bounded aim speed. The moves go through the same input as a
/// mouse, so the aim turns by the game's own drag handling. Added after the script and before Input.
class DragAim : public WorldSystem {
public:
    /// Pixels a frame at most: about 150 degrees a second at the default sensitivity and 60 fps.
    static constexpr float kMaxStepPixels = 25.0f;

    /// The pointer motion, in pixels, that brings the held aim toward `target` this frame (at most
    /// kMaxStepPixels); false when there is nothing to steer (no press held, no camera, no target).
    static bool StepToward(World& world, SceneObject& target, Vec2& step);

    void Start(std::string target, double seconds, double now);
    void BeginFrame(World& world) override;
    bool Active() const { return !target_.empty(); }

private:
    std::string target_;
    static constexpr unsigned long kNeverLookedUp = ~0ul;
    Ref<SceneObject> found_;  ///< the object target_ named when last looked up
    unsigned long madeAtLookup_ = kNeverLookedUp;  ///< the world's ObjectsMade() at that lookup
    double until_ = 0;
};

}  // namespace parapet
