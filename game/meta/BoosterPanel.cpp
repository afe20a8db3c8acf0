/*
 * Chooses what the base reward panel shows from the current level each time the panel activates,
 * and sets a special weapon's equip or equipped mark from the counts the Loader holds. The panel
 * may also schedule a tutorial hand, which DisableTutorial has to cancel as well as hide.
 */
#include "game/meta/BoosterPanel.h"

#include <array>

#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "game/battle/BattleHelpers.h"
#include "game/hud/HudCommon.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

PARAPET_COMPONENT(BoosterPanel, t) {
    t.Field("boosterSprites", &BoosterPanel::boosterSprites)
        .Field("boosterSprite", &BoosterPanel::boosterSprite)
        .Field("tutHand", &BoosterPanel::tutHand)
        .Field("figtherJetWarning", &BoosterPanel::figtherJetWarning)
        .Field("level", &BoosterPanel::level)
        .Method("DisableTutorial", &BoosterPanel::DisableTutorial);
}

PARAPET_COMPONENT(BoosterPopUp, t) {
    t.Field("ID", &BoosterPopUp::ID)
        .Field("equipButton", &BoosterPopUp::equipButton)
        .Field("equipedButton", &BoosterPopUp::equipedButton);
}

namespace {
// The position in this list is also the index into boosterSprites, so both must keep the same
// order: level 13 is entry 2 and shows picture 2.
constexpr std::array<int, 10> kPictureLevels{5, 9, 13, 17, 21, 27, 33, 41, 51, 61};
constexpr int kFighterJetPicture = 9;
}  // namespace

void BoosterPanel::OnActivate() {
    level = battle::CurrentLevel();
    for (size_t i = 0; i < kPictureLevels.size(); ++i) {
        if (kPictureLevels[i] != level) continue;
        hud::ShowAll(boosterSprites, false);
        hud::Show(battle::At(boosterSprites, static_cast<int>(i)), true);
        hud::Show(boosterSprite, true);
        if (static_cast<int>(i) == kFighterJetPicture) hud::Show(figtherJetWarning, true);
    }
    // Without a Platform the stage counts as 0, so the hand can still appear.
    const int stage = Platform::Exists() ? Platform::Get().Store().GetInt(Keys::kMapTut, 0) : 0;
    if (stage == 0 && level == 5) Schedule("ShowTutHand", 1.0f, [this] { hud::Show(tutHand, true); });
}

void BoosterPanel::DisableTutorial() {
    // The cancel is needed for a call within the first second, or the pending timer would show the
    // hand again after it was hidden.
    Cancel("ShowTutHand");
    hud::Show(tutHand, false);
}

void BoosterPopUp::OnFirstFrame() {
    Loader* loader = Loader::instance;
    // The range check protects the index into the four counts below.
    if (!loader || ID < 0 || ID > 3) return;
    const int counts[] = {loader->granadeCount, loader->rpgCount, loader->droneCount, loader->fighterCount};
    const bool none = counts[ID] < 1;
    hud::Show(equipButton, none);
    hud::Show(equipedButton, !none);
}

}  // namespace parapet
