#pragma once
#include <optional>
#include <string>
#include <vector>

namespace parapet {

/// One row of the reward dispatch table: the code written into Loader::rewardString, the
/// behaviour whose singleton grants it, and the granting operation (with its argument, if any).
struct RewardRoute {
    std::string code;
    std::string target;     ///< registered type name of the granting behaviour
    std::string operation;  ///< its registered method
    std::optional<int> arg;
};

/// The table in its order; the first row whose code equals the request wins.
const std::vector<RewardRoute>& RewardRoutes();

/// Grants `code` through the table at once. Returns false when the code is not in the table or
/// its granting screen is not loaded (nothing is granted then).
bool DispatchReward(const std::string& code);

}  // namespace parapet
