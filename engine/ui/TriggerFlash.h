#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// Shows a trigger of the animator on its object: each time the animator counts a new `trigger`,
/// the image on the object takes `color` and fades back to clear over `seconds` of real time (so
/// slow motion does not stretch it). A hit flash, a counter's pulse.
class TriggerFlash : public Behaviour {
public:
    std::string trigger;
    Color color{1, 1, 1, 0.5f};
    float seconds = 0.3f;

    void OnFrame() override;

private:
    unsigned seen_ = 0;
    float left_ = 0;
};

}  // namespace parapet
