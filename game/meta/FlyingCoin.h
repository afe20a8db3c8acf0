#pragma once
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace parapet {

/// A coin of the map's build bar flying from where it appears to `to` (canvas units, relative to
/// its anchor) and going away when it arrives.
class FlyingCoin : public Behaviour {
public:
    Vec2 to{0, 0};
    float duration = 0.5f;

    void OnCreate() override;
};

}  // namespace parapet
