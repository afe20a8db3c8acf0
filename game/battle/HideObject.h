#pragma once
#include "engine/core/Component.h"

namespace parapet {

/// Switches its object off `timer` seconds after each time it is switched on.
class HideObject : public Behaviour {
public:
    float timer = 0;

    void OnActivate() override;
    void HideThisObject();
};

}  // namespace parapet
