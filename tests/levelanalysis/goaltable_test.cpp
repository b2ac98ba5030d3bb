// SPDX-License-Identifier: GPL-3.0-or-later
// The goal tables' packed limits: a hand whose hold or timing error would not fit a table's
// runs is refused by name, and the longest hold that fits still finds routes of several pushes.
#include "levelanalysis/goaltable.h"
#include "support/fixturemap.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using test::FixtureMap;

// An open field with the pads far apart: start centre (104, 130), goal corner (468, 390).
TileMap openField()
{
    return FixtureMap().open(1, 2, 21, 17).startPad(4, 5).goalPad(18, 15);
}

// Speeds are numbered dx first, the state space's states position first: both ways agree.
TEST(GoalTable, SpeedsAndStatesAreNumberedOneWayAndReadBackTheOther)
{
    struct Row
    {
        int32_t limit;
        int32_t dx;
        int32_t dy;
        int32_t index;
    };
    for (const Row &row : {Row{1, -1, -1, 0}, Row{1, 1, 0, 5}, Row{1, 0, 1, 7}, Row{2, -2, 1, 15},
                           Row{2, 2, 2, 24}}) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(speedIndex(row.dx, row.dy, row.limit), row.index);
        const Speed speed = speedAt(row.index, row.limit);
        EXPECT_EQ(speed.dx, row.dx);
        EXPECT_EQ(speed.dy, row.dy);
    }
    // The playfield's last position, (597, 493), is position 493 * 598 + 597 = 295 411: its nine
    // speeds are the states from 9 * 295 411 = 2 658 699 on.
    const StateSpace space(1);
    const RouteStep corner{597, 493, -1, 1};
    EXPECT_EQ(space.index(corner), 2658705u);
    const RouteStep back = space.decode(2658705u);
    EXPECT_EQ(back.x, corner.x);
    EXPECT_EQ(back.y, corner.y);
    EXPECT_EQ(back.dx, corner.dx);
    EXPECT_EQ(back.dy, corner.dy);
}

// The runs of free landings count up to 255 in a byte: a push held 255 ticks still has one
// long enough, so the start, still, is reached, and only with more than one push (no single
// push heads straight from the start pad into the goal).
TEST(GoalTable, TheLongestHoldThatFitsStillFindsRoutesOfSeveralPushes)
{
    const TileMap map = openField();
    const BotlessFlight flight(map, 0, kSupplyGradeStart);
    BotlessFlight probe = flight;
    const StateSpace space(GoalTable::kSpeedLimit);
    const GoalTable table(space, LandingMap(probe), PushTable(flight, space),
                          GoalTable::kLongestHold);
    const uint32_t cost = table.at(flight.start());
    ASSERT_NE(cost, GoalTable::kUnreachable);
    EXPECT_EQ(cost / GoalTable::kPush, 3u);
}

TEST(GoalTable, AHandTooSlowForTheRunsIsRefused)
{
    struct Row
    {
        int32_t hold;
        int32_t slack;
        const char *why; // empty: the hand has a table
    };
    const Row rows[] = {
        {255, 255, ""},
        {256, 0, "a push held 256 ticks is longer than a goal table's runs keep (at most 255)"},
        {1, 256,
         "a press that lands 256 ticks early or late is further than a goal table's runs keep "
         "(at most 255)"},
    };
    const TileMap map = openField();
    const BotlessFlight flight(map, 0, kSupplyGradeStart);
    BotlessFlight probe = flight;
    const StateSpace space(GoalTable::kSpeedLimit);
    const LandingMap landings(probe);
    const PushTable pushes(flight, space);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(GoalTable::unfitHand(row.hold, row.slack), row.why);
        if (*row.why == '\0')
            continue;
        try {
            GoalTable(space, landings, pushes, row.hold, row.slack);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(std::string(e.what()), row.why);
        }
    }
}

// The searches are shared out over the threads asked for; each table is the same on one as on
// two.
TEST(GoalTable, ALevelsTablesDoNotDependOnTheNumberOfThreads)
{
    const Profile &oracle = profile("oracle");
    const PlayLevel one(openField(), startingRecord(0), {&oracle}, nullptr, 1);
    const PlayLevel two(openField(), startingRecord(0), {&oracle}, nullptr, 2);
    ASSERT_EQ(one.tables(oracle).size(), 3u);
    ASSERT_EQ(two.tables(oracle).size(), 3u);
    size_t reachable = 0;
    for (size_t t = 0; t < 3; ++t) {
        const GoalTable &a = *one.tables(oracle)[t];
        const GoalTable &b = *two.tables(oracle)[t];
        for (uint32_t i = 0; i < one.space().size(); ++i) {
            const RouteStep s = one.space().decode(i);
            ASSERT_EQ(a.at(s), b.at(s)) << "table " << t << " at " << s.x << ", " << s.y;
            reachable += a.at(s) != GoalTable::kUnreachable;
        }
    }
    EXPECT_GT(reachable, 0u);
}

// A hand whose key rate and timing error add up to a hold of 256 ticks: the level refuses it
// by its name before it searches anything.
TEST(GoalTable, ALevelRefusesAHandWithNoTableByName)
{
    const Profile slow{"slow hand", 8, 126.5, 0.0, false};
    ASSERT_EQ(slow.holdTicks(), 256); // one tick, a lead of 253 and two to spare
    try {
        const PlayLevel level(openField(), startingRecord(0), {&slow});
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()), "slow hand: a push held 256 ticks is longer than a goal "
                                         "table's runs keep (at most 255)");
    }
}

} // namespace
} // namespace talvo::levels
