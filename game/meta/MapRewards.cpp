/*
 * Runs the reward panel from its opening to the marker's arrival at the next base. A tap on the
 * claim control branches on _level: one level grants at once, one only moves on, and the coded
 * levels pass a code to the Loader and ask for a rewarded ad. Reward then does the granting by
 * index and closes the panel after a short delay. These paths end in AfterBooster, which relies on
 * currTerritory still naming the base just built and turns the play control on last.
 */
#include <string>

#include "engine/services/Platform.h"
#include "game/battle/BattleHelpers.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/HudCommon.h"
#include "game/meta/MainMenu.h"
#include "game/meta/MapController.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

// The reward panel that opens after each of the first ten bases is built.
namespace parapet {

namespace {

using hud::Show;
using hud::StoreInt;

constexpr int kFreeRewardLevel = 5;
constexpr int kLastBaseRewardLevel = 61;

struct BaseReward {
    int level;
    const char* code;
};
// The levels are the build levels of bases 2 to 9; those of bases 1 and 10 (5 and 61) have their
// own branches in RewardButtonTapped.
constexpr BaseReward kCodedRewards[] = {{9, "Ammo"},  {13, "HoneyBadger"}, {17, "RPG"},  {21, "akm"},
                                        {27, "Drone"}, {33, "pp"},          {41, "usas"}, {51, "MachineGun"}};

// Claiming also selects the gun: gun 2 becomes gunType and sets "Gun2Claimed" to 1.
void ClaimGun(Loader& loader, int gun) {
    loader.gunType = gun;
    StoreInt(Keys::kGunType, gun);
    StoreInt("Gun" + std::to_string(gun) + "Claimed", 1);
}

// The references write straight into the Loader's fields, so memory and store change together. The
// count is set to 2, not raised by 2, so an earlier count is replaced.
void ClaimBooster(bool& claimed, const char* claimedKey, int& count, const char* countKey) {
    claimed = true;
    StoreInt(claimedKey, 1);
    count = 2;
    StoreInt(countKey, 2);
}

}  // namespace

void MapController::OpenBoosterClaimPanel() {
    const bool free = battle::CurrentLevel() == kFreeRewardLevel;
    Show(boosterClamButton1, !free);
    Show(boosterClamButton2, free);
    if (!free) Show(boosterNoClaimButton, true);
    Show(boosterClamPanel, true);
    if (Animator* a = boosterClaimAnim.Get()) a->SetTrigger("PanelIn");
}

void MapController::HideClaimButtons() {
    Show(boosterClamButton1, false);
    Show(boosterClamButton2, false);
    Show(boosterNoClaimButton, false);
}

void MapController::RewardButtonTapped() {
    Loader* loader = Loader::instance;
    auto claimAndAdvance = [this] {
        if (Animator* a = boosterClaimAnim.Get()) a->SetTrigger("Claim");
        HideClaimButtons();
        StartRoutine(AfterBooster());
    };
    // Without a Loader the grant is skipped, yet the panel still closes and the marker moves on.
    if (_level == kFreeRewardLevel) {
        if (loader) {
            StoreInt(Keys::kGranade, 1);
            loader->granadeClaimed = true;
            loader->granadeCount = 2;
            StoreInt(Keys::kGrenadeCount, 2);
        }
        claimAndAdvance();
    } else if (_level == kLastBaseRewardLevel) {
        claimAndAdvance();
    } else if (loader) {
        for (const BaseReward& r : kCodedRewards)
            if (r.level == _level) {
                // The code is set before the ad is requested. Nothing is granted here and the
                // buttons stay, since closing is left to Reward or HideBoosterClaimPanel.
                loader->rewardString = r.code;
                loader->ShowRewardedAd();
                break;
            }
    }
    Analytics::SendPaired("RewardClaim");
}

void MapController::Reward(int index) {
    Loader* loader = Loader::instance;
    if (!loader) return;
    switch (index) {
    case 0: ClaimBooster(loader->ammoClaimed, Keys::kAmmo, loader->ammoCount, Keys::kAmmoCount); break;
    case 1: ClaimGun(*loader, 1); break;
    case 2: ClaimBooster(loader->rpgClaimed, Keys::kRPG, loader->rpgCount, Keys::kRPGCount); break;
    case 3: ClaimGun(*loader, 2); break;
    case 4: ClaimBooster(loader->droneClaimed, Keys::kDrone, loader->droneCount, Keys::kDroneCount); break;
    case 5: ClaimGun(*loader, 3); break;
    case 6: ClaimGun(*loader, 4); break;
    case 7: ClaimGun(*loader, 5); break;
    // An unknown index grants nothing but still closes the panel below.
    default: break;
    }
    if (Animator* a = boosterClaimAnim.Get()) a->SetTrigger("Claim");
    HideClaimButtons();
    battle::Vibrate(50);
    Schedule("HideBoosterClaimPanel", 0.6f, [this] { HideBoosterClaimPanel(); });
}

void MapController::HideBoosterClaimPanel() {
    // The decline pressed while a granted reward's close is pending must not move the marker twice.
    Cancel("HideBoosterClaimPanel");
    if (closingPanel) return;
    HideMarker();
    StartRoutine(AfterBooster());
}

Routine MapController::AfterBooster() {
    // k counts from 0 while base numbers count from 1. After base 2 is built k is 1: the label
    // reads "BASE 3", the marker goes to index 2 and "Territory_2" is stored.
    const int k = currTerritory;
    closingPanel = true;
    HideMarker();
    co_await Wait(0.8f);
    if (Animator* a = armoryButtonAnim.Get()) a->SetTrigger("Effect");
    co_await Wait(0.5f);
    Show(boosterClamPanel, false);
    co_await EndOfFrame();

    Show(markProgressParent, false);
    Show(powerUPParent, false);
    hud::SetText(markBaseText, "BASE " + std::to_string(k + 2));
    if (Animator* a = markAnim.Get()) a->SetTrigger("MarkAppear");
    CameraToOverview(0.5f);
    // This wait and the next equal the seconds given to the camera and marker moves, so change
    // each pair together.
    co_await Wait(0.5f);
    MarkerTo(k + 1, 1.0f);
    co_await Wait(1.0f);

    Show(markerBase, true);
    if (_level <= 60) {
        Show(battle::At(markBoosterOBJ, k + 1), true);
        // One fill with blink 0 matches what PlanVisit gives for the first level of a bracket.
        ShowMarks(BracketMarks(k + 2), 1, 0);
    } else {
        ShowMarks(10, 1, 0);
    }
    Show(markProgressParent, true);
    Show(powerUPParent, true);
    co_await Wait(0.5f);

    battle::AnimBool(markAnim, "MarkIdle", true);
    StoreInt("Territory_" + std::to_string(k + 1), 1);
    ShowHidePlay(true);
    ShowHideBuild(false);
    TurnArmoryButton(true);
    if (Platform::Exists() && Platform::Get().Store().GetInt(Keys::kMapTut) == 0) ShowTutorial(1);
    if (MainMenu* m = mainMenu.Get()) m->CheckRewardAvailable();
}

}  // namespace parapet
