#pragma once
#include "engine/core/Component.h"

namespace parapet {

/// Lets the end-of-level multiplier animation set the coin multiplier through its events.
class MultiplierReward : public Behaviour {
public:
    void SetMultiplier(int _index);
};

}  // namespace parapet
