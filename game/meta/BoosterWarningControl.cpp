/*
 * Decides whether the current level carries a gun upgrade offer, presents it, and starts the level
 * through the Loader. Init shows the small hint, while TapPlayButton opens the big pop-up or, with
 * no offer, starts the level at once. TapPurchase only asks for a reward; WeaponUpgrade and
 * BoosterUpgraded apply the grant and schedule HidePanel, which ends in the same TapNoThanks as a
 * decline. gunDetails is shared along this path: CheckBooster fills it from the stored record, and
 * ShowBig and WeaponUpgrade use it without reading again.
 */
#include "game/meta/BoosterWarningControl.h"

#include <array>

#include "engine/io/Registry.h"
#include "engine/services/Platform.h"
#include "game/battle/BattleHelpers.h"
#include "game/hud/AnalyticsEvents.h"
#include "game/hud/HudCommon.h"
#include "game/startup/Loader.h"
#include "game/startup/SettingsKeys.h"

namespace parapet {

// A list of flags has no element references to load into, so it gets its own codec.
template <>
struct FieldCodec<std::vector<bool>> {
    // Replaces the old contents, and anything but an array leaves the list empty. Numbers count as
    // true when their integer part is not 0, and elements of other types become false, so each
    // element keeps its index.
    static void Load(std::vector<bool>& v, const nlohmann::json& j, LoadScope&) {
        v.clear();
        if (j.is_array())
            for (const auto& e : j) v.push_back(e.is_boolean() ? e.get<bool>() : e.is_number() && e.get<int>() != 0);
    }
    static nlohmann::json Dump(const std::vector<bool>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (bool e : v) a.push_back(e);
        return a;
    }
};

PARAPET_COMPONENT(BoosterWarningControl, t) {
    t.Field("levelNo", &BoosterWarningControl::levelNo)
        .Field("boosterID", &BoosterWarningControl::boosterID)
        .Field("IsBoosters", &BoosterWarningControl::IsBoosters)
        .Field("powerUpCount", &BoosterWarningControl::powerUpCount)
        .Field("warningIcon", &BoosterWarningControl::warningIcon)
        .Field("warningSmallPopup", &BoosterWarningControl::warningSmallPopup)
        .Field("warningBigPopUp", &BoosterWarningControl::warningBigPopUp)
        .Field("smallBoosterSprite", &BoosterWarningControl::smallBoosterSprite)
        .Field("bigBoosterSprite", &BoosterWarningControl::bigBoosterSprite)
        .Field("smallBoosterText", &BoosterWarningControl::smallBoosterText)
        .Field("bigBoosterText", &BoosterWarningControl::bigBoosterText)
        .Field("popUpAnim", &BoosterWarningControl::popUpAnim)
        .Method("Init", &BoosterWarningControl::Init)
        .Method("TapPlayButton", &BoosterWarningControl::TapPlayButton)
        .Method("TapPurchase", &BoosterWarningControl::TapPurchase)
        .Method("TapNoThanks", &BoosterWarningControl::TapNoThanks)
        .Method("WeaponUpgrade", &BoosterWarningControl::WeaponUpgrade)
        .Method("BoosterUpgraded", &BoosterWarningControl::BoosterUpgraded);
}

namespace {

using hud::Show;
using hud::ShowAll;

// Indexed by offer ID, giving the gun table index or -1 for a booster: ID 5 is gun 2, ID 6 is a
// booster. InTable takes its range from this array alone, so kCodeOfId must cover the same IDs.
constexpr std::array<int, 10> kGunOfId{0, -1, -1, 1, -1, 2, -1, 3, 4, 5};
constexpr std::array<const char*, 10> kCodeOfId{"PopUpM4",    "PopUpGrenade", "PopUpAmmo", "PopUpHoney", "PopUpRPG",
                                                "PopUpAKM",   "PopUpDrone",   "PopUpPP",   "PopUpUsas",  "PopUpMG"};
// The highest LevelUp for which the big pop-up still opens; at 3 ShowBig starts the level instead.
constexpr int kHighestOfferedLevelUp = 2;
constexpr float kStartAfterPurchase = 1.0f;

bool InTable(int id) { return id >= 0 && id < static_cast<int>(kGunOfId.size()); }
std::string LevelText(int levelUp) { return "Lvl " + std::to_string(levelUp); }

}  // namespace

int BoosterWarningControl::GunOf(int id) { return InTable(id) ? kGunOfId[static_cast<size_t>(id)] : -1; }

std::string BoosterWarningControl::RewardCodeOf(int id) { return InTable(id) ? kCodeOfId[static_cast<size_t>(id)] : ""; }

void BoosterWarningControl::OnCreate() { instance = this; }

void BoosterWarningControl::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The first row for the level wins, and rows beyond the shorter list are ignored. The fallback 0
// is also the ID of gun 0, so the result alone does not tell whether the level has an offer;
// CheckBooster decides that.
int BoosterWarningControl::GetBoosterID() const {
    const int level = battle::CurrentLevel();
    for (size_t i = 0; i < levelNo.size() && i < boosterID.size(); ++i)
        if (levelNo[i] == level) return boosterID[i];
    return 0;
}

// True when a row for this level is not flagged in IsBoosters, its ID maps to a gun, and that
// gun's LevelUp is below powerUpCount - 1. With a count of 3, LevelUp 0 and 1 are offered and 2 is
// not. As a side effect gunDetails takes the stored record; if none can be read, it keeps its
// earlier values and the test uses those.
bool BoosterWarningControl::CheckBooster() {
    const int level = battle::CurrentLevel();
    for (size_t i = 0; i < levelNo.size(); ++i) {
        if (levelNo[i] != level || (i < IsBoosters.size() && IsBoosters[i])) continue;
        const int gun = GunOf(GetBoosterID());
        if (gun < 0) continue;
        if (auto record = ReadGun(gun)) gunDetails = *record;
        const int count = i < powerUpCount.size() ? powerUpCount[i] : 0;
        if (gunDetails.LevelUp < count - 1) return true;
    }
    return false;
}

// Points into the Loader's own counter, so a caller can change the count in place. Gun IDs,
// unknown IDs and an absent Loader give null.
int* BoosterWarningControl::BoosterCount(int id) const {
    Loader* loader = Loader::instance;
    if (!loader) return nullptr;
    switch (id) {
    case 1: return &loader->granadeCount;
    case 2: return &loader->ammoCount;
    case 4: return &loader->rpgCount;
    case 6: return &loader->droneCount;
    default: return nullptr;
    }
}

void BoosterWarningControl::Init() {
    if (CheckBooster()) {
        ShowSmall(GetBoosterID());
    } else {
        Show(warningIcon, false);
        Show(warningSmallPopup, false);
    }
}

void BoosterWarningControl::ShowSmall(int id) {
    Show(warningIcon, true);
    ShowAll(smallBoosterSprite, false);
    if (const int gun = GunOf(id); gun >= 0) {
        if (auto record = ReadGun(gun)) gunDetails = *record;
        Show(battle::At(smallBoosterSprite, id), true);
        // Names the level the purchase leads to: LevelUp 0 reads "Lvl 2".
        hud::SetText(smallBoosterText, LevelText(gunDetails.LevelUp + 2));
    } else if (int* count = BoosterCount(id)) {
        Show(battle::At(smallBoosterSprite, id), true);
        hud::SetText(smallBoosterText, std::to_string(*count));
    }
    Show(warningSmallPopup, true);
}

void BoosterWarningControl::TapPlayButton() {
    // Only stage 0 moves on to 1, so a later tutorial stage is never set back by pressing play.
    if (Platform::Exists() && Platform::Get().Store().GetInt(Keys::kMapTut, 0) == 0)
        Platform::Get().Store().SetInt(Keys::kMapTut, 1);
    if (CheckBooster()) {
        // The level does not start here; it waits for a purchase or a decline in the pop-up.
        ShowBig(GetBoosterID());
        return;
    }
    Analytics::SendPaired("Play");
    TapNoThanks();
}

void BoosterWarningControl::ShowBig(int id) {
    ShowAll(bigBoosterSprite, false);
    if (GunOf(id) >= 0) {
        // Uses the gunDetails that CheckBooster has just read. A table count of 5 would still
        // offer at LevelUp 3, since 3 < 4, and this cap turns that case into a plain level start.
        if (gunDetails.LevelUp > kHighestOfferedLevelUp) {
            TapNoThanks();
            return;
        }
        Show(battle::At(bigBoosterSprite, id), true);
        hud::SetText(bigBoosterText, LevelText(gunDetails.LevelUp + 2));
    } else if (int* count = BoosterCount(id)) {
        Show(battle::At(bigBoosterSprite, id), true);
        hud::SetText(bigBoosterText, std::to_string(*count));
    }
    Show(warningBigPopUp, true);
}

// The common exit for a decline, a play without an offer and the end of a purchase.
void BoosterWarningControl::TapNoThanks() {
    // Started once: a decline pressed while a purchase's start is pending must not load twice.
    Cancel("HidePanel");
    battle::Vibrate(50);
    if (Loader::instance) Loader::instance->OnLoadLevel();
}

void BoosterWarningControl::TapPurchase() {
    if (IsScheduled("HidePanel")) return;  // already bought; the level is about to start
    const std::string code = RewardCodeOf(GetBoosterID());
    if (!code.empty() && Loader::instance) {
        // The code is set before the ad is requested, so it is already in place when the ad's
        // outcome arrives.
        Loader::instance->rewardString = code;
        Loader::instance->ShowRewardedAd();
    }
    // Sent for the tap itself, whether or not an ad was requested.
    Analytics::SendPaired("PopUpGunUpgrade");
}

void BoosterWarningControl::SetLabels(const std::string& text) {
    hud::SetText(smallBoosterText, text);
    hud::SetText(bigBoosterText, text);
}

// The pending HidePanel timer doubles as the "already bought" mark that TapPurchase tests, so its
// name must stay the same there and in TapNoThanks.
void BoosterWarningControl::Granted() {
    if (Animator* a = popUpAnim.Get()) a->SetTrigger("Panel");
    Show(warningIcon, false);
    Schedule("HidePanel", kStartAfterPurchase, [this] { HidePanel(); });
}

void BoosterWarningControl::WeaponUpgrade() {
    const int gun = GunOf(GetBoosterID());
    // A booster ID leaves without calling Granted, so no level start is scheduled.
    if (gun < 0) return;
    // Raises the copy already in memory, so gunDetails must hold this level's gun by now; WriteGun
    // then stores the whole record, not just the level.
    gunDetails.LevelUp += 1;
    WriteGun(gun, gunDetails);
    SetLabels(LevelText(gunDetails.LevelUp));
    ApplyGun(gunDetails);
    Granted();
}

// Adds two of the offered booster, marks it claimed and stores both values. Granted runs even when
// the ID has no counter, so the level still starts.
void BoosterWarningControl::BoosterUpgraded() {
    Loader* loader = Loader::instance;
    const int id = GetBoosterID();
    int* count = BoosterCount(id);
    if (loader && count) {
        // Both key tables are indexed by offer ID. A non-null count means the ID is 1, 2, 4 or 6,
        // so the empty entries are not reached and the index stays within the seven.
        static constexpr const char* kCountKeys[] = {"", Keys::kGrenadeCount, Keys::kAmmoCount, "", Keys::kRPGCount,
                                                     "", Keys::kDroneCount};
        static constexpr const char* kClaimedKeys[] = {"", Keys::kGranade, Keys::kAmmo, "", Keys::kRPG, "", Keys::kDrone};
        bool* claimed = id == 1 ? &loader->granadeClaimed
                        : id == 2 ? &loader->ammoClaimed
                        : id == 4 ? &loader->rpgClaimed
                                  : &loader->droneClaimed;
        *count += 2;
        hud::StoreInt(kCountKeys[id], *count);
        *claimed = true;
        hud::StoreInt(kClaimedKeys[id], 1);
        SetLabels(std::to_string(*count));
    }
    Granted();
}

void BoosterWarningControl::HidePanel() {
    Show(warningIcon, false);
    Show(warningSmallPopup, false);
    Show(warningBigPopUp, false);
    TapNoThanks();
}

}  // namespace parapet
