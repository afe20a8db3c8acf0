#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/startup/GunDetails.h"

namespace parapet {

class SceneObject;
class Text;

/// The map's play control and the gun upgrade offered before certain levels: a small hint beside
/// play when the map opens, and on play a pop-up whose purchase upgrades the gun (the level then
/// starts a second later) and whose decline starts the level at once. Offers come from a table
/// by level; a gun that has reached the offer's level is not offered again.
class BoosterWarningControl : public Behaviour {
public:
    static inline BoosterWarningControl* instance = nullptr;

    // The offer table, one entry per index.
    std::vector<int> levelNo;
    std::vector<int> boosterID;
    std::vector<bool> IsBoosters;
    std::vector<int> powerUpCount;

    Ref<SceneObject> warningIcon;
    Ref<SceneObject> warningSmallPopup;
    Ref<SceneObject> warningBigPopUp;
    std::vector<Ref<SceneObject>> smallBoosterSprite;
    std::vector<Ref<SceneObject>> bigBoosterSprite;
    Ref<Text> smallBoosterText;
    Ref<Text> bigBoosterText;
    Ref<Animator> popUpAnim;

    GunDetails gunDetails;

    void OnCreate() override;
    void OnDestroy() override;

    void Init();
    void TapPlayButton();
    void TapPurchase();
    void TapNoThanks();
    void WeaponUpgrade();
    void BoosterUpgraded();
    void HidePanel();

    int GetBoosterID() const;
    bool CheckBooster();

    /// The gun table of an offer ID, or -1 for a booster ID.
    static int GunOf(int id);
    /// The reward code that grants the offer ID, or empty.
    static std::string RewardCodeOf(int id);

private:
    void ShowSmall(int id);
    void ShowBig(int id);
    void Granted();
    void SetLabels(const std::string& text);
    int* BoosterCount(int id) const;
};

}  // namespace parapet
