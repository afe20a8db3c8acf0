#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;

/// The picture on the base reward panel, chosen by the level at which the panel opens; the first
/// base's panel points at its free claim with a hand during the map tutorial.
class BoosterPanel : public Behaviour {
public:
    /// One picture per base reward, shown one at a time inside the panel's picture frame.
    std::vector<Ref<SceneObject>> boosterSprites;
    Ref<SceneObject> boosterSprite;
    Ref<SceneObject> tutHand;
    Ref<SceneObject> figtherJetWarning;
    int level = 0;

    void OnActivate() override;
    void DisableTutorial();
};

/// An equip control or an equipped mark for one special weapon (0 grenade, 1 rocket, 2 drone,
/// 3 air strike), by whether the player holds any.
class BoosterPopUp : public Behaviour {
public:
    int ID = 0;
    Ref<SceneObject> equipButton;
    Ref<SceneObject> equipedButton;

    void OnFirstFrame() override;
};

}  // namespace parapet
