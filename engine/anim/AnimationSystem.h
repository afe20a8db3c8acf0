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
    /// Counts a loaded animator, active or not, and makes room for every one counted, so that
    /// one switched on mid-battle joins without growing the list (from its OnLoaded step).
    void Expect(Animator* animator);
    /// An animator counted by Expect is gone.
    void Forget() {
        if (expected_ > 0) --expected_;
    }

private:
    std::vector<Ref<Animator>> animators_;
    size_t expected_ = 0;
    bool scanned_ = false;
};

}  // namespace parapet
