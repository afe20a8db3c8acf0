/*
 * Tests how a map visit is planned from a level and a callback that says which bases are built. A
 * table pairs levels and built sets with whole expected visits, a second test answers that nothing
 * is built, and a third checks the build levels and the mark counts. The plan is a plain value, so
 * the tests need no scene and no store.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/meta/MapVisit.h"

namespace parapet::test {
namespace {

using Kind = MapVisit::Kind;

struct VisitCase {
    int level;
    std::set<int> built;
    // In a progress row fills counts the level's place in the bracket from one and blink counts it
    // from zero. Base 5 is built at level 21, so level 26 gives 26 - 21 + 1 = 6 fills and blink 5.
    // A build row has one fill less than its marks and blink -1.
    MapVisit expected;
};

std::string Describe(const MapVisit& v) {
    // Indexed by the numeric value of kind, so the order has to follow the enum, and a new kind
    // needs its text here.
    const char* kinds[] = {"none", "progress", "build", "end card"};
    return std::string(kinds[static_cast<int>(v.kind)]) + " base " + std::to_string(v.base) + " marks " +
           std::to_string(v.marks) + " fills " + std::to_string(v.fills) + " blink " + std::to_string(v.blink) +
           " icon " + std::to_string(v.rewardIcon) + (v.firstBracket ? " first bracket" : "");
}

std::set<int> BasesUpTo(int last) {
    std::set<int> s;
    for (int b = 1; b <= last; ++b) s.insert(b);
    return s;
}

// The bracket levels of the map: the first visit, the four-level brackets, the longer ones, the
// ten-level brackets from level 61 on, and the end.
const VisitCase kCases[] = {
    {4, {}, {Kind::None, 0, 0, 0, -1, -1, false}},
    {5, {}, {Kind::Build, 1, 4, 3, -1, 0, false}},
    {5, BasesUpTo(1), {Kind::Progress, 2, 4, 1, 0, 1, true}},
    {8, BasesUpTo(1), {Kind::Progress, 2, 4, 4, 3, 1, true}},
    {9, BasesUpTo(1), {Kind::Build, 2, 4, 3, -1, 1, false}},
    {9, BasesUpTo(2), {Kind::Progress, 3, 4, 1, 0, 2, false}},
    {12, BasesUpTo(2), {Kind::Progress, 3, 4, 4, 3, 2, false}},
    {21, BasesUpTo(4), {Kind::Build, 5, 4, 3, -1, 4, false}},
    {26, BasesUpTo(5), {Kind::Progress, 6, 6, 6, 5, 5, false}},
    {27, BasesUpTo(5), {Kind::Build, 6, 6, 5, -1, 5, false}},
    {33, BasesUpTo(7), {Kind::Progress, 8, 8, 1, 0, 7, false}},
    {40, BasesUpTo(7), {Kind::Progress, 8, 8, 8, 7, 7, false}},
    {41, BasesUpTo(8), {Kind::Progress, 9, 10, 1, 0, 8, false}},
    {50, BasesUpTo(8), {Kind::Progress, 9, 10, 10, 9, 8, false}},
    {51, BasesUpTo(8), {Kind::Build, 9, 10, 9, -1, 8, false}},
    {60, BasesUpTo(9), {Kind::Progress, 10, 10, 10, 9, 9, false}},
    {61, BasesUpTo(9), {Kind::Build, 10, 10, 9, -1, 9, false}},
    {61, BasesUpTo(10), {Kind::Progress, 11, 10, 1, 0, -1, false}},
    {62, BasesUpTo(10), {Kind::Progress, 11, 10, 2, 1, -1, false}},
    {70, BasesUpTo(10), {Kind::Progress, 11, 10, 10, 9, -1, false}},
    {71, BasesUpTo(10), {Kind::Build, 11, 10, 9, -1, -1, false}},
    {71, BasesUpTo(11), {Kind::Progress, 12, 10, 1, 0, -1, false}},
    {160, BasesUpTo(19), {Kind::Progress, 20, 10, 10, 9, -1, false}},
    {161, BasesUpTo(19), {Kind::Build, 20, 10, 9, -1, -1, false}},
    {161, BasesUpTo(20), {Kind::EndCard, 21, 0, 0, -1, -1, false}},
    {162, BasesUpTo(20), {Kind::EndCard, 21, 0, 0, -1, -1, false}},
};

TEST(MapVisit, EachBracketLevelGetsItsVisit) {
    for (const VisitCase& c : kCases) {
        MapVisit v = PlanVisit(c.level, [&](int base) { return c.built.count(base) > 0; });
        EXPECT_EQ(v, c.expected) << "level " << c.level << " with " << c.built.size() << " bases built: got "
                                 << Describe(v) << ", expected " << Describe(c.expected);
    }
}

// A base is built only at exactly its level: a player who skipped a build (a killed process
// before the base was stored) meets it again at that level only, and later levels go on with the
// bracket they are in.
TEST(MapVisit, AnUnbuiltBaseIsBuiltOnlyAtItsOwnLevel) {
    // The base follows from the level and not from the first unbuilt one: level 10 lies between
    // the build levels 9 and 13, so it is in base 3's bracket although bases 1 and 2 are missing
    // too.
    auto none = [](int) { return false; };
    EXPECT_EQ(PlanVisit(10, none).kind, Kind::Progress);
    EXPECT_EQ(PlanVisit(10, none).base, 3);
    EXPECT_EQ(PlanVisit(13, none).kind, Kind::Build);
    EXPECT_EQ(PlanVisit(13, none).base, 3);
    EXPECT_EQ(PlanVisit(72, none).kind, Kind::Progress);
    EXPECT_EQ(PlanVisit(72, none).base, 12);
}

TEST(MapVisit, BuildLevelsAndBracketMarks) {
    // Base 1 is at index 0. The loop below reads kBaseCount entries, so the list has to grow with
    // that constant.
    const int levels[] = {5, 9, 13, 17, 21, 27, 33, 41, 51, 61, 71, 81, 91, 101, 111, 121, 131, 141, 151, 161};
    for (int b = 1; b <= kBaseCount; ++b) EXPECT_EQ(BuildLevel(b), levels[b - 1]) << "base " << b;
    for (int b = 2; b <= kBaseCount; ++b)
        EXPECT_EQ(BracketMarks(b), BuildLevel(b) - BuildLevel(b - 1)) << "a mark per level of base " << b << "'s bracket";
    // Base 1 has no earlier build level to subtract, so its count is checked alone.
    EXPECT_EQ(BracketMarks(1), 4);
}

}  // namespace
}  // namespace parapet::test
