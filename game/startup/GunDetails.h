#pragma once
#include <future>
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
    /// text is not a JSON object, a member has the wrong type or a number does not fit its field;
    /// `problem`, when given, then says where (a JSON pointer) and why.
    static std::optional<GunDetails> FromJson(const std::string& text, std::string* problem = nullptr);
    /// Why the record cannot be played with ("" when it can): every battle array needs four
    /// upgrade levels, a positive damage, a time between shots and a magazine within sane bounds,
    /// and `LevelUp` must name one of its levels. Says where (a JSON pointer) and why.
    std::string Problem() const;
};

/// Gun tables are numbered 0 to 9; guns 0 to 5 have armory tiles.
inline constexpr int kGunTableCount = 10;

/// Bounds of a playable record's battle stats.
inline constexpr float kMaxGunDamage = 100000.0f;
inline constexpr float kMinTimeBetweenShots = 0.01f;  ///< seconds
inline constexpr float kMaxTimeBetweenShots = 10.0f;  ///< seconds
inline constexpr float kMaxMagazine = 10000.0f;
inline constexpr size_t kGunUpgradeLevels = 4;

/// The shipped table n ("JSON/Gun_" + n), or nullopt when it is missing.
std::optional<std::string> ShippedGunText(int n);
/// The shipped table n when it is a playable record; nullopt when it is missing or broken, which
/// is logged as a content error naming the value.
std::optional<std::string> PlayableShippedGunText(int n);
/// The writable copy's path: the data folder + "/Gun_" + n + ".json".
std::string GunFilePath(int n);
/// Gun n from its writable copy if it exists (or a write of it is on its way, see WriteGun), else
/// from its shipped table. A copy that does not parse or cannot be played with is replaced from
/// its shipped table (logged); a broken shipped table is a content error, gives nullopt and is
/// never copied. `writeMissing` also writes the shipped text to a missing copy (the start-up
/// read). The writes are made on the file writer's thread.
std::optional<GunDetails> ReadGun(int n, bool writeMissing = false);
/// Replaces writable copy n with the record's text, on the file writer's thread (ReadGun sees the
/// new record at once). The result turns false when the write failed; the previous copy is then
/// left whole.
std::shared_future<bool> WriteGun(int n, const GunDetails& gun);
/// Sets the current-gun stats of the Loader from the record at its own upgrade level.
void ApplyGun(const GunDetails& gun);

}  // namespace parapet
