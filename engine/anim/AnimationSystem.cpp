#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"

namespace parapet {

void AnimationSystem::Add(Animator* animator) {
    if (!animator || animator->listed_) return;
    animator->listed_ = true;
    animators_.emplace_back(animator);
}

void AnimationSystem::Expect(Animator* animator) {
    if (!animator || animator->expectedBy_) return;
    animator->expectedBy_ = this;
    // The list holds active animators and those that left this frame, all live ones.
    if (animators_.capacity() < ++expected_) animators_.reserve(expected_ + expected_ / 2);
}

void AnimationSystem::AfterRoutines(World& world) {
    if (!scanned_) {
        scanned_ = true;
        for (Animator* a : world.FindObjectsOfType<Animator>()) Add(a);
    }
    float dt = world.clock.deltaTime;
    // Animators that an event switches on join at the end and play from the next frame.
    size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].Get(); a && a->IsActiveAndEnabled()) a->Update(dt);
    std::erase_if(animators_, [](const Ref<Animator>& ref) {
        Animator* a = ref.Get();
        if (a && a->IsActiveAndEnabled()) return false;
        if (a) a->listed_ = false;
        return true;
    });
}

}  // namespace parapet
