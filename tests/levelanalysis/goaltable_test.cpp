// SPDX-License-Identifier: GPL-3.0-or-later
// The tables a simulated player steers by: one key at a time, room for the hand's timing error
// where the level has it, and the drifts ahead; their packed limits: a hand whose hold or timing
// error would not fit a table's runs is refused by name, and the longest hold that fits still
// finds routes of several pushes.
#include "levelanalysis/goaltable.h"
#include "levelanalysis/preparedlevel.h"
#include "model/levelparams.h"
#include "playerflights.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using namespace test;

// One hand presses one key at a time and holds each push a while: heading into a corner a few
// pixels off, no such hand can stop in time, though a hand quick enough, or one with more room,
// can.
TEST(Playtest, GoalTableAsksOneKeyAtATime)
{
    const TileMap map = openField();
    const BotlessFlight flight(map, 0, kSupplyGradeStart);
    BotlessFlight probe = flight;
    const TickEndMap tickEnds(probe);
    // The open field's top-left corner: the last free place before both walls.
    ASSERT_EQ(tickEnds.at(26, 52), BotlessFlight::TickEnd::Free);
    ASSERT_EQ(tickEnds.at(25, 52), BotlessFlight::TickEnd::Contact);
    ASSERT_EQ(tickEnds.at(26, 51), BotlessFlight::TickEnd::Contact);

    const StateSpace space(1);
    const PushTable pushes(flight, space);
    const GoalTable quick(space, tickEnds, pushes, 1);
    const GoalTable held(space, tickEnds, pushes, 9);
    const RouteStep cornered{29, 55, -1, -1}; // four ticks from both walls at once
    const RouteStep roomy{46, 72, -1, -1};    // twenty
    EXPECT_NE(quick.at(cornered), GoalTable::kUnreachable);
    EXPECT_EQ(held.at(cornered), GoalTable::kUnreachable);
    EXPECT_NE(held.at(roomy), GoalTable::kUnreachable);
    // Stopping dead in one push, for either hand.
    EXPECT_NE(held.at({29, 55, -1, 0}), GoalTable::kUnreachable);
    // The plan asks the same of its own push.
    EXPECT_NE(held.plan(roomy, 100, 9).key, -1);
    EXPECT_EQ(held.plan(cornered, 100, 9).cost, GoalTable::kUnreachable);
    EXPECT_NE(quick.plan(cornered, 100, 1).cost, GoalTable::kUnreachable);
}

// Two rooms joined only where two tiles meet at a corner, the other two of that square blocked:
// a slanted door. With a full obstacle beside the corner only the one diagonal line through the
// corner gets through, so a press that may land a tick early or late finds no way. With a
// quarter tile there (code 4, its open corner towards the door) six diagonal lines get through,
// and the vessel can stop in that corner and drop, but nowhere on more than the nine pixels of
// the corner's lowest row (x 286 to 294): room for a tick either side, not for five.
TEST(Playtest, GoalTableLeavesRoomForTheTimingErrorOnlyWhereTheDoorHasIt)
{
    struct Row
    {
        const char *door;
        uint8_t corner;  // the tile beside the corner the vessel passes
        int32_t enough;  // ticks early or late the door leaves room for
        int32_t tooMuch; // and ticks it does not
    };
    const Row rows[] = {{"quarter tile", 4, 1, 5}, {"pinhole", 8, 0, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.door);
        const TileMap map = FixtureMap()
                                .open(1, 1, 10, 8)
                                .open(11, 10, 21, 17)
                                .set(11, 9, kTileFloor)
                                .set(11, 8, row.corner)
                                .startPad(3, 3)
                                .goalPad(19, 15);
        const BotlessFlight flight(map, 0, kSupplyGradeStart);
        BotlessFlight probe = flight;
        const TickEndMap tickEnds(probe);
        const StateSpace space(1);
        const PushTable pushes(flight, space);
        const GoalTable roomy(space, tickEnds, pushes, 9, row.enough);
        const GoalTable cramped(space, tickEnds, pushes, 9, row.tooMuch);
        EXPECT_NE(roomy.at(flight.start()), GoalTable::kUnreachable);
        EXPECT_EQ(cramped.at(flight.start()), GoalTable::kUnreachable);
    }
}

// A drift's free run and what ends it, on the open field: its goal pad's corner is (468, 390),
// reached within 9 pixels, and its walls start at x 25 and y 51.
TEST(Playtest, ADriftAheadEndsAtTheGoalOrAWall)
{
    struct Row
    {
        const char *drift;
        RouteStep from;
        int32_t free;
        bool toGoal;
    };
    const Row rows[] = {
        {"right to the goal", {400, 390, 1, 0}, 58, true}, // x 459 is 9 from it
        {"left to the wall", {100, 390, -1, 0}, 74, false},
        {"down and right to the goal", {400, 322, 1, 1}, 61, true}, // 6 both ways
        {"a run longer than a byte keeps", {400, 390, -1, 0}, 127, false},
        // A byte keeps 127: a run of 127 still says the goal ends it, one of 128 does not.
        {"the longest run kept, to the goal", {331, 390, 1, 0}, 127, true}, // x 459 is 128 on
        {"one longer, to the goal", {330, 390, 1, 0}, 127, false},
        {"faster than the tables, walked", {400, 390, 2, 0}, 29, true},       // x 460
        {"the longest run walked, to the goal", {204, 390, 2, 0}, 127, true}, // 460 is 128 on
        {"one longer, walked", {202, 390, 2, 0}, 127, false},
        {"standing still", {400, 390, 0, 0}, 0, false},
    };
    const PreparedLevel level(openField(), startingRecord(0), {&profile("oracle")});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.drift);
        const PreparedLevel::DriftAhead drift = level.driftAhead(row.from);
        EXPECT_EQ(drift.free, row.free);
        EXPECT_EQ(drift.toGoal, row.toGoal);
        EXPECT_EQ(level.freeAhead(row.from), row.free);
    }
}

TEST(Playtest, EachHandTriesTablesWithRoomForItsErrorFirst)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<int32_t, int32_t>> ladder; // wall margin, timing margin
    };
    const Row rows[] = {
        {"novice", {{7, 6}, {3, 6}, {0, 6}, {0, 3}, {0, 0}}},
        {"casual", {{7, 4}, {3, 4}, {0, 4}, {0, 2}, {0, 0}}},
        {"expert", {{7, 2}, {3, 2}, {0, 2}, {0, 1}, {0, 0}}},
        {"oracle", {{7, 0}, {3, 0}, {0, 0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const PreparedLevel::Room &room : PreparedLevel::ladder(profile(row.name)))
            got.emplace_back(room.margin, room.timingMargin);
        EXPECT_EQ(got, row.ladder);
    }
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
    const GoalTable table(space, TickEndMap(probe), PushTable(flight, space),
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
        int32_t timingMargin;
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
    const TickEndMap tickEnds(probe);
    const PushTable pushes(flight, space);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(GoalTable::unfitHand(row.hold, row.timingMargin), row.why);
        if (*row.why == '\0')
            continue;
        try {
            GoalTable(space, tickEnds, pushes, row.hold, row.timingMargin);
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
    const PreparedLevel one(openField(), startingRecord(0), {&oracle}, nullptr, 1);
    const PreparedLevel two(openField(), startingRecord(0), {&oracle}, nullptr, 2);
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
    ASSERT_EQ(slow.holdTicks(), 256); // one tick, a timing margin of 253 and two to spare
    try {
        const PreparedLevel level(openField(), startingRecord(0), {&slow});
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()), "slow hand: a push held 256 ticks is longer than a goal "
                                         "table's runs keep (at most 255)");
    }
}

} // namespace
} // namespace talvo::levels
