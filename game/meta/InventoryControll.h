#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace parapet {

class SceneObject;

/// The panel of the special weapons the player owns: the grenade and the rocket entries, each
/// shown once its weapon has been claimed.
class InventoryControll : public Behaviour {
public:
    Ref<SceneObject> granadeOBJ;
    Ref<SceneObject> rpgOBJ;

    void OnActivate() override;
    /// The menu's inventory control: shows the panel.
    void OpenInventory();
    void CloseInventory();
};

}  // namespace parapet
