/*
 * Handles one choice on the power-up panel, keeping three things in step: the stock counts on the
 * Loader, the mark on the choice, and the flags on GamePlayPanel that say what goes into the
 * level. UpdateCount changes the stock and redraws its label, while OnSelectPowerUP toggles the
 * mark and the flag. powerUpID picks both the stock and the flag.
 */
#include "game/hud/PowerUpSelection.h"

#include "engine/io/Registry.h"
#include "game/hud/GamePlayPanel.h"
#include "game/hud/HudCommon.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

PARAPET_COMPONENT(PowerUpSelection, t) {
    t.Field("powerUpID", &PowerUpSelection::powerUpID)
        .Required("powerUpCount", &PowerUpSelection::powerUpCount)
        .Required("select", &PowerUpSelection::select)
        .Field("outOfCoin", &PowerUpSelection::outOfCoin)
        .State("IsSelect", &PowerUpSelection::IsSelect)
        .Method("UpdateCount", &PowerUpSelection::UpdateCount)
        .Method("OnSelectPowerUP", &PowerUpSelection::OnSelectPowerUP);
}

void PowerUpSelection::OnFirstFrame() { UpdateCount(0); }

void PowerUpSelection::UpdateCount(int count) {
    // Without a Loader there is no stock to change, so the label keeps its present text.
    Loader* loader = Loader::instance;
    if (!loader) return;
    int stock = 0;
    switch (powerUpID) {
        case 0:
            // With a stock of 3 and a count of 2, 5 is kept, stored and shown.
            loader->granadeCount += count;
            hud::StoreInt(Keys::kGrenadeCount, loader->granadeCount);
            stock = loader->granadeCount;
            break;
        case 1:
            loader->rpgCount += count;
            hud::StoreInt(Keys::kRPGCount, loader->rpgCount);
            stock = loader->rpgCount;
            break;
        // Drone and special-ammo stocks are stored when the battle start consumes one.
        case 2:
            loader->droneCount += count;
            stock = loader->droneCount;
            break;
        case 3:
            loader->ammoCount += count;
            stock = loader->ammoCount;
            break;
        // An unknown id leaves before the label is set, which would otherwise show 0.
        default:
            return;
    }
    hud::SetText(powerUpCount, std::to_string(stock));
}

void PowerUpSelection::SetSelected(bool on) {
    IsSelect = on;
    hud::Show(select, on);
}

void PowerUpSelection::OnSelectPowerUP() {
    GamePlayPanel* panel = GamePlayPanel::instance;
    Loader* loader = Loader::instance;
    // Stays null without a panel or for an unknown id; the toggle then changes only the mark.
    bool* flag = nullptr;
    if (panel) {
        switch (powerUpID) {
            case 0: flag = &panel->isGranade; break;
            case 1: flag = &panel->isRPG; break;
            case 2: flag = &panel->isDrone; break;
            case 3: flag = &panel->isAmmo; break;
            default: break;
        }
    }
    if (IsSelect) {
        SetSelected(false);
        if (flag) *flag = false;
        return;
    }
    SetSelected(true);
    if (!flag) return;
    // An empty drone or ammo stock shows the mark but takes nothing into the level.
    if (powerUpID == 2)
        *flag = *flag || (loader && loader->droneCount > 0);
    else if (powerUpID == 3)
        *flag = *flag || (loader && loader->ammoCount > 0);
    else
        *flag = true;
}

}  // namespace parapet
