#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;
class Text;

/// One choice of the power-up panel: shows the stock of its power-up, toggles whether it is
/// taken into the level, and adds bought units to the stock.
class PowerUpSelection : public Behaviour {
public:
    /// 0 grenade, 1 rocket, 2 drone, 3 special ammo.
    int powerUpID = 0;
    Ref<Text> powerUpCount;
    Ref<SceneObject> select;
    Ref<SceneObject> outOfCoin;
    bool IsSelect = false;

    /// Shows the stock (storing the grenade or rocket stock unchanged).
    void OnFirstFrame() override;
    /// Adds `count` units to this choice's stock (grenade and rocket stocks are stored) and
    /// refreshes the label.
    void UpdateCount(int count);
    /// The choice's toggle control.
    void OnSelectPowerUP();
    /// Marks the choice (IsSelect and the select object) without touching the HUD flags.
    void SetSelected(bool on);
};

}  // namespace parapet
