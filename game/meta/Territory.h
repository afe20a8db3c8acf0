#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

/// One base of the territory map: its construction pieces in build order (at least six) and its
/// flag. A base under construction starts bare and shows its pieces one by one.
class Territory : public Behaviour {
public:
    std::vector<Ref<Animator>> anim;
    Ref<Animator> flagAnim;

    /// Hides every construction piece.
    void DisableObjects();
    /// Stops every piece's animator; the pieces stay as they are.
    void DisableAnimations();
};

}  // namespace parapet
