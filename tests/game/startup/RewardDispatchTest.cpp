/*
 * Pins down how reward codes map to the calls that grant them. The first test flattens the table
 * returned by RewardRoutes() into readable call strings and compares the whole of it with a
 * hand-written map. The second goes through DispatchReward() and expects false whenever nothing
 * can be granted.
 */
#include "game/startup/RewardDispatch.h"

#include <gtest/gtest.h>

#include <map>

namespace parapet {
namespace {

TEST(RewardDispatch, EveryCodeRoutesToItsGrantingCall) {
    std::map<std::string, std::string> expected = {
        {"UpgradeGun", "ArmoryController.UpgradeCurrentGun"}, {"PurchaseGrenade", "ArmoryController.BoosterReward"},
        {"PurchaseAmmo", "ArmoryController.BoosterReward"},   {"PurchaseRPG", "ArmoryController.BoosterReward"},
        {"PurchaseDrone", "ArmoryController.BoosterReward"},  {"ClaimGun", "ArmoryController.ClaimGun"},
        {"ClaimBooster", "ArmoryController.ClaimBooster"},    {"Ammo", "MapController.Reward(0)"},
        {"HoneyBadger", "MapController.Reward(1)"},           {"RPG", "MapController.Reward(2)"},
        {"akm", "MapController.Reward(3)"},                   {"Drone", "MapController.Reward(4)"},
        {"pp", "MapController.Reward(5)"},                    {"usas", "MapController.Reward(6)"},
        {"MachineGun", "MapController.Reward(7)"},            {"UseGranade", "GamePlayPanel.PurchaseReward(0)"},
        {"UseRPG", "GamePlayPanel.PurchaseReward(1)"},        {"UseDrone", "GamePlayPanel.PurchaseReward(2)"},
        {"UseAmmo", "GamePlayPanel.PurchaseReward(3)"},       {"ExtraCoin", "GameOver.GameOverReward(0)"},
        {"Revive", "GameOver.GameOverReward(1)"},             {"PopUpM4", "BoosterWarningControl.WeaponUpgrade"},
        {"PopUpHoney", "BoosterWarningControl.WeaponUpgrade"}, {"PopUpAKM", "BoosterWarningControl.WeaponUpgrade"},
        {"PopUpPP", "BoosterWarningControl.WeaponUpgrade"},   {"PopUpUsas", "BoosterWarningControl.WeaponUpgrade"},
        {"PopUpMG", "BoosterWarningControl.WeaponUpgrade"},   {"PopUpGrenade", "BoosterWarningControl.BoosterUpgraded"},
        {"PopUpAmmo", "BoosterWarningControl.BoosterUpgraded"}, {"PopUpRPG", "BoosterWarningControl.BoosterUpgraded"},
        {"PopUpDrone", "BoosterWarningControl.BoosterUpgraded"},
    };
    std::map<std::string, std::string> actual;
    for (auto& r : RewardRoutes()) {
        // The test is for the presence of an argument, not its value, so an argument of 0 still
        // prints as "(0)", as in "MapController.Reward(0)".
        std::string call = r.target + "." + r.operation + (r.arg ? "(" + std::to_string(*r.arg) + ")" : "");
        // emplace keeps the first entry and reports false for a repeated code; without this check
        // a duplicate would vanish from the comparison below.
        EXPECT_TRUE(actual.emplace(r.code, call).second) << "code listed twice: " << r.code;
    }
    // Comparing whole maps catches a missing route and an unexpected extra one as well as a wrong
    // target.
    EXPECT_EQ(actual, expected);
}

TEST(RewardDispatch, CodesOutsideTheTableOrWithoutTheirScreenGrantNothing) {
    EXPECT_FALSE(DispatchReward("revive"));  // letter case matters
    EXPECT_FALSE(DispatchReward(""));
    EXPECT_FALSE(DispatchReward("Nothing"));
    // The code itself is in the table, so false here comes from the absent target.
    EXPECT_FALSE(DispatchReward("Revive"));  // no results screen loaded
}

}  // namespace
}  // namespace parapet
