#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace parapet {

class AudioSource;
class PostVolume;

/// The slow-motion shot of the level's last bullet: the camera rides on the kill bullet along
/// its killCamPoints, pulls the focus once past the second point, lets go of the bullet four
/// units before the enemy and, when the bullet strikes, rises above the last point it reached.
class KillCamera : public Behaviour {
public:
    Ref<PostVolume> processVolume;
    /// The volume whose depth-of-field focal length is animated; none when it has no
    /// depth-of-field setting.
    Ref<PostVolume> depthOfField;
    /// What the camera looks at: the kill bullet.
    Ref<SceneObject> target;
    /// The path points, children of the kill bullet.
    std::vector<Ref<SceneObject>> wayPoints;
    bool IsCamRoam = false;
    bool IsCamDetached = false;
    /// Index of the next path point.
    int pointIndex = 0;
    /// The camera's position at the last path point reached.
    Vec3 startPos{0};
    float timer = 0;
    float smoothTime = 0.3f;
    Vec3 velocity{0};
    Ref<AudioSource> killCamSource;

    /// Starts the shot on the battle controller's kill bullet (already started and carrying
    /// this camera as a child).
    void Init();
    /// The bullet has reached the enemy: stop roaming and rise 5 units above startPos over 2 s.
    void ChangeTarget(Ref<SceneObject> _target);

    void OnFirstFrame() override;
    void OnFrame() override;

    /// Pulls the focal length down by 0.5 a frame while it is above 39.
    Routine ChangeFocalLength();

private:
    void Roam();
};

}  // namespace parapet
