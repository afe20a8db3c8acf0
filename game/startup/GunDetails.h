#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace parapet {

/// A gun's upgrade record: its armory figures and battle stats per upgrade level, its current
/// upgrade level and the player level after which it unlocks. Stored as one compact JSON object
/// with the members in field order.
struct GunDetails {
    std::string GunName;
    int TotalDamage = 0;
    int TotalFireRate = 0;
    int TotalMagazine = 0;
    std::vector<float> UpgradeDamage;
    std::vector<float> UpgradeFireRate;
    std::vector<float> UpgradeMagazine;
    std::vector<float> UpgradeDamageText;
    std::vector<float> UpgradeFireRateText;
    std::vector<float> UpgradeMagazineText;
    int LevelUp = 0;
    int UnlockedLevel = 0;

    /// The compact text form, members in field order.
    std::string ToJson() const;
    /// Parses the text form; members that are absent keep their initial values. nullopt when the
    /// text is not a JSON object or a member has the wrong type.
    static std::optional<GunDetails> FromJson(const std::string& text);
};

/// Gun tables are numbered 0 to 9; guns 0 to 5 have armory tiles.
inline constexpr int kGunTableCount = 10;

/// The shipped table n ("JSON/Gun_" + n), or nullopt when it is missing.
std::optional<std::string> ShippedGunText(int n);
/// The writable copy's path: the data folder + "/Gun_" + n + ".json".
std::string GunFilePath(int n);
/// Gun n from its writable copy if it exists, else from its shipped table. A copy that does not
/// parse is replaced from its shipped table (logged). `writeMissing` also writes the shipped text
/// to a missing copy (the start-up read).
std::optional<GunDetails> ReadGun(int n, bool writeMissing = false);
/// Replaces writable copy n with the record's text. False when the write failed; the previous copy
/// is then left whole.
bool WriteGun(int n, const GunDetails& gun);
/// Sets the current-gun stats of the Loader from the record at its own upgrade level.
void ApplyGun(const GunDetails& gun);

}  // namespace parapet
