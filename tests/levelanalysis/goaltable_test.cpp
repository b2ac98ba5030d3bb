// SPDX-License-Identifier: GPL-3.0-or-later
// The tables a simulated player steers by: one key at a time, room for the hand's timing error
// where the level has it, and the drifts ahead.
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
    const LandingMap landings(probe);
    // The open field's top-left corner: the last free place before both walls.
    ASSERT_EQ(landings.at(26, 52), BotlessFlight::Landing::Free);
    ASSERT_EQ(landings.at(25, 52), BotlessFlight::Landing::Contact);
    ASSERT_EQ(landings.at(26, 51), BotlessFlight::Landing::Contact);

    const StateSpace space(1);
    const PushTable pushes(flight, space);
    const GoalTable quick(space, landings, pushes, 1);
    const GoalTable held(space, landings, pushes, 9);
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
        const LandingMap landings(probe);
        const StateSpace space(1);
        const PushTable pushes(flight, space);
        const GoalTable roomy(space, landings, pushes, 9, row.enough);
        const GoalTable cramped(space, landings, pushes, 9, row.tooMuch);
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
        {"faster than the tables, walked", {400, 390, 2, 0}, 29, true}, // x 460
        {"standing still", {400, 390, 0, 0}, 0, false},
    };
    const PlayLevel level(openField(), startingRecord(0), {&profile("oracle")});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.drift);
        const PlayLevel::DriftAhead drift = level.driftAhead(row.from);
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
        std::vector<std::pair<int32_t, int32_t>> ladder; // margin, slack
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
        for (const PlayLevel::Kind &kind : PlayLevel::ladder(profile(row.name)))
            got.emplace_back(kind.margin, kind.slack);
        EXPECT_EQ(got, row.ladder);
    }
}

} // namespace
} // namespace talvo::levels
