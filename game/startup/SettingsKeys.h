#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace parapet {

/// Every key the game stores, its type and what a reader sees when it is absent. Writers change
/// the Loader field and write the key in the same step; nothing is saved on pause or quit.
namespace Keys {
inline constexpr const char* kVersion = "version";
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kStar = "star";
inline constexpr const char* kGunType = "GunType";
inline constexpr const char* kLoadGun = "LoadGun";
inline constexpr const char* kGranade = "Granade";
inline constexpr const char* kRPG = "RPG";
inline constexpr const char* kDrone = "Drone";
inline constexpr const char* kAmmo = "Ammo";
inline constexpr const char* kGrenadeCount = "GrenadeCount";
inline constexpr const char* kRPGCount = "RPGCount";
inline constexpr const char* kDroneCount = "DroneCount";
inline constexpr const char* kAmmoCount = "AmmoCount";
inline constexpr const char* kMapTut = "MapTut";
inline constexpr const char* kGranadeTut = "GranadeTut";
inline constexpr const char* kDailyReward = "DailyReward";
inline constexpr const char* kLastClaimDate = "LastClaimDate";

/// "Gun1Claimed" ... "Gun5Claimed".
std::string GunClaimed(int gun);
/// "Territory_1" ... "Territory_20".
std::string Territory(int base);
/// "StarLevel_" + level.
std::string StarLevel(int level);
}  // namespace Keys

enum class KeyType { Int, String };

struct KeyInfo {
    std::string key;
    KeyType type;
    int absentInt;           ///< what a reader of an int key sees when it is absent
    std::string meaning;
};

/// The table of every stored key (the numbered families with their first and last member).
const std::vector<KeyInfo>& AllKeys();

/// The player's preferences. They are not progress: they live in their own store (see
/// Preferences), which a new app version leaves alone. Every one is an int.
namespace PrefKeys {
inline constexpr const char* kSensitivityX = "SensitivityX";
inline constexpr const char* kSensitivityY = "SensitivityY";
inline constexpr const char* kInvertY = "InvertY";
inline constexpr const char* kAimAssist = "AimAssist";
inline constexpr const char* kMasterVolume = "MasterVolume";
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kEffectsVolume = "EffectsVolume";
inline constexpr const char* kVibration = "Vibration";
inline constexpr const char* kQuality = "Quality";
inline constexpr const char* kFrameCap = "FrameCap";
inline constexpr const char* kFullscreen = "Fullscreen";
inline constexpr const char* kPauseOnFocusLoss = "PauseOnFocusLoss";
}  // namespace PrefKeys

struct PrefInfo {
    std::string key;
    int defaultValue;
    /// The values the settings screen steps through, in order (a range is min, max and step).
    std::vector<int> choices;
    std::string meaning;
};

/// Every preference with its default and its choices.
const std::vector<PrefInfo>& AllPrefs();
/// The entry of `key`; nullptr for a key that is not a preference.
const PrefInfo* FindPref(std::string_view key);

}  // namespace parapet
