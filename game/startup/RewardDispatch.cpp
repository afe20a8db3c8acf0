/*
 * Maps a reward code to a call on the behaviour that grants it, with both the behaviour and its
 * method named by strings. DispatchReward scans the route table, looks up a component of the named
 * type in the current world and invokes the registered method on it. The strings must therefore
 * match the registry.
 */
#include "game/startup/RewardDispatch.h"

#include "engine/core/World.h"
#include "engine/io/Registry.h"

namespace parapet {

const std::vector<RewardRoute>& RewardRoutes() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // good.
    static const std::vector<RewardRoute> routes = [] {
        std::vector<RewardRoute> r = {
            {"UpgradeGun", "ArmoryController", "UpgradeCurrentGun", std::nullopt},
            {"PurchaseGrenade", "ArmoryController", "BoosterReward", std::nullopt},
            {"PurchaseAmmo", "ArmoryController", "BoosterReward", std::nullopt},
            {"PurchaseRPG", "ArmoryController", "BoosterReward", std::nullopt},
            {"PurchaseDrone", "ArmoryController", "BoosterReward", std::nullopt},
            {"ClaimGun", "ArmoryController", "ClaimGun", std::nullopt},
            {"ClaimBooster", "ArmoryController", "ClaimBooster", std::nullopt},
        };
        // A code's position becomes the argument of Reward, so reordering changes what is granted:
        // "Drone" stands at 4 and calls Reward(4).
        const char* baseCodes[] = {"Ammo", "HoneyBadger", "RPG", "akm", "Drone", "pp", "usas", "MachineGun"};
        for (int i = 0; i < 8; ++i) r.push_back({baseCodes[i], "MapController", "Reward", i});
        // Position matters here too: "UseDrone" calls PurchaseReward(2).
        const char* battleCodes[] = {"UseGranade", "UseRPG", "UseDrone", "UseAmmo"};
        for (int i = 0; i < 4; ++i) r.push_back({battleCodes[i], "GamePlayPanel", "PurchaseReward", i});
        r.push_back({"ExtraCoin", "GameOver", "GameOverReward", 0});
        r.push_back({"Revive", "GameOver", "GameOverReward", 1});
        for (const char* code : {"PopUpM4", "PopUpHoney", "PopUpAKM", "PopUpPP", "PopUpUsas", "PopUpMG"})
            r.push_back({code, "BoosterWarningControl", "WeaponUpgrade", std::nullopt});
        for (const char* code : {"PopUpGrenade", "PopUpAmmo", "PopUpRPG", "PopUpDrone"})
            r.push_back({code, "BoosterWarningControl", "BoosterUpgraded", std::nullopt});
        return r;
    }();
    return routes;
}

namespace {
// The granting behaviour's singleton: the first live component of that type, active or not,
// that has had its creation step (which is where a singleton publishes itself).
Component* FindTarget(const std::string& typeName) {
    World* world = World::Current();
    if (!world) return nullptr;
    for (Component* c : world->FindObjectsOfType<Component>(true))
        if (c->TypeName() == typeName) return c;
    return nullptr;
}
}  // namespace

bool DispatchReward(const std::string& code) {
    for (const RewardRoute& route : RewardRoutes()) {
        if (route.code != code) continue;
        Component* target = FindTarget(route.target);
        if (!target) return false;
        // Routes without an argument, such as "ClaimGun", pass this as constructed.
        MethodArg arg;
        if (route.arg) arg.value = *route.arg;
        // The result is InvokeMethod's own, so a matching row with a live target can still give
        // false.
        return InvokeMethod(*target, route.operation, arg);
    }
    return false;
}

}  // namespace parapet
