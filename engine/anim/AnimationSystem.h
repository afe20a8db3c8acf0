#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace parapet {

class Animator;

/// Plays every active animator once per frame in the after-routines phase, by the frame's game
/// deltaTime: parameters set in per-frame steps and routines are seen the same frame, and late
/// steps and the renderer see the new state. Animators join when they activate; those active
/// before the system was added are found on its first frame.
class AnimationSystem : public WorldSystem {
public:
    void AfterRoutines(World& world) override;
    void Add(Animator* animator);

private:
    std::vector<Ref<Animator>> animators_;
    bool scanned_ = false;
};

}  // namespace parapet
