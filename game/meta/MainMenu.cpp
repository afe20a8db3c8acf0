/*
 * Draws the coin and star balances and switches between the armory and map screens, taking the
 * balances from the Loader and the tutorial stage and reward date from the settings store. A tab
 * tap goes through OnButtonClick to ShowArmory or ShowMap, which clear both highlights before
 * turning on their own objects. The first frame lays out the map itself instead of calling
 * ShowMap, so it does not run the tutorial step that ShowMap completes. MapController calls
 * CheckRewardAvailable from its routines once its own animations are through.
 */
#include "game/meta/MainMenu.h"

#include <string>

#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHelpers.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/HudCommon.h"
#include "game/meta/ArmoryController.h"
#include "game/meta/BoosterWarningControl.h"
#include "game/meta/ClaimDate.h"
#include "game/meta/MapController.h"
#include "game/startup/Loader.h"

namespace parapet {

PARAPET_COMPONENT(MainMenu, t) {
    t.Required("coinCountText", &MainMenu::coinCountText)
        .Required("starCountText", &MainMenu::starCountText)
        .Required("menuSelection", &MainMenu::menuSelection)
        .Required("armoryOBJs", &MainMenu::armoryOBJs)
        .Required("mapOBJs", &MainMenu::mapOBJs)
        .Required("armoryButton", &MainMenu::armoryButton)
        .Required("disableButtons", &MainMenu::disableButtons)
        .Required("mapController", &MainMenu::mapController)
        .Required("dummyBase", &MainMenu::dummyBase)
        .Required("armouryTut", &MainMenu::armouryTut)
        .Required("armouryMaskTut", &MainMenu::armouryMaskTut)
        .Required("armouryMaskHide", &MainMenu::armouryMaskHide)
        .Required("mapTut", &MainMenu::mapTut)
        .Required("mapMaskTut", &MainMenu::mapMaskTut)
        .Required("dailyRewardPanel", &MainMenu::dailyRewardPanel)
        .Method("OnButtonClick", &MainMenu::OnButtonClick)
        .Method("CoinCounter", &MainMenu::CoinCounter)
        .Method("StarCounter", &MainMenu::StarCounter)
        .Method("CheckRewardAvailable", &MainMenu::CheckRewardAvailable);
}

namespace {

constexpr int kArmorySelection = 0;
constexpr int kMapSelection = 1;
constexpr int kTapVibrationMs = 50;

// Tutorial stages under "MapTut": 1 points at the armory tab, 2 leads back to the map, 3 is done.
constexpr int kArmoryTutorial = 1;
constexpr int kReturnToMapTutorial = 2;
constexpr int kTutorialFinished = 3;

// Without a platform the stage reads 0, which matches neither stage tested in this class, so no
// guidance appears.
int TutorialStage() { return Platform::Exists() ? Platform::Get().Store().GetInt(Keys::kMapTut) : 0; }

void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.Get()) b->interactable = on;
}

using hud::ShowAll;

}  // namespace

void MainMenu::OnFirstFrame() {
    CoinCounter();
    StarCounter();
    HideSelections();
    ShowAll(armoryOBJs, false);
    ShowAll(mapOBJs, true);
    battle::SetActive(battle::At(menuSelection, kMapSelection), true);
    if (TutorialStage() == kArmoryTutorial) {
        // Lock first, then unlock: should the armory button be in disableButtons too, it still
        // ends up usable.
        for (const auto& b : disableButtons) SetInteractable(b, false);
        SetInteractable(armoryButton, true);
        battle::SetActive(armouryTut, true);
        battle::SetActive(armouryMaskTut, true);
        battle::SetActive(armouryMaskHide, true);
    }
    // The loading screen belongs to the surviving Loader; the menu takes it down once its first
    // frames have drawn.
    Schedule("EnableLoaderCanvas", 0.5f, [] {
        if (Loader::instance) Loader::instance->EnableLoaderCanvas(false);
    });
}

void MainMenu::CoinCounter() {
    // Without a Loader the label keeps the text it has.
    if (Loader::instance) hud::SetText(coinCountText, std::to_string(Loader::instance->coinCount));
}

void MainMenu::StarCounter() {
    if (Loader::instance) hud::SetText(starCountText, std::to_string(Loader::instance->starCount));
}

void MainMenu::CheckRewardAvailable() {
    if (battle::CurrentLevel() < 6 || !Platform::Exists()) return;
    SettingsStore& store = Platform::Get().Store();
    // With no date stored the comparison is skipped and the panel opens, so the first reward is
    // due at once.
    if (store.HasKey(LastClaimDateKey)) {
        // A stored date that cannot be read back (a damaged store, an older text form) counts as
        // a day already past: the player gets the panel, and claiming or closing it stores a
        // readable date again. Taking it as "not due" would lock the daily reward for good.
        std::optional<std::chrono::year_month_day> last = ClaimDate::Parse(store.GetString(LastClaimDateKey));
        std::chrono::year_month_day today = ClaimDate::Today();
        // A count of 3 means that all three slots were claimed; it returns to 0 here, even on a
        // day when the panel stays closed.
        if (store.GetInt(DailyRewardCountKey, 0) > 2) store.SetInt(DailyRewardCountKey, 0);
        // Whole calendar days are compared, not hours: a claim just before midnight is already
        // past a minute later. A stored date later than today, as after the clock was set back,
        // also keeps the panel closed.
        if (last && *last >= today) return;
    }
    battle::SetActive(dailyRewardPanel, true);
}

void MainMenu::OnButtonClick(SceneObject* button) {
    if (!button) return;
    // The object's name selects the screen, so renaming a tab button in the scene disconnects it.
    // Other names have no effect.
    if (button->name == "Armory_Btn") {
        battle::Vibrate(kTapVibrationMs);
        ShowArmory();
        Analytics::SendPaired("Armoury");
    } else if (button->name == "Map_Btn") {
        battle::Vibrate(kTapVibrationMs);
        ShowMap();
        Analytics::SendPaired("Map");
    }
}

void MainMenu::ShowArmory() {
    HideSelections();
    ShowAll(armoryOBJs, true);
    ShowAll(mapOBJs, false);
    battle::SetActive(battle::At(menuSelection, kArmorySelection), true);
    // Reaching the armory takes the pointer down but does not advance the stored stage. The
    // buttons locked on the first frame are released in ShowMap, once the stage reads 2.
    if (TutorialStage() == kArmoryTutorial) {
        SetInteractable(armoryButton, false);
        battle::SetActive(armouryTut, false);
        battle::SetActive(armouryMaskTut, false);
        battle::SetActive(armouryMaskHide, false);
    }
}

void MainMenu::ShowMap() {
    HideSelections();
    ShowAll(armoryOBJs, false);
    ShowAll(mapOBJs, true);
    battle::SetActive(battle::At(menuSelection, kMapSelection), true);
    if (BoosterWarningControl::instance) BoosterWarningControl::instance->Init();
    battle::SetActive(dummyBase, true);
    // Storing stage 3 below makes this block run once, because a later visit no longer finds stage
    // 2.
    if (TutorialStage() == kReturnToMapTutorial) {
        for (const auto& b : disableButtons) SetInteractable(b, true);
        SetInteractable(armoryButton, true);
        if (MapController::instance) {
            MapController::instance->ShowHidePlay(true);
            // Besides locking the build buttons, this lowers the flag that MapController tests
            // before it starts a build.
            MapController::instance->ShowHideBuild(false);
        }
        battle::SetActive(mapTut, false);
        battle::SetActive(mapMaskTut, false);
        if (Platform::Exists()) Platform::Get().Store().SetInt(Keys::kMapTut, kTutorialFinished);
        if (ArmoryController::instance) ArmoryController::instance->EnableButton();
    }
}

void MainMenu::HideSelections() { ShowAll(menuSelection, false); }

}  // namespace parapet
