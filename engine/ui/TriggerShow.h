#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;

/// Shows or hides `target` when a trigger of the animator beside it is set: `hideTrigger` hides
/// it, `showTrigger` shows it again (the map marker going away while its base is built).
class TriggerShow : public Behaviour {
public:
    Ref<SceneObject> target;
    std::string hideTrigger;
    std::string showTrigger;

    void OnLateFrame() override;

private:
    unsigned hides_ = 0;
    unsigned shows_ = 0;
};

}  // namespace parapet
