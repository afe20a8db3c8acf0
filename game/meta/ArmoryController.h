#pragma once
#include <array>
#include <future>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/startup/GunDetails.h"

namespace parapet {

class Button;
class Camera;
class Image;
class RectTransform;
class SceneObject;
class Slider;
class Text;

/// One gun's tile of the armory list (gun index order 0 to 5): its model for the viewer, its
/// selection frame and its lock overlay.
class GunTile : public Component {
public:
    Ref<SceneObject> gunObject;
    Ref<SceneObject> gunSelection;
    Ref<SceneObject> gunLock;
    /// Locked until the armory opens at a level above the gun's UnlockedLevel.
    bool IsLocked = true;
};

/// One booster's tile (0 grenade, 1 special ammo, 2 rocket, 3 drone).
class BoosterTile : public Component {
public:
    Ref<SceneObject> boosterObject;
    int boosterID = 0;
    std::string boosterTitle;
    Ref<SceneObject> boosterSelection;
    Ref<SceneObject> boosterLock;
    /// The tile unlocks when the player's level is above this one.
    int unlockedLevel = 0;
    bool IsLocked = true;
};

/// The menu's armory: the six guns and four boosters with their tiles, the 3D viewer of the
/// shown one (turned by dragging on it, springing back on release), the stats of the shown gun,
/// and the claim, upgrade, equip and purchase controls. Every paid action asks for a reward code
/// through the Loader; the reward dispatch calls back into UpgradeCurrentGun, BoosterReward,
/// ClaimGun and ClaimBooster. Showing a gun applies its stats, so the battle uses the gun last
/// shown here.
class ArmoryController : public Behaviour {
public:
    static inline ArmoryController* instance = nullptr;

    // Editor references.
    Ref<SceneObject> gunPanel, gunPanelSelect, gunStatPanel, gunObjectParent;
    Ref<SceneObject> boosterPanel, boosterPanelSelect, boosterStatPanel, boosterObjectParent;
    Ref<Button> gunUpgradeButton, gunClaimButton, gunEquipButton;
    Ref<SceneObject> gunLock;
    Ref<Button> boosterPurchaseButton, boosterClaimButton;
    Ref<SceneObject> boosterLock;
    Ref<SceneObject> gunUpgradeIcon;
    /// The scrolled content of the gun tile list.
    Ref<RectTransform> gunRectTransform;
    std::vector<Ref<GunTile>> gunTiles;
    std::vector<Ref<BoosterTile>> boosterTiles;
    Ref<Text> gunNameText, damageText, damageTotalText, fireRateText, fireRateTotalText, magazineText,
        magazineTotalText, levelUpText;
    Ref<Text> boosterNameText, boosterCountText, gunUlockText, boosterUlockText;
    Ref<Slider> damageSlider, fireRateSlider, magazineSlider, levelUpSlider;
    Ref<Image> damageFiller, fireRateFiller, magazineFiller, levelUpFiller;
    std::vector<Ref<SceneObject>> boosterStats;
    Ref<SceneObject> purchaseTut, purchaseMaskTut, mapTut, mapMaskTut;
    Ref<Button> mapButton, armoryButton;
    /// Triggers "Select" (a tile tap) and "Upgrade" (a grant).
    Ref<Animator> upgradeAnim;
    /// The camera of the model viewer; the turning ray starts there (the main camera when unset).
    Ref<Camera> viewerCamera;
    /// Degrees of turn per unit of pointer movement.
    float rotateSpeed = 0.5f;

    // State.
    std::array<GunDetails, kGunTableCount> gunDetails{};
    int gunType = 0;
    /// The booster shown (0 to 3); -1 after a gun upgrade request.
    int rewardType = 0;
    Ref<SceneObject> currWeapon;
    bool IsWeaponRotate = false;
    bool IsGunUpgrade = false;
    float x = 0;
    float tempX = 0;
    /// The first row of the gun list in view; the rows before it are scrolled out of the panel.
    int gunListRow = 0;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

    /// Tile taps; ignored while the tutorial runs through the armory.
    void OnSelectGun(int index);
    void OnSelectBooster(int index);
    /// Every action control, told apart by the control object's name.
    void OnButtonClick(SceneObject* button);

    // Granted through the reward codes.
    void UpgradeCurrentGun();
    void BoosterReward();
    void ClaimGun();
    void ClaimBooster();

    /// Moves the gun list by whole rows (negative: back toward the first row).
    void ScrollGunList(int rows);

    /// Re-enables the upgrade control and the menu's armory tab (the tutorial's end).
    void EnableButton();

    /// The anchored height of the gun list for the equipped gun: rows of two, 125 units apart,
    /// the first row at -261.
    static float GunListOffset(int equippedGun);

private:
    void ShowGun(int index);
    void PlaceGunList();
    /// Shows the gun group (tiles, tab highlight, stats, models) or the booster group.
    void ShowGroup(bool guns);
    void ShowBooster(int index);
    void AskReward(const std::string& code);
    void Trigger(const char* name);
    Routine SliderAnim();
    /// Stores the tutorial's next stage once the upgraded gun is on disk, so that a killed game
    /// never holds the stage without the upgrade it grants.
    Routine StoreStageOnceWritten(std::shared_future<bool> written, int stage);
    std::shared_future<bool> lastUpgradeWrite_;
    void SetSliders(float value);
    void SetFills(float amount);
    void AddToSliders(float delta);
    void AddToFills(float delta);
};

}  // namespace parapet
