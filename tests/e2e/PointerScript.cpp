/*
 * Turns a player's mouse gestures into timed JSON records for the game's script. Hold keeps a
 * running clock and pointer position: each gesture appends its records from that clock and moves
 * it on, so calls made in order give one continuous hold. Positions are fractions of the window,
 * converted from layout units or pixels.
 */
#include "e2e/PointerScript.h"

namespace parapet::test {

json At(double t, const char* phase, double x, double y) {
    return {{"at", t}, {"pointer", phase}, {"x", x}, {"y", y}};
}

void Press(std::vector<json>& script, double t, Point p) {
    script.push_back(At(t, "down", p.x / kUnitsX, p.y / kUnitsY));
    script.push_back(At(t + 0.1, "up", p.x / kUnitsX, p.y / kUnitsY));
}

Hold::Hold(std::vector<json>& script, double t) : script_(script), t_(t) {
    x_ = kBattlefield.x / kUnitsX;
    y_ = kBattlefield.y / kUnitsY;
    script_.push_back(At(t_, "down", x_, y_));
}

void Hold::Rest(double seconds) {
    const double end = t_ + seconds;
    for (t_ += 0.1; t_ < end; t_ += 0.1) script_.push_back(At(t_, "move", x_, y_));
    t_ = end;
}

void Hold::Drag(double dxPixels, double seconds) {
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i)
        script_.push_back(At(t_ + seconds * i / kSteps, "move", x_ + dxPixels / kWindowX * i / kSteps, y_));
    // Moved only after the loop, because each step above is measured from the drag's start. A drag
    // of 128 pixels ends 0.1 further.
    x_ += dxPixels / kWindowX;
    t_ += seconds;
}

double Hold::Release() {
    script_.push_back(At(t_, "up", x_, y_));
    return t_;
}

void Hold::DragOnto(const std::string& target, double seconds) {
    script_.push_back({{"at", t_}, {"drag", target}, {"seconds", seconds}});
    t_ += seconds;
}

double WinLevelOne(std::vector<json>& script, double t) {
    Hold hold(script, t);
    hold.Rest(0.5);  // the step out into the fire view
    for (const char* soldier : {"Soldier_1/Head", "Soldier_0/Head", "Soldier_2/Head"}) hold.DragOnto(soldier, 4.0);
    return hold.Release();
}

}  // namespace parapet::test
