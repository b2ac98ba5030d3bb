// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelanalysis/search.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "model/thrust.h"
#include "support/fixturemap.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using test::FixtureMap;

// A corridor two tiles high along rows 8 and 9: start centre (77, 233), goal centre (468, 234).
FixtureMap straightCorridor()
{
    return FixtureMap().open(1, 8, 21, 9).startPad(3, 9).goalPad(18, 9);
}

// The same corridor turning down at its east end into columns 18 and 19; goal centre (494, 416).
FixtureMap oneTurn()
{
    return FixtureMap().open(1, 8, 19, 9).open(18, 8, 19, 17).startPad(3, 9).goalPad(19, 16);
}

// A top corridor, a corridor down its east end and one back west along the bottom to the goal.
// West of the start the top corridor leads nowhere, though the goal lies that way.
FixtureMap deadEndWest(bool openWestEnd)
{
    FixtureMap map;
    map.open(1, 8, 21, 9).open(20, 8, 21, 17).open(1, 16, 21, 17).startPad(11, 9).goalPad(3, 17);
    if (openWestEnd)
        map.open(1, 8, 2, 17);
    return map;
}

// Flies a route through the model with no bots, the way the game would.
FlightRun fly(const TileMap &map, const Route &route, Game &game)
{
    game.startLevelOnMap(map, 7, Game::Bots::None);
    return flyFlight(game, route.presses, route.ticks + 100);
}

TEST(Solver, StraightCorridorTakesOnePushAndTheStraightLine)
{
    const auto route = solveLevel(straightCorridor(), 0, kSupplyGradeStart);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->pushes, 1);
    // Within 9 pixels of (468, 234) from y = 233 first at x = 460: 460 - 77 ticks.
    EXPECT_EQ(route->ticks, 383);
    EXPECT_EQ(route->presses, (std::vector<KeyPress>{{0, kRecordedRight}}));
}

TEST(Solver, OneTurnCutsTheCornerAsLateAsTheWallsAllow)
{
    const auto route = solveLevel(oneTurn(), 0, kSupplyGradeStart);
    ASSERT_TRUE(route);
    // Right, then Down for a diagonal that may start no further west than x = 441 (27 ticks
    // later it is at x 468, the first column of the way down), then Left at x = 494 to drop
    // straight onto the goal, reached at y = 407.
    EXPECT_EQ(route->pushes, 3);
    EXPECT_EQ(route->ticks, (441 - 77) + 53 + (407 - 286));
    EXPECT_EQ(
        route->presses,
        (std::vector<KeyPress>{{0, kRecordedRight}, {364, kRecordedDown}, {417, kRecordedLeft}}));
}

TEST(Solver, DeadEndIsPassedByAndTakenWhenItOpens)
{
    const auto closed = solveLevel(deadEndWest(false), 0, kSupplyGradeStart);
    ASSERT_TRUE(closed);
    // East, down, west: a push to start, two at each bend (diagonals cut the corners).
    EXPECT_EQ(closed->pushes, 5);
    for (const RouteStep &step : closed->steps) {
        if (step.y < 26 * 10) {
            EXPECT_GE(step.x, 285) << "went into the dead end at " << step.x << "," << step.y;
        }
    }

    const auto open = solveLevel(deadEndWest(true), 0, kSupplyGradeStart);
    ASSERT_TRUE(open);
    EXPECT_LT(open->ticks, closed->ticks);
    EXPECT_LT(open->steps[10].x, 285); // now it heads west at once
}

TEST(Solver, UnreachableGoalHasNoRoute)
{
    // The goal's room is sealed off from the start's.
    const FixtureMap sealed =
        FixtureMap().open(1, 2, 10, 17).open(12, 2, 21, 17).startPad(4, 5).goalPad(17, 14);
    EXPECT_FALSE(solveLevel(sealed, 0, kSupplyGradeStart));
    const Reach reach = exploreLevel(sealed, 0);
    EXPECT_FALSE(reach.goalReachable);
    EXPECT_EQ(reach.positions, (10 * 26) * (16 * 26)); // all of the start's room, no more
}

TEST(Solver, RoutesWinWhenFlownThroughTheModel)
{
    for (const FixtureMap &map : {straightCorridor(), oneTurn(), deadEndWest(false)}) {
        for (int32_t grade : {kSupplyGradeStart, kSupplyGradeLimit}) {
            const auto route = solveLevel(map, 0, grade);
            ASSERT_TRUE(route);
            Game game(CampaignRecord{0, kSensorGradeStart, grade, kSupplyGradeStart, true});
            const FlightRun run = fly(map, *route, game);
            const Flight &flight = game.flight();
            const int32_t fuel = grade == kSupplyGradeStart ? 150 : 600;
            EXPECT_EQ(run.outcome, Outcome::Won) << "grade " << grade;
            EXPECT_EQ(run.ticks, route->ticks);
            EXPECT_EQ(flight.fuel, fuel - route->pushes);
            ASSERT_EQ(route->steps.size(), size_t(route->ticks));
            EXPECT_EQ(route->steps.back().x, flight.vessel.x);
            EXPECT_EQ(route->steps.back().y, flight.vessel.y);
        }
    }
}

TEST(Solver, PushesComeBeforeTicksEvenWithTheTurbo)
{
    // Two pushes to 2 pixels a tick would halve the time; one push still wins.
    const auto fast = solveLevel(straightCorridor(), 0, 4);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->pushes, 1);
    EXPECT_EQ(fast->ticks, 383);

    const auto turn = solveLevel(oneTurn(), 0, 3);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->pushes, 3);
    EXPECT_LE(turn->ticks, 538);
}

TEST(Explorer, FindsWhereTheVesselLeavesThePlayfield)
{
    // The start's corridor runs out through the frame on the east: column 22 is open.
    const FixtureMap leaky = straightCorridor().open(22, 8, 22, 9);
    const Reach reach = exploreLevel(leaky, 0);
    ASSERT_TRUE(reach.leavesGrid);
    EXPECT_EQ(reach.leavesGrid->column, 22);
    EXPECT_GE(reach.leavesGrid->row, 8);
    EXPECT_LE(reach.leavesGrid->row, 9);
    EXPECT_FALSE(reach.entersRowZero);

    const Reach sealed = exploreLevel(straightCorridor(), 0);
    EXPECT_FALSE(sealed.leavesGrid);
    EXPECT_TRUE(sealed.goalReachable);
}

TEST(Explorer, FindsTheHiddenRowZero)
{
    // A shaft from the corridor up through row 0 and out of the top.
    const FixtureMap shaft = straightCorridor().open(10, 0, 10, 7);
    const Reach reach = exploreLevel(shaft, 0);
    ASSERT_TRUE(reach.entersRowZero);
    EXPECT_EQ(*reach.entersRowZero, (Cell{10, 0}));
    ASSERT_TRUE(reach.leavesGrid);
    EXPECT_EQ(*reach.leavesGrid, (Cell{10, 0}));
}

TEST(PassageWidth, MeasuresAcrossTheWayOfTravel)
{
    const TileMap map = straightCorridor();
    // Rows 8 and 9 are open: 52 positions from y 208 to 259 across an eastward move.
    EXPECT_EQ(passageWidth(map, {200, 230, 1, 0}), 52);
    EXPECT_EQ(passageWidth(map, {200, 230, -1, 0}), 52);
    // Northward, across is the corridor's length: columns 1 to 21.
    EXPECT_EQ(passageWidth(map, {200, 230, 0, -1}), 546);
    // Diagonal runs count 1.41 pixels a step: across a south-east move the corridor leaves 29
    // steps south-west of (200, 230), to y 259, and 22 north-east, to y 208: 52 steps, 73.5 px.
    EXPECT_EQ(passageWidth(map, {200, 230, 1, 1}), 74);
}

} // namespace
} // namespace talvo::levels
