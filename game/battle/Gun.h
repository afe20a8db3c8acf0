#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class Animator;

/// A third-person gun model; stops its own animations when special ammo starts.
class Gun : public Behaviour {
public:
    std::vector<Ref<Animator>> anims;

    /// Disables every animation controller in anims (missing ones skipped).
    void AmmoEffect();
};

}  // namespace parapet
