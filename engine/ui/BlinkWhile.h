#pragma once
#include <string>

#include "engine/core/Component.h"

namespace parapet {

/// Makes its object's image pulse while a bool parameter of the animator beside it is true (the
/// current level's progress mark).
class BlinkWhile : public Behaviour {
public:
    std::string parameter = "Blink";
    float period = 0.8f;  ///< seconds of game time per pulse

    void OnFrame() override;

private:
    float phase_ = 0;
};

}  // namespace parapet
