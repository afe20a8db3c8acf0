#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class Animator;

/// Colours the image on its object by a bool parameter of an animator: `onColor` while it is
/// true, `offColor` otherwise (a crosshair that turns red on a target).
class BoolTint : public Behaviour {
public:
    Ref<Animator> animator;
    std::string parameter;
    Color onColor{1, 0.2f, 0.2f, 1};
    Color offColor{1, 1, 1, 1};

    void OnLateFrame() override;
};

}  // namespace parapet
