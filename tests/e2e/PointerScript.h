#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Scripts of a player with a mouse: presses, drags and releases at screen points, taken through the
// same hit testing as the mouse.
namespace parapet::test {

using nlohmann::json;

// The headless window is 1280x720, the aspect the screens are laid out for (1920x1080 units), so a
// point in layout units is that fraction of the window.
inline constexpr double kUnitsX = 1920.0;
inline constexpr double kUnitsY = 1080.0;
inline constexpr double kWindowX = 1280.0;
inline constexpr double kWindowY = 720.0;

struct Point {
    double x;
    double y;
};

// Centres of the controls, in layout units from the top-left corner.
inline constexpr Point kSoundSwitch{1795, 76};  // top right, beside the coin counter
inline constexpr Point kStatNext{960, 880};     // "NEXT" under the win card
inline constexpr Point kContinue{960, 765};     // "CONTINUE" under the reward progress
inline constexpr Point kClaimBonus{1025, 605};  // "CLAIM BONUS" beside the coin multiplier
inline constexpr Point kRevive{960, 671};       // "REVIVE" in the offer to keep fighting
inline constexpr Point kRetry{960, 985};        // "RETRY" at the bottom of the defeat screen
inline constexpr Point kBattlefield{960, 540};  // the middle of the view: the fire control
// The menu's tabs and the armory's controls at 16:9 (the armory's left column hangs from the
// frame's top-left corner, its right column and action controls from the bottom-right).
inline constexpr Point kArmoryTab{480, 1005};
inline constexpr Point kMapTab{1440, 1005};
inline constexpr Point kBoostersTab{486, 207};
inline constexpr Point kUpgrade{1517, 830};          // "UPGRADE" beside "EQUIP" at the right column's foot
inline constexpr Point kArmoryAction{1620, 830};     // "CLAIM", or the boosters' "GET +2"
constexpr Point GunTileAt(int n) { return {193.0 + 293.0 * (n % 2), 329.0 + 125.0 * (n / 2)}; }
constexpr Point BoosterTileAt(int n) { return {193.0 + 293.0 * (n % 2), 357.0 + 185.0 * (n / 2)}; }
// The power-up panel's tiles (grenade, rocket, drone, special ammo) and their "BUY" controls.
constexpr Point Tile(int i) { return {420.0 + 360.0 * i, 510}; }
constexpr Point Buy(int i) { return {420.0 + 360.0 * i, 732}; }

json At(double t, const char* phase, double x, double y);
/// A press and release on a control.
void Press(std::vector<json>& script, double t, Point p);

/// The pointer held on the battlefield: drags in pixels turn the aim (a tenth of a degree a pixel),
/// rests keep it where it is while the gun fires at what lies under the crosshair.
class Hold {
public:
    Hold(std::vector<json>& script, double t);
    void Rest(double seconds);
    void Drag(double dxPixels, double seconds);
    /// Drags onto an object and keeps the crosshair on it for `seconds`, as a player's hand would
    /// (the game steers the held pointer: {"drag": ..., "seconds": ...}).
    void DragOnto(const std::string& target, double seconds);
    /// Lets go; returns the time of the release.
    double Release();

private:
    std::vector<json>& script_;
    double t_;
    double x_ = 0;
    double y_ = 0;
};

/// Level 1 from the first fire position: the pointer held on the battlefield is dragged onto each of
/// the three soldiers in turn and follows him until he falls. Returns the time of the release.
double WinLevelOne(std::vector<json>& script, double t);

}  // namespace parapet::test
