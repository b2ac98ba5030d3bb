// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelanalysis/levelcheck.h"
#include "support/fixturemap.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using test::FixtureMap;

// A corridor two rows high, columns 1 to 21. Each pad is two tiles by two and is placed by its
// lower right tile, so the start covers columns 2 and 3 and the goal columns 17 and 18, both in
// rows 8 and 9. Each call builds a fresh map, so a case can spoil its own without touching the
// others.
FixtureMap goodLevel()
{
    return FixtureMap().open(1, 8, 21, 9).startPad(3, 9).goalPad(18, 9);
}

// Each failure ends in a newline, the last one too, so a test can search for a message plus
// newline and know that the line stops there.
std::string allFailures(const LevelReport &report)
{
    std::string text;
    for (const std::string &failure : report.failures)
        text += failure + "\n";
    return text;
}

TEST(CheckLevel, AGoodLevelPassesWithItsFigures)
{
    const LevelReport report = checkLevel(goodLevel(), 2);
    EXPECT_TRUE(report.failures.empty()) << allFailures(report);
    EXPECT_EQ(report.level, 2);
    EXPECT_EQ(report.bots, 24);
    ASSERT_TRUE(report.route);
    EXPECT_EQ(report.route->pushes, 1);
    EXPECT_EQ(report.route->ticks, 383);
    // Two open rows of 26 pixels each give 52.
    EXPECT_EQ(report.narrowest, 52); // rows 8 and 9
}

TEST(CheckLevel, LiveBotsFollowTheLevel)
{
    // Up to level 6 these figures fit four more bots a level: 16 at level 0, 24 at level 2 above,
    // 16 + 6 * 4 = 40 at level 6. Levels 7 and 9 break that line with 31 each, so both sides of
    // the change are held.
    for (const auto &[level, bots] : {std::pair{0, 16}, {6, 40}, {7, 31}, {9, 31}})
        EXPECT_EQ(checkLevel(goodLevel(), level).bots, bots) << level;
}

TEST(CheckLevel, PadFaultsNameTheirTile)
{
    // The failure is the whole line as the report words it, with level and place in front, but
    // without the newline.
    struct Case
    {
        const char *name;
        FixtureMap map;
        const char *failure;
    };
    // Most cases spoil one thing in the good level. Taking away the goal's lower right tile leaves
    // three pieces with no pad to belong to, and the one expected in the message is the upper
    // left, at column 17, row 8. A start tile in column 0 has no column to its left, so its pad
    // cannot be complete.
    const Case cases[] = {
        {"no start pad", FixtureMap().open(1, 8, 21, 9).goalPad(18, 9), "level 4: no start pad"},
        {"no goal tile", goodLevel().set(18, 9, kTileFloor),
         "level 4, column 17, row 8: a piece of a goal pad without its tile G/ (goal pad, lower "
         "right)"},
        {"piece missing", goodLevel().set(2, 9, kTileFloor),
         "level 4, column 2, row 9: the start pad needs \\S (start pad, lower left) here, found .. "
         "(open floor)"},
        {"piece swapped", goodLevel().set(17, 8, 19).set(18, 8, 18),
         "level 4, column 17, row 8: the goal pad needs /G (goal pad, upper left) here, found G\\ "
         "(goal pad, upper right)"},
        {"second start tile", goodLevel().set(12, 9, kTileStart),
         "level 4, column 12, row 9: a second start pad tile S/ (the first is at column 3, row 9)"},
        {"stray piece", goodLevel().set(10, 9, 19),
         "level 4, column 10, row 9: a stray piece G\\ (goal pad, upper right) of a goal pad"},
        {"start tile on the edge", goodLevel().set(3, 9, kTileFloor).set(0, 9, kTileStart),
         "level 4, column 0, row 9: the start pad needs the tiles above and to the left of S/ "
         "(start pad, lower right)"},
        {"pad in row 0", FixtureMap().open(1, 0, 21, 9).startPad(3, 1).goalPad(18, 9),
         "level 4, column 2, row 0: the start pad reaches into row 0, which is never shown"},
    };
    for (const Case &c : cases) {
        const LevelReport report = checkLevel(c.map, 4);
        const std::string failures = allFailures(report);
        // The message is searched for among all the failures, since one fault can bring several:
        // with two goal pieces swapped, both places hold the wrong tile.
        EXPECT_NE(failures.find(std::string(c.failure) + "\n"), std::string::npos)
            << c.name << ":\n"
            << failures;
        EXPECT_FALSE(report.route) << c.name; // no search without both pads
    }
}

// The editor marks each problem on its tile: the place comes apart from the words, in the order
// of the text lines, and a problem of the whole level has none.
TEST(CheckLevel, ProblemsKeepTheirPlaceApartFromTheWords)
{
    struct Case
    {
        const char *name;
        FixtureMap map;
        // Column and row are both -1 for a problem that belongs to the level as a whole.
        int32_t column;
        int32_t row;
        const char *message;
    };
    const Case cases[] = {
        {"no start pad", FixtureMap().open(1, 8, 21, 9).goalPad(18, 9), -1, -1, "no start pad"},
        {"piece missing", goodLevel().set(2, 9, kTileFloor), 2, 9,
         "the start pad needs \\S (start pad, lower left) here, found .. (open floor)"},
        {"open frame", goodLevel().open(21, 8, 22, 8), 22, 8,
         "the vessel can leave the playfield from here"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LevelReport report = checkLevel(c.map, 6);
        // Problems and failures tell of the same faults in two forms, so their counts must agree.
        // The asserts stop the test before an empty list is indexed below.
        ASSERT_EQ(report.problems.size(), report.failures.size());
        ASSERT_EQ(report.problems.size(), 1u) << allFailures(report);
        EXPECT_EQ(report.problems[0].column, c.column);
        EXPECT_EQ(report.problems[0].row, c.row);
        // The message is the bare wording: the level, column and row that open a failure line are
        // not part of it.
        EXPECT_EQ(report.problems[0].message, c.message);
    }
    EXPECT_TRUE(checkLevel(goodLevel(), 6).problems.empty());
}

// The pad rules alone, for a playtest that must not fly a level without a start or a goal.
TEST(CheckLevel, StructureIsThePadRulesAlone)
{
    // The map has a start pad but no goal pad, so exactly one failure is due.
    const LevelReport broken = checkStructure(FixtureMap().open(1, 8, 21, 9).startPad(3, 9), 2);
    ASSERT_EQ(broken.failures.size(), 1u) << allFailures(broken);
    EXPECT_EQ(broken.failures[0], "level 2: no goal pad");
    // A level that leaks out of the playfield has sound pads: that is for check, not here.
    const LevelReport leaky = checkStructure(goodLevel().open(21, 8, 22, 8), 2);
    EXPECT_TRUE(leaky.failures.empty()) << allFailures(leaky);
    // No route here does not mean that the goal is out of reach: the structure check leaves it
    // empty even when it finds no failure.
    EXPECT_FALSE(leaky.route);
}

TEST(CheckLevel, AGoalShutAwayComesWithTheTilesTheVesselCanReach)
{
    // The corridor of rows 8 and 9 walled at column 12: the start's side is columns 1 to 11.
    const LevelReport report = checkLevel(goodLevel().set(12, 8, 8).set(12, 9, 8), 1);
    // The comparison is exact, order included: row by row from the top, left to right within a
    // row, 2 * 11 = 22 cells in all.
    std::vector<Cell> expected;
    for (int32_t row = 8; row <= 9; ++row) {
        for (int32_t column = 1; column <= 11; ++column)
            expected.push_back({column, row});
    }
    EXPECT_EQ(report.reachable, expected);
    // A goal that can be reached needs no such picture.
    EXPECT_TRUE(checkLevel(goodLevel(), 1).reachable.empty());
}

TEST(CheckLevel, FlightFaultsNameTheirTile)
{
    struct Case
    {
        const char *name;
        FixtureMap map;
        const char *failure;
    };
    // Column 22 is the last of the playfield, so opening it at row 8 breaks the right wall. The
    // shaft joins the corridor's row 8 to row 0 through column 10. The sealed goal needs both rows
    // walled, and its failure is placed on the goal's lower right tile.
    const Case cases[] = {
        {"open frame", goodLevel().open(21, 8, 22, 8),
         "level 1, column 22, row 8: the vessel can leave the playfield from here"},
        {"shaft to row 0", goodLevel().open(10, 0, 10, 7),
         "level 1, column 10, row 0: the vessel can reach row 0, which is never shown"},
        {"sealed goal", goodLevel().set(12, 8, 8).set(12, 9, 8),
         "level 1, column 18, row 9: the goal cannot be reached at all"},
    };
    for (const Case &c : cases) {
        const LevelReport report = checkLevel(c.map, 1);
        const std::string failures = allFailures(report);
        EXPECT_NE(failures.find(std::string(c.failure) + "\n"), std::string::npos)
            << c.name << ":\n"
            << failures;
    }
}

TEST(CheckLevel, ASolidLookingTileIsOpenToTheVessel)
{
    // Code 14 is drawn grey but stops nothing, so it cannot close the frame.
    const LevelReport report = checkLevel(goodLevel().set(22, 8, kTileGreyFloor), 0);
    // Exactly one failure is allowed: the pads and the way between them are untouched, so the gap
    // in the frame must be the sole complaint.
    ASSERT_EQ(report.failures.size(), 1u) << allFailures(report);
    EXPECT_EQ(report.failures[0],
              "level 0, column 22, row 8: the vessel can leave the playfield from here");
}

} // namespace
} // namespace talvo::levels
