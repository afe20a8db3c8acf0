/*
 * Runs the armory screen, where guns are claimed, equipped and upgraded and boosters are claimed
 * and bought. Selecting a tile sets gunType or rewardType, and ShowGun or ShowBooster then redraws
 * labels, bars and buttons for it. OnButtonClick routes presses by object name: outside the
 * tutorial, claims, upgrades and purchases only leave a reward code on the Loader and open a
 * rewarded ad. The grant is made by UpgradeCurrentGun, ClaimGun, ClaimBooster or BoosterReward,
 * which act on the selection held when they run, not on the one held when the ad was asked for.
 */
#include "game/meta/ArmoryController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/services/Platform.h"
#include "engine/store/FileWriter.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleHelpers.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/HudCommon.h"
#include "game/services/AudioManager.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

PARAPET_COMPONENT(GunTile, t) {
    t.Required("gunObject", &GunTile::gunObject)
        .Required("gunSelection", &GunTile::gunSelection)
        .Required("gunLock", &GunTile::gunLock)
        .Field("IsLocked", &GunTile::IsLocked);
}

PARAPET_COMPONENT(BoosterTile, t) {
    t.Required("boosterObject", &BoosterTile::boosterObject)
        .Field("boosterID", &BoosterTile::boosterID)
        .Field("boosterTitle", &BoosterTile::boosterTitle)
        .Required("boosterSelection", &BoosterTile::boosterSelection)
        .Required("boosterLock", &BoosterTile::boosterLock)
        .Field("unlockedLevel", &BoosterTile::unlockedLevel)
        .Field("IsLocked", &BoosterTile::IsLocked);
}

PARAPET_COMPONENT(ArmoryController, t) {
    t.Required("gunPanel", &ArmoryController::gunPanel)
        .Required("gunPanelSelect", &ArmoryController::gunPanelSelect)
        .Required("gunStatPanel", &ArmoryController::gunStatPanel)
        .Required("gunObjectParent", &ArmoryController::gunObjectParent)
        .Required("boosterPanel", &ArmoryController::boosterPanel)
        .Required("boosterPanelSelect", &ArmoryController::boosterPanelSelect)
        .Required("boosterStatPanel", &ArmoryController::boosterStatPanel)
        .Required("boosterObjectParent", &ArmoryController::boosterObjectParent)
        .Required("gunUpgradeButton", &ArmoryController::gunUpgradeButton)
        .Required("gunClaimButton", &ArmoryController::gunClaimButton)
        .Required("gunEquipButton", &ArmoryController::gunEquipButton)
        .Required("gunLock", &ArmoryController::gunLock)
        .Required("boosterPurchaseButton", &ArmoryController::boosterPurchaseButton)
        .Required("boosterClaimButton", &ArmoryController::boosterClaimButton)
        .Required("boosterLock", &ArmoryController::boosterLock)
        .Required("gunUpgradeIcon", &ArmoryController::gunUpgradeIcon)
        .Required("gunRectTransform", &ArmoryController::gunRectTransform)
        .Required("gunTiles", &ArmoryController::gunTiles)
        .Required("boosterTiles", &ArmoryController::boosterTiles)
        .Required("gunNameText", &ArmoryController::gunNameText)
        .Required("damageText", &ArmoryController::damageText)
        .Required("damageTotalText", &ArmoryController::damageTotalText)
        .Required("fireRateText", &ArmoryController::fireRateText)
        .Required("fireRateTotalText", &ArmoryController::fireRateTotalText)
        .Required("magazineText", &ArmoryController::magazineText)
        .Required("magazineTotalText", &ArmoryController::magazineTotalText)
        .Required("levelUpText", &ArmoryController::levelUpText)
        .Required("boosterNameText", &ArmoryController::boosterNameText)
        .Required("boosterCountText", &ArmoryController::boosterCountText)
        .Required("gunUlockText", &ArmoryController::gunUlockText)
        .Required("boosterUlockText", &ArmoryController::boosterUlockText)
        .Required("damageSlider", &ArmoryController::damageSlider)
        .Required("fireRateSlider", &ArmoryController::fireRateSlider)
        .Required("magazineSlider", &ArmoryController::magazineSlider)
        .Required("levelUpSlider", &ArmoryController::levelUpSlider)
        .Required("damageFiller", &ArmoryController::damageFiller)
        .Required("fireRateFiller", &ArmoryController::fireRateFiller)
        .Required("magazineFiller", &ArmoryController::magazineFiller)
        .Required("levelUpFiller", &ArmoryController::levelUpFiller)
        .Required("boosterStats", &ArmoryController::boosterStats)
        .Required("purchaseTut", &ArmoryController::purchaseTut)
        .Required("purchaseMaskTut", &ArmoryController::purchaseMaskTut)
        .Required("mapTut", &ArmoryController::mapTut)
        .Required("mapMaskTut", &ArmoryController::mapMaskTut)
        .Required("mapButton", &ArmoryController::mapButton)
        .Required("armoryButton", &ArmoryController::armoryButton)
        .Required("upgradeAnim", &ArmoryController::upgradeAnim)
        .Field("viewerCamera", &ArmoryController::viewerCamera)
        .Field("rotateSpeed", &ArmoryController::rotateSpeed)
        .State("gunType", &ArmoryController::gunType)
        .State("rewardType", &ArmoryController::rewardType)
        .State("IsWeaponRotate", &ArmoryController::IsWeaponRotate)
        .State("IsGunUpgrade", &ArmoryController::IsGunUpgrade)
        .Method("OnSelectGun", &ArmoryController::OnSelectGun)
        .Method("OnSelectBooster", &ArmoryController::OnSelectBooster)
        .Method("OnButtonClick", &ArmoryController::OnButtonClick)
        .Method("UpgradeCurrentGun", &ArmoryController::UpgradeCurrentGun)
        .Method("BoosterReward", &ArmoryController::BoosterReward)
        .Method("ClaimGun", &ArmoryController::ClaimGun)
        .Method("ClaimBooster", &ArmoryController::ClaimBooster)
        .Method("EnableButton", &ArmoryController::EnableButton)
        .Method("ScrollGunList", &ArmoryController::ScrollGunList)
        .State("gunListRow", &ArmoryController::gunListRow);
}

namespace {

using hud::Show;

constexpr int kGunTiles = 6;
constexpr int kBoosters = 4;
constexpr int kTopLevelUp = 3;  // upgrade level 4, the last one
constexpr int kTapVibrationMs = 50;
constexpr int kGunRowStep = 125;
// Six gun tiles, two to a row, make three rows; ScrollGunList clamps to this and PlaceGunList
// divides by the same two.
constexpr int kGunRows = 3;
constexpr float kReturnSeconds = 0.5f;
constexpr float kTurnSmoothing = 0.489f;
constexpr float kRayLength = 1000;
// Only bit 10 is set, so the pointer ray meets models on layer 10 and ignores other layers.
constexpr uint32_t kModelLayerMask = 1u << 10;

// Tutorial stages under "MapTut": 1 the armory tutorial, 2 back to the map.
constexpr int kArmoryTutorial = 1;
constexpr int kReturnToMapTutorial = 2;

// Without a platform the stage reads 0, which is neither tutorial stage, so the screen acts as in
// normal play.
int TutorialStage() { return Platform::Exists() ? Platform::Get().Store().GetInt(Keys::kMapTut, 0) : 0; }
bool InTutorial() {
    const int stage = TutorialStage();
    return stage == kArmoryTutorial || stage == kReturnToMapTutorial;
}

/// A booster's count and claimed flag on the Loader with their keys, its reward code and the
/// label of its lock.
struct BoosterRow {
    // Member pointers, read as loader->*row.count, let the same code serve every booster without a
    // switch.
    int Loader::*count;
    bool Loader::*claimed;
    const char* countKey;
    const char* claimedKey;
    const char* purchaseCode;
    const char* lockLabel;
};
// Row order is the booster index used by rewardType and boosterTiles: 0 grenade, 1 special ammo, 2
// rocket, 3 drone. It differs from PowerUpSelection::powerUpID, where 1 is the rocket, 2 the drone
// and 3 special ammo, so the two indices must not be mixed.
constexpr BoosterRow kBoosterRows[kBoosters] = {
    {&Loader::granadeCount, &Loader::granadeClaimed, Keys::kGrenadeCount, Keys::kGranade, "PurchaseGrenade",
     "UNLOCK AT LEVEL 4"},
    {&Loader::ammoCount, &Loader::ammoClaimed, Keys::kAmmoCount, Keys::kAmmo, "PurchaseAmmo", "UNLOCK AT LEVEL 8"},
    {&Loader::rpgCount, &Loader::rpgClaimed, Keys::kRPGCount, Keys::kRPG, "PurchaseRPG", "UNLOCK AT LEVEL 16"},
    {&Loader::droneCount, &Loader::droneClaimed, Keys::kDroneCount, Keys::kDrone, "PurchaseDrone",
     "UNLOCK AT LEVEL 26"},
};
bool IsBooster(int index) { return index >= 0 && index < kBoosters; }

// Hides or shows the whole button object, whereas SetInteractable leaves it in view and only
// changes whether it can be pressed.
void ShowButton(const Ref<Button>& button, bool on) {
    if (Button* b = button.Get()) b->gameObject().SetActive(on);
}
void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.Get()) b->interactable = on;
}

/// A float as the armory prints it: the shortest text that reads back as the same value.
std::string FloatText(const std::vector<float>& values, int i) {
    // A level outside the table gives an empty label instead of reading past the end of the
    // vector.
    if (i < 0 || static_cast<size_t>(i) >= values.size()) return "";
    return fmt::format("{}", values[static_cast<size_t>(i)]);
}

bool GunOwned(int index) {
    // The first gun is owned from the start and has no claimed flag; guns 1 to 5 are owned when
    // their stored flag is 1. Without a platform only gun 0 counts as owned.
    if (index == 0) return true;
    if (index < 1 || index > 5 || !Platform::Exists()) return false;
    return Platform::Get().Store().GetInt(Keys::GunClaimed(index), 0) == 1;
}

}  // namespace

// The integer division gives both guns of a row the same offset: guns 0 and 1 give -261, 2 and 3
// give -136, 4 and 5 give -11.
float ArmoryController::GunListOffset(int equippedGun) { return static_cast<float>((equippedGun / 2) * 125 - 261); }

void ArmoryController::OnCreate() { instance = this; }

void ArmoryController::OnDestroy() {
    // Cleared only while it still points here, so destroying an old controller does not unpublish
    // a newer one.
    if (instance == this) instance = nullptr;
}

void ArmoryController::OnFirstFrame() {
    instance = this;
    // A record that cannot be read leaves its gunDetails entry as it was. The records must be in
    // place before the tiles are unlocked and ShowGun runs, since both read them.
    for (int n = 0; n < kGunTableCount; ++n)
        if (auto record = ReadGun(n)) gunDetails[static_cast<size_t>(n)] = *record;
    const int level = battle::CurrentLevel();
    // This pass only opens tiles; one that fails the test keeps the lock state it came with. The
    // comparison is strict, so a gun with an unlock level of 4 opens here when the current level
    // is 5.
    for (int i = 0; i < static_cast<int>(gunTiles.size()) && i < kGunTableCount; ++i)
        if (GunTile* tile = gunTiles[static_cast<size_t>(i)].Get();
            tile && gunDetails[static_cast<size_t>(i)].UnlockedLevel < level) {
            Show(tile->gunLock, false);
            tile->IsLocked = false;
        }
    for (auto& ref : boosterTiles)
        if (BoosterTile* tile = ref.Get(); tile && tile->unlockedLevel < level) {
            tile->IsLocked = false;
            Show(tile->boosterLock, false);
        }
    // Called directly because OnSelectGun returns at once during a tutorial and would leave the
    // panel undrawn.
    ShowGun(0);
    OnSelectGun(0);
    ShowBooster(0);
    // Comes after ShowBooster, which pointed currWeapon at the booster model; showing the gun
    // group points it back to the selected gun.
    ShowGroup(true);
    // The fixed part of the offset cancels out, leaving the row: for gun 5, (-11 + 261) / 125 = 2.
    gunListRow = static_cast<int>(GunListOffset(battle::EquippedGun()) - GunListOffset(0)) / kGunRowStep;
    PlaceGunList();
    // The first tutorial stage points the player at the upgrade button, the one press that moves
    // it on to the second stage.
    if (TutorialStage() == kArmoryTutorial) {
        Show(gunUpgradeIcon, false);
        Show(purchaseTut, true);
        Show(purchaseMaskTut, true);
    }
}

void ArmoryController::OnFrame() {
    Input* input = world().GetSystem<Input>();
    if (!input) return;
    if (input->GetMouseButtonDown(0)) {
        // A viewer camera set on the component takes precedence over the main camera.
        Camera* camera = viewerCamera ? viewerCamera.Get() : Camera::Main();
        if (camera) {
            Ray ray = camera->ScreenPointToRay(input->MousePosition());
            RaycastHit hit;
            if (Physics::Raycast(ray.origin, ray.direction, kRayLength, LayerMask(kModelLayerMask), hit))
                IsWeaponRotate = true;
        }
    }
    // Not tied to the ray, so a drag that began on the model ends wherever the pointer is
    // released. The model then swings back to zero rotation over half a second.
    if (input->GetMouseButtonUp(0) && IsWeaponRotate) {
        IsWeaponRotate = false;
        tempX = 0;
        if (SceneObject* model = currWeapon.Get()) Tweens::RotateLocal(*model, {0, 0, 0}, kReturnSeconds);
    }
    if (IsWeaponRotate) {
        x = rotateSpeed * -input->GetAxis("Mouse X");
        // Each frame closes 48.9% of the gap to the wanted turn, which smooths jerky input: with x
        // at 10, tempX goes 0, 4.89, then about 7.39. Release resets it, so the next drag starts
        // from rest.
        tempX += (x - tempX) * kTurnSmoothing;
        if (SceneObject* model = currWeapon.Get()) {
            // Stops a swing back that is still running from an earlier release; it would otherwise
            // pull against the drag.
            Tweens::Kill(*model);
            Transform& t = model->transform;
            t.SetLocalEulerAngles(t.LocalEulerAngles() + Vec3{0, tempX, 0});
        }
    }
}

// Redraws the whole gun view for one index and is also the refresh after an upgrade. All tiles are
// cleared first so that one selection mark and one model remain. It does not change gunType;
// callers set that themselves.
void ArmoryController::ShowGun(int index) {
    if (index < 0 || index >= kGunTableCount) return;
    for (auto& ref : gunTiles)
        if (GunTile* tile = ref.Get()) {
            Show(tile->gunSelection, false);
            Show(tile->gunObject, false);
        }
    // The index may be valid for the gun table yet have no tile; the labels are still filled, and
    // currWeapon keeps its last model.
    GunTile* tile = index < static_cast<int>(gunTiles.size()) ? gunTiles[static_cast<size_t>(index)].Get() : nullptr;
    if (tile) {
        Show(tile->gunSelection, true);
        Show(tile->gunObject, true);
        currWeapon = tile->gunObject;
    }
    const GunDetails& gun = gunDetails[static_cast<size_t>(index)];
    // LevelUp counts from 0 and indexes the upgrade tables, while the label counts from 1: a
    // LevelUp of 2 is shown as 3.
    const int L = gun.LevelUp;
    hud::SetText(levelUpText, std::to_string(L + 1));
    hud::SetText(gunNameText, gun.GunName);
    hud::SetText(damageText, FloatText(gun.UpgradeDamageText, L));
    hud::SetText(fireRateText, FloatText(gun.UpgradeFireRateText, L));
    hud::SetText(magazineText, FloatText(gun.UpgradeMagazineText, L));
    hud::SetText(damageTotalText, "< " + std::to_string(gun.TotalDamage));
    hud::SetText(fireRateTotalText, "< " + std::to_string(gun.TotalFireRate));
    hud::SetText(magazineTotalText, "< " + std::to_string(gun.TotalMagazine));
    ApplyGun(gun);
    // During an upgrade the bars keep their old values so SliderAnim can raise them to the new
    // ones. Otherwise they are set outright: a LevelUp of 1 gives sliders at 2 and fills at 0.75.
    if (!IsGunUpgrade) {
        SetSliders(static_cast<float>(L + 1));
        SetFills(0.25f * static_cast<float>(L + 1) + 0.25f);
    }
    // The flag covers a single redraw; left set, the next gun chosen would show the previous gun's
    // bars.
    IsGunUpgrade = false;
    ShowButton(gunUpgradeButton, false);
    ShowButton(gunClaimButton, false);
    ShowButton(gunEquipButton, false);
    Show(gunLock, false);
    // Lock comes before ownership: a locked gun shows its unlock level, an unlocked one not yet
    // owned offers the claim, and an owned one offers the upgrade, plus equip when another gun is
    // in use.
    if (tile && tile->IsLocked) {
        hud::SetText(gunUlockText, "UNLOCK AT LEVEL " + std::to_string(gun.UnlockedLevel));
        Show(gunLock, true);
    } else if (index < kGunTiles) {
        if (!GunOwned(index)) {
            ShowButton(gunClaimButton, true);
        } else {
            ShowButton(gunUpgradeButton, true);
            if (battle::EquippedGun() != index) ShowButton(gunEquipButton, true);
        }
    }
    // Kept last so that it overrides the branch above: a gun at the top level has nothing left to
    // buy.
    if (L >= kTopLevelUp) ShowButton(gunUpgradeButton, false);
}

void ArmoryController::OnSelectGun(int index) {
    if (InTutorial() || index < 0 || index >= kGunTableCount) return;
    battle::Vibrate(kTapVibrationMs);
    Trigger("Select");
    gunType = index;
    GunTile* tile = index < static_cast<int>(gunTiles.size()) ? gunTiles[static_cast<size_t>(index)].Get() : nullptr;
    // An upgrade leaves the button disabled until its animation ends, so choosing an unlocked gun
    // enables it again.
    if (!tile || !tile->IsLocked) SetInteractable(gunUpgradeButton, true);
    ShowGun(index);
}

void ArmoryController::ShowBooster(int index) {
    for (auto& ref : boosterTiles)
        if (BoosterTile* tile = ref.Get()) {
            Show(tile->boosterSelection, false);
            Show(tile->boosterObject, false);
        }
    // An index without a tile gives null here, and the name and model are then left alone.
    BoosterTile* tile =
        index >= 0 && index < static_cast<int>(boosterTiles.size()) ? boosterTiles[static_cast<size_t>(index)].Get() : nullptr;
    if (tile) {
        Show(tile->boosterSelection, true);
        hud::SetText(boosterNameText, tile->boosterTitle);
        Show(tile->boosterObject, true);
        currWeapon = tile->boosterObject;
    }
    hud::ShowAll(boosterStats, false);
    ShowButton(boosterPurchaseButton, false);
    ShowButton(boosterClaimButton, false);
    Show(boosterLock, false);
    Loader* loader = Loader::instance;
    // The stats, purchase, claim and lock objects are hidden by now, so a bad index or an absent
    // Loader leaves none of them showing.
    if (!IsBooster(index) || !loader) return;
    const BoosterRow& row = kBoosterRows[index];
    Show(battle::At(boosterStats, index), true);
    hud::SetText(boosterCountText, std::to_string(loader->*row.count));
    // As with guns, the lock is tested first; only an unlocked booster looks at its claimed flag,
    // which decides between purchase and claim.
    if (tile && tile->IsLocked) {
        hud::SetText(boosterUlockText, row.lockLabel);
        Show(boosterLock, true);
    } else if (loader->*row.claimed) {
        ShowButton(boosterPurchaseButton, true);
    } else {
        ShowButton(boosterClaimButton, true);
    }
}

void ArmoryController::OnSelectBooster(int index) {
    if (InTutorial()) return;
    battle::Vibrate(kTapVibrationMs);
    Trigger("Select");
    // Stored without a range check; the methods that spend or grant test it with IsBooster before
    // indexing the table.
    rewardType = index;
    BoosterTile* tile =
        index >= 0 && index < static_cast<int>(boosterTiles.size()) ? boosterTiles[static_cast<size_t>(index)].Get() : nullptr;
    if (!tile || !tile->IsLocked) SetInteractable(boosterPurchaseButton, true);
    ShowBooster(index);
}

// One handler serves all the armory's buttons, told apart by object name, so renaming a button
// object in the scene silently disconnects it. A name that matches no branch does nothing.
void ArmoryController::OnButtonClick(SceneObject* button) {
    if (!button) return;
    const std::string& name = button->name;
    const int stage = TutorialStage();
    const bool tutorial = stage == kArmoryTutorial || stage == kReturnToMapTutorial;
    if (name == "Guns_WT" || name == "Booster_WT") {
        if (tutorial) return;
        battle::Vibrate(kTapVibrationMs);
        const bool guns = name == "Guns_WT";
        ShowGroup(guns);
        Analytics::SendPaired(guns ? "GunPanel" : "BoosterPanel");
    } else if (name == "Upgrade_btn") {
        if (stage == kReturnToMapTutorial) return;
        battle::Vibrate(kTapVibrationMs);
        // Drops the chosen booster, so IsBooster fails and a booster grant arriving now gives
        // nothing.
        rewardType = -1;
        // The tutorial upgrade is granted at once, without an ad. Outside it, the press only asks
        // for the reward.
        if (stage == kArmoryTutorial) {
            Show(purchaseTut, false);
            Show(purchaseMaskTut, false);
            SetInteractable(gunUpgradeButton, false);
            UpgradeCurrentGun();
            // UpgradeCurrentGun must run first, because it sets the write that this routine waits
            // for.
            StartRoutine(StoreStageOnceWritten(lastUpgradeWrite_, kReturnToMapTutorial));
        } else {
            AskReward("UpgradeGun");
        }
        Analytics::SendPaired("GunUpgrade");
    } else if (name == "Purchase_Btn") {
        if (stage == kArmoryTutorial) return;
        battle::Vibrate(kTapVibrationMs);
        if (IsBooster(rewardType)) AskReward(kBoosterRows[rewardType].purchaseCode);
        Analytics::SendPaired("BoosterPurchase");
    } else if (name == "Gun_Claim") {
        battle::Vibrate(kTapVibrationMs);
        AskReward("ClaimGun");
        Analytics::SendPaired("GunClaim");
    } else if (name == "Booster_Claim") {
        battle::Vibrate(kTapVibrationMs);
        AskReward("ClaimBooster");
        Analytics::SendPaired("BoosterClaim");
    } else if (name == "Gun_Equip") {
        battle::Vibrate(kTapVibrationMs);
        // Equipping needs no ad. The Loader copy serves the running game and the stored one the
        // next start, so both change together.
        if (Loader::instance) Loader::instance->gunType = gunType;
        hud::StoreInt(Keys::kGunType, gunType);
        ShowButton(gunEquipButton, false);
        Trigger("Upgrade");
        Analytics::SendPaired("GunEquip");
    }
}

void ArmoryController::ShowGroup(bool guns) {
    for (const Ref<SceneObject>* o : {&gunPanel, &gunPanelSelect, &gunStatPanel, &gunObjectParent}) Show(*o, guns);
    for (const Ref<SceneObject>* o : {&boosterPanel, &boosterPanelSelect, &boosterStatPanel, &boosterObjectParent})
        Show(*o, !guns);
    // The viewer turns the model of the group in view.
    if (guns) {
        // Switching groups does not redraw the selection, so the model to turn is taken from the
        // tile already chosen in that group.
        if (GunTile* tile = battle::At(gunTiles, gunType).Get()) currWeapon = tile->gunObject;
    } else if (BoosterTile* tile = battle::At(boosterTiles, rewardType).Get()) {
        currWeapon = tile->boosterObject;
    }
}

void ArmoryController::AskReward(const std::string& code) {
    if (!Loader::instance) return;
    // The code is set before the ad opens, so it is already there when the ad's result has to be
    // matched to a reward. A later request replaces an earlier one.
    Loader::instance->rewardString = code;
    Loader::instance->ShowRewardedAd();
}

void ArmoryController::Trigger(const char* name) {
    if (Animator* a = upgradeAnim.Get()) a->SetTrigger(name);
}

void ArmoryController::UpgradeCurrentGun() {
    if (gunType < 0 || gunType >= kGunTableCount) return;
    GunDetails& gun = gunDetails[static_cast<size_t>(gunType)];
    // A second grant of a request made at the third level (two presses before the control hid)
    // would name a level the gun's tables do not have.
    if (gun.LevelUp >= kTopLevelUp) return;
    gun.LevelUp += 1;
    // Keeps the result of the file write, so the tutorial can hold back its next stage until the
    // new level is on disk.
    lastUpgradeWrite_ = WriteGun(gunType, gun);
    Log::Debug("level json Updated!!!");
    // Must be set before ShowGun, which reads it to leave the bars at their old values and then
    // clears it.
    IsGunUpgrade = true;
    ShowGun(gunType);
    // Blocks another press while the bars move; SliderAnim enables the button again at its end.
    SetInteractable(gunUpgradeButton, false);
    Trigger("Upgrade");
    if (gun.LevelUp < 4) StartRoutine(SliderAnim());
}

// Plays the upgrade as timed steps: a sound, a one-second pause, the sliders, a shorter pause,
// then the fills. It adds to the values ShowGun left in place instead of setting final ones.
Routine ArmoryController::SliderAnim() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayReloadSound2D();
    co_await Wait(1.0f);
    // 25 frames of 0.04 add 1, one upgrade level: sliders at 1 end at 2. The steps are per frame,
    // so the length depends on the frame rate.
    for (int i = 0; i < 25; ++i) {
        AddToSliders(0.04f);
        co_await EndOfFrame();
    }
    co_await Wait(0.7f);
    // 25 frames of 0.01 add 0.25, the same step ShowGun uses per level: a fill of 0.5 ends at
    // 0.75.
    for (int i = 0; i < 25; ++i) {
        AddToFills(0.01f);
        co_await EndOfFrame();
    }
    SetInteractable(gunUpgradeButton, true);
    // Read only now, after the animation, by which time StoreStageOnceWritten may have moved the
    // stage on; the map hint and its button appear only in that case.
    if (TutorialStage() == kReturnToMapTutorial) {
        Show(mapTut, true);
        Show(mapMaskTut, true);
        SetInteractable(mapButton, true);
    }
}

// Polls once a frame, so the game keeps running while the file is written. Storing the stage first
// could, if the game closed in between, leave the tutorial advanced without the upgrade it taught.
Routine ArmoryController::StoreStageOnceWritten(std::shared_future<bool> written, int stage) {
    while (!FileWriter::Finished(written)) co_await EndOfFrame();
    hud::StoreInt(Keys::kMapTut, stage);
}

// Claiming a gun also equips it, on the Loader and in the store. Indices without a tile are
// refused, since no claimed flag is read for them.
void ArmoryController::ClaimGun() {
    if (gunType < 0 || gunType >= kGunTiles) return;
    if (Loader::instance) Loader::instance->gunType = gunType;
    hud::StoreInt(Keys::kGunType, gunType);
    // Gun 0 has no flag to store, as GunOwned always reports it as owned.
    if (gunType >= 1) hud::StoreInt(Keys::GunClaimed(gunType), 1);
    ShowButton(gunClaimButton, false);
    ShowButton(gunUpgradeButton, gunDetails[static_cast<size_t>(gunType)].LevelUp < kTopLevelUp);
    Trigger("Upgrade");
}

// The first grant of a booster. It updates the label and buttons itself, without a full
// ShowBooster.
void ArmoryController::ClaimBooster() {
    Loader* loader = Loader::instance;
    if (!IsBooster(rewardType) || !loader) return;
    const BoosterRow& row = kBoosterRows[rewardType];
    loader->*row.claimed = true;
    hud::StoreInt(row.claimedKey, 1);
    // Sets the stock to 2 and does not add to it, unlike BoosterReward.
    loader->*row.count = 2;
    hud::StoreInt(row.countKey, 2);
    hud::SetText(boosterCountText, std::to_string(loader->*row.count));
    ShowButton(boosterClaimButton, false);
    ShowButton(boosterPurchaseButton, true);
    Trigger("Upgrade");
}

void ArmoryController::BoosterReward() {
    Loader* loader = Loader::instance;
    if (!IsBooster(rewardType) || !loader) return;
    const BoosterRow& row = kBoosterRows[rewardType];
    // Adds to what is there: a stock of 3 becomes 5. The Loader is changed first and the store
    // copies its value.
    loader->*row.count += 2;
    hud::StoreInt(row.countKey, loader->*row.count);
    // A bought booster also counts as claimed, so the redraw below offers the purchase button and
    // not the claim.
    loader->*row.claimed = true;
    hud::StoreInt(row.claimedKey, 1);
    Trigger("Upgrade");
    ShowBooster(rewardType);
}

void ArmoryController::ScrollGunList(int rows) {
    // Held to rows 0 to 2: scrolling by 1 from row 2 stays at 2, and any step back from row 0
    // stays at 0.
    gunListRow = std::clamp(gunListRow + rows, 0, kGunRows - 1);
    battle::Vibrate(kTapVibrationMs);
    PlaceGunList();
}

// The list scrolls up by whole rows; the engine's UI does not clip, so the rows scrolled above the
// panel are hidden instead. Heights in the layout run down the screen.
void ArmoryController::PlaceGunList() {
    // At row 1 the list moves to -125 and tiles 0 and 1 are hidden, while tiles 2 and up stay
    // active. The position is worked out from the row each time, so repeated scrolling cannot
    // drift.
    if (RectTransform* list = gunRectTransform.Get())
        list->anchoredPosition = {0, static_cast<float>(-gunListRow * kGunRowStep)};
    for (size_t i = 0; i < gunTiles.size(); ++i)
        if (GunTile* tile = gunTiles[i].Get()) tile->gameObject().SetActive(static_cast<int>(i) / 2 >= gunListRow);
}

void ArmoryController::EnableButton() {
    SetInteractable(gunUpgradeButton, true);
    SetInteractable(armoryButton, true);
}

// All four bars share one value because they show the upgrade level, not the separate stats; the
// numbers beside them come from the gun's tables. Sliders that are not set are skipped.
void ArmoryController::SetSliders(float value) {
    for (const Ref<Slider>* s : {&damageSlider, &fireRateSlider, &magazineSlider, &levelUpSlider})
        if (Slider* slider = s->Get()) slider->SetValue(value);
}

// Moves each slider from its own present value, so SliderAnim relies on ShowGun having left the
// old level in place.
void ArmoryController::AddToSliders(float delta) {
    for (const Ref<Slider>* s : {&damageSlider, &fireRateSlider, &magazineSlider, &levelUpSlider})
        if (Slider* slider = s->Get()) slider->SetValue(slider->Value() + delta);
}

// Fills run one step ahead of the sliders: at LevelUp 0 the slider stands at 1 and the fill at
// 0.5, and at LevelUp 3 the fill reaches 1.
void ArmoryController::SetFills(float amount) {
    for (const Ref<Image>* f : {&damageFiller, &fireRateFiller, &magazineFiller, &levelUpFiller})
        if (Image* image = f->Get()) image->SetFillAmount(amount);
}

void ArmoryController::AddToFills(float delta) {
    for (const Ref<Image>* f : {&damageFiller, &fireRateFiller, &magazineFiller, &levelUpFiller})
        if (Image* image = f->Get()) image->SetFillAmount(image->FillAmount() + delta);
}

}  // namespace parapet
