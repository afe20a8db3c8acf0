/*
 * Holds the lookup tables for two separate sets of settings: the stored progress keys and the
 * player's preferences. The numbered key builders feed both outside callers and the progress
 * table, so the spelling of each family is set in one place. Each table is built on first use and
 * then stays unchanged, which lets FindPref hand out pointers into the preference table.
 */
#include "game/startup/SettingsKeys.h"

namespace parapet {

// The number is appended without a range check or padding: 3 gives "Gun3Claimed".
std::string Keys::GunClaimed(int gun) { return "Gun" + std::to_string(gun) + "Claimed"; }
std::string Keys::Territory(int base) { return "Territory_" + std::to_string(base); }
std::string Keys::StarLevel(int level) { return "StarLevel_" + std::to_string(level); }

const std::vector<KeyInfo>& AllKeys() {
    static const std::vector<KeyInfo> keys = [] {
        std::vector<KeyInfo> k = {
            {Keys::kVersion, KeyType::String, 0, "app version at the last start; a difference empties the store"},
            {Keys::kLevel, KeyType::Int, 0, "next level to play; 0 or absent reads as 1"},
            {Keys::kCoin, KeyType::Int, 0, "coin balance; absent reads as 500"},
            {Keys::kStar, KeyType::Int, 0, "star balance; below 1 is rewritten as 0"},
            {Keys::kGunType, KeyType::Int, 0, "equipped gun 0 to 5"},
            {Keys::kLoadGun, KeyType::Int, 0, "1 once the ten gun tables have been copied"},
            {Keys::kGranade, KeyType::Int, 0, "grenade unlocked (exactly 1)"},
            {Keys::kRPG, KeyType::Int, 0, "rocket launcher unlocked (exactly 1)"},
            {Keys::kDrone, KeyType::Int, 0, "player drone unlocked (exactly 1)"},
            {Keys::kAmmo, KeyType::Int, 0, "special ammo unlocked (exactly 1)"},
            {Keys::kGrenadeCount, KeyType::Int, 0, "grenades owned"},
            {Keys::kRPGCount, KeyType::Int, 0, "rockets owned"},
            {Keys::kDroneCount, KeyType::Int, 0, "player drones owned"},
            {Keys::kAmmoCount, KeyType::Int, 0, "special ammo owned"},
            {Keys::kMapTut, KeyType::Int, 0, "stage of the first-visit tutorial, 0 to 3"},
            {Keys::kGranadeTut, KeyType::Int, 0, "grenade tutorial already shown"},
            {Keys::kDailyReward, KeyType::Int, 0, "index of the next daily reward, 0 to 3"},
            {Keys::kLastClaimDate, KeyType::String, 0, "day of the last daily claim or dismissal"},
        };
        // Gun 0 gets no ownership row, though it is a valid equipped gun. With 18 fixed rows, 5
        // guns and 20 bases the table has 43 entries.
        for (int gun = 1; gun <= 5; ++gun) k.push_back({Keys::GunClaimed(gun), KeyType::Int, 0, "gun owned"});
        for (int base = 1; base <= 20; ++base) k.push_back({Keys::Territory(base), KeyType::Int, 0, "base built"});
        return k;
    }();
    return keys;
}

namespace {
// Lists the values from `from` up to and including `to`: Steps(25, 300, 25) gives 12 values,
// Steps(0, 100, 10) gives 11. If the step doesn't land on `to`, the list ends below it. The step
// must be positive, or the loop would not end.
std::vector<int> Steps(int from, int to, int step) {
    std::vector<int> v;
    for (int i = from; i <= to; i += step) v.push_back(i);
    return v;
}
}  // namespace

const std::vector<PrefInfo>& AllPrefs() {
    // Every default is also one of its row's choices, so stepping can start from it; keep that
    // when changing a row. Choices needn't ascend: the frame cap ends with 0, which stands for the
    // display's rate and not for the lowest cap.
    static const std::vector<PrefInfo> prefs = {
        {PrefKeys::kSensitivityX, 100, Steps(25, 300, 25), "mouse and stick sensitivity across, percent"},
        {PrefKeys::kSensitivityY, 100, Steps(25, 300, 25), "mouse and stick sensitivity up and down, percent"},
        {PrefKeys::kInvertY, 0, {0, 1}, "1: a drag down aims up"},
        {PrefKeys::kAimAssist, 1, {0, 1}, "1: the gamepad's aim slows over an enemy"},
        {PrefKeys::kMasterVolume, 100, Steps(0, 100, 10), "volume of everything, percent"},
        {PrefKeys::kMusicVolume, 80, Steps(0, 100, 10), "music volume, percent"},
        {PrefKeys::kEffectsVolume, 100, Steps(0, 100, 10), "sound effects volume, percent"},
        {PrefKeys::kVibration, 1, {0, 1}, "1: rumble and vibration on"},
        {PrefKeys::kQuality, 0, {0, 1, 2, 3, 4}, "0: picked from the graphics processor; 1 to 4: that level"},
        {PrefKeys::kFrameCap, 60, {30, 60, 120, 0}, "frames per second at most; 0: the display's rate"},
        {PrefKeys::kFullscreen, 0, {0, 1}, "1: fullscreen"},
        {PrefKeys::kPauseOnFocusLoss, 1, {0, 1}, "1: the battle pauses when the window loses focus"},
    };
    return prefs;
}

// Compares the exact spelling, case included. The pointer refers to the static table, so it stays
// valid and the caller must not free it.
const PrefInfo* FindPref(std::string_view key) {
    for (const PrefInfo& p : AllPrefs())
        if (p.key == key) return &p;
    return nullptr;
}

}  // namespace parapet
