/*
 * Switches the weapon entries according to the claim flags in the Loader. The flags are read in
 * OnActivate and not kept, so the entries show the state at that moment.
 */
#include "game/meta/InventoryControll.h"

#include "engine/io/Registry.h"
#include "game/hud/HudCommon.h"
#include "game/startup/Loader.h"

namespace parapet {

PARAPET_COMPONENT(InventoryControll, t) {
    t.Required("granadeOBJ", &InventoryControll::granadeOBJ)
        .Required("rpgOBJ", &InventoryControll::rpgOBJ)
        .Method("OpenInventory", &InventoryControll::OpenInventory)
        .Method("CloseInventory", &InventoryControll::CloseInventory);
}

void InventoryControll::OnActivate() {
    const Loader* loader = Loader::instance;
    // Without a Loader both entries are hidden, as if neither weapon were claimed.
    hud::Show(granadeOBJ, loader && loader->granadeClaimed);
    hud::Show(rpgOBJ, loader && loader->rpgClaimed);
}

void InventoryControll::OpenInventory() { gameObject().SetActive(true); }

void InventoryControll::CloseInventory() { gameObject().SetActive(false); }

}  // namespace parapet
