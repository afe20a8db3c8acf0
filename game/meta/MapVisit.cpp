/*
 * Turns a level and the set of built bases into a description of the map, without touching the
 * scene. Levels from 61 on are computed from their digits, and lower ones are looked up in the
 * table of build levels. In both ranges an unbuilt base due at exactly this level takes precedence
 * over progress.
 */
#include "game/meta/MapVisit.h"

#include <array>

namespace parapet {

namespace {
constexpr std::array<int, 10> kEarlyBuildLevels{5, 9, 13, 17, 21, 27, 33, 41, 51, 61};
constexpr std::array<int, 10> kEarlyMarks{4, 4, 4, 4, 4, 6, 6, 8, 10, 10};
constexpr int kTenLevelBrackets = 61;  // from here on every bracket is ten levels long
constexpr int kLastPlayableLevel = 160;

int RewardIconOf(int base) { return base <= 10 ? base - 1 : -1; }
}  // namespace

int BuildLevel(int base) {
    if (base < 1) return 1;
    if (base <= 10) return kEarlyBuildLevels[static_cast<size_t>(base - 1)];
    return 61 + 10 * (base - 10);
}

int BracketMarks(int base) { return base >= 1 && base <= 10 ? kEarlyMarks[static_cast<size_t>(base - 1)] : 10; }

MapVisit PlanVisit(int level, const std::function<bool(int base)>& built) {
    MapVisit v;
    if (level < 5) return v;
    if (level >= kTenLevelBrackets) {
        // Level 75 gives t = 7 and r = 5: base 12, five fills, blink 4. Level 80 keeps t = 7, and
        // its r of 0 counts as the tenth step.
        const int t = (level - 1) / 10;
        const int r = level % 10;
        if (r == 1 && !built(t + 4)) {
            v.kind = MapVisit::Kind::Build;
            v.base = t + 4;
            v.marks = 10;
            v.fills = 9;
            v.rewardIcon = RewardIconOf(v.base);
            return v;
        }
        v.base = t + 5;
        // At level 161 an unbuilt base 20 has already returned above as a build.
        if (level > kLastPlayableLevel) {
            v.kind = MapVisit::Kind::EndCard;
            return v;
        }
        const int c = r == 0 ? 9 : r - 1;
        v.kind = MapVisit::Kind::Progress;
        v.marks = 10;
        v.fills = c + 1;
        v.blink = c;
        v.rewardIcon = RewardIconOf(v.base);
        return v;
    }
    for (int b = 1; b <= 10; ++b)
        if (BuildLevel(b) == level && !built(b)) {
            v.kind = MapVisit::Kind::Build;
            v.base = b;
            v.marks = BracketMarks(b);
            v.fills = v.marks - 1;
            v.rewardIcon = RewardIconOf(b);
            return v;
        }
    // Level 23 stops at base 6 (built at 27); its bracket began at 21, so three of six marks are
    // filled.
    int b = 2;
    while (BuildLevel(b) <= level) ++b;
    const int first = BuildLevel(b - 1);
    v.kind = MapVisit::Kind::Progress;
    v.base = b;
    v.marks = BracketMarks(b);
    v.fills = level - first + 1;
    v.blink = level - first;
    v.rewardIcon = RewardIconOf(b);
    v.firstBracket = b == 2;
    return v;
}

}  // namespace parapet
