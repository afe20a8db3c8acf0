#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;

/// Walks its own object (a scripted runner with a camera) along waypoints to a fire position
/// once triggered by the scene.
class WaveTransition : public Behaviour {
public:
    std::vector<Ref<SceneObject>> wave2Waypoint;
    Ref<SceneObject> wave2PlayerPos;
    Ref<SceneObject> cam;
    float runSpeed = 3;
    int positionIndex = 0;
    bool isTemp = false;

    void OnFrame() override;
    /// Starts the walk and switches the camera on.
    void Init();
};

}  // namespace parapet
