#pragma once
#include <functional>

namespace parapet {

/// What the territory map shows when it opens at a level: nothing (below level 5), progress
/// toward a base, the build of a base, or the end card after the last base.
struct MapVisit {
    enum class Kind { None, Progress, Build, EndCard };
    Kind kind = Kind::None;
    int base = 0;        ///< the target base, 1 to 20 (21 past the last base)
    int marks = 0;       ///< progress marks shown, from 0
    int fills = 0;       ///< fills shown, from 0 (a build visit adds the last one in coin mode)
    int blink = -1;      ///< the fill of the current level on a progress visit, else -1
    int rewardIcon = -1; ///< the reward icon shown (bases 1 to 10), else -1
    bool firstBracket = false;  ///< the bracket of base 2, whose visit runs the star step first

    bool operator==(const MapVisit&) const = default;
};

inline constexpr int kBaseCount = 20;
/// The last level with its own map data; the bars and star tables run to this index.
inline constexpr int kLastMapLevel = 162;

/// The level at which base `base` (1 to 20) is built: 5, 9, 13, 17, 21, 27, 33, 41, 51, 61, 71 ... 161.
int BuildLevel(int base);
/// The progress marks of the bracket before base `base`: 4, 6, 8 or 10.
int BracketMarks(int base);
/// The visit at `level`, given which bases are built.
MapVisit PlanVisit(int level, const std::function<bool(int base)>& built);

}  // namespace parapet
