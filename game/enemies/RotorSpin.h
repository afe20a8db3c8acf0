#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// A flyer's rotor: turns its object about its own `axis` at `speed` degrees per second of game time.
class RotorSpin : public Behaviour {
public:
    Vec3 axis{0, 1, 0};
    float speed = 1080;  ///< degrees per second

    void OnFrame() override;
};

}  // namespace parapet
