#pragma once
#include "engine/core/Ref.h"

namespace parapet {

class Behaviour;
class Rigidbody;
class SceneObject;

/// What the blast of a jet's missile shows, the player's or the hostile one's: the blast sound,
/// its trigger switched off, its model swapped for its blast effect, its body stopped and made
/// kinematic, the camera shaken (1 s, strength 5); the missile goes 3 s later.
void ShowMissileBlast(Behaviour& missile, const Ref<SceneObject>& model, const Ref<SceneObject>& blast, Rigidbody* body);

}  // namespace parapet
