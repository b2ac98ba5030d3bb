// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/bots.h"
#include "model/flight.h"
#include "model/level.h"
#include "model/levelparams.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

struct Tile
{
    int32_t column, row;
    uint8_t code;
};

TileMap floorMap(std::initializer_list<Tile> tiles = {})
{
    TileMap map;
    map.fill(kTileFloor);
    for (const Tile &t : tiles)
        map[size_t(mapIndex(t.column, t.row))] = t.code;
    return map;
}

TEST(StartGoalScan, LaterTilesInRowOrderWin)
{
    struct Case
    {
        const char *name;
        std::vector<Tile> tiles;
        int32_t x, y, goalX, goalY;
    };
    constexpr int32_t kOld = 555;
    const Case cases[] = {
        {"lowerRowWins", {{10, 2, 21}, {3, 5, 21}}, 77, 129, kOld, kOld},
        {"rightmostInRowWins", {{2, 7, 21}, {9, 7, 21}}, 233, 181, kOld, kOld},
        {"goal", {{20, 16, 23}}, kOld, kOld, 520, 416},
        {"severalGoals", {{20, 16, 23}, {4, 17, 23}, {1, 2, 23}}, kOld, kOld, 104, 442},
        {"startInColumnZero", {{0, 4, 21}}, -1, 103, kOld, kOld},
        {"startInRowZero", {{4, 0, 21}}, 103, -1, kOld, kOld},
        {"neitherKeepsBoth", {{4, 4, 16}, {5, 5, 22}}, kOld, kOld, kOld, kOld},
        {"bothAtOnce", {{22, 18, 21}, {0, 0, 23}}, 571, 467, 0, 0},
    };
    for (const Case &c : cases) {
        Game game;
        game.aMAP = floorMap();
        for (const Tile &t : c.tiles)
            game.aMAP[size_t(mapIndex(t.column, t.row))] = t.code;
        game.iX = game.iY = game.iGOALX = game.iGOALY = kOld;
        scanStartGoal(game);
        EXPECT_EQ(game.iX, c.x) << c.name;
        EXPECT_EQ(game.iY, c.y) << c.name;
        EXPECT_EQ(game.iGOALX, c.goalX) << c.name;
        EXPECT_EQ(game.iGOALY, c.goalY) << c.name;
    }
}

// A level-0 flight on an open map with the goal at (260, 260) and no live bot.
Game openGame()
{
    Game game;
    prLEVELPARAMS(game, 0, 0, 6, 6);
    game.iLASTBOT = -1;
    game.aMAP = floorMap();
    game.iGOALX = 260;
    game.iGOALY = 260;
    return game;
}

TEST(FlightTick, GoalBoundary)
{
    struct Case
    {
        int32_t dx, dy;
        bool goal;
    };
    for (const Case &c : {Case{9, 0, true}, Case{7, 5, true}, Case{-9, 0, true}, Case{0, -9, true},
                          Case{9, 1, false}, Case{6, 7, false}, Case{10, 0, false}}) {
        Game game = openGame();
        game.iX = game.iGOALX + c.dx - 1; // the tick moves the vessel one pixel right first
        game.iY = game.iGOALY + c.dy;
        game.iDX = 1;
        CampaignRecord record;
        const TickResult tick = flightTick(game, record);
        EXPECT_EQ(tick.outcome, c.goal ? Outcome::Won : Outcome::None) << c.dx << ", " << c.dy;
        EXPECT_EQ(game.frame, c.goal ? VesselFrame::Goal : VesselFrame::Normal);
        EXPECT_EQ(game.iDX, c.goal ? 0 : 1);
    }
}

// A map without a start tile starts each retry where the last flight stopped, so a vessel can
// end up tens of thousands of pixels off the grid; 65,536 squared wraps to 0 in 32 bits.
TEST(FlightTick, FarAwayIsNoGoal)
{
    for (int32_t away : {46341, 65536, 1 << 20}) {
        Game game = openGame();
        game.iX = game.iGOALX + away - 1;
        game.iY = game.iGOALY;
        game.iDX = 1;
        CampaignRecord record;
        const TickResult tick = flightTick(game, record);
        EXPECT_EQ(tick.outcome, Outcome::None) << away;
        EXPECT_EQ(tick.status, fsCONTACT) << away; // off the grid
        EXPECT_EQ(game.frame, VesselFrame::Hit) << away;
    }
}

TEST(FlightTick, GoalOverridesTheTileUnderTheVessel)
{
    for (uint8_t code : {uint8_t(2), kTileBeacon, kTileHaven, uint8_t(0)}) {
        Game game = openGame();
        game.aMAP = floorMap({{9, 9, code}, {10, 10, code}, {9, 10, code}, {10, 9, code}});
        game.iLASTBOT = 0;
        game.aBOTS[0] = {500, 400, 1, 1}; // far off: only an obstacle contact would drain
        game.iX = 258;
        game.iY = 259;
        game.iDX = 1;
        game.iDY = 1;
        CampaignRecord record;
        const TickResult tick = flightTick(game, record);
        EXPECT_EQ(tick.status, fsGOAL) << int(code);
        EXPECT_EQ(tick.outcome, Outcome::Won);
        EXPECT_EQ(game.frame, VesselFrame::Goal);
        EXPECT_EQ(game.iSHIELD, 150) << "no obstacle loss at the goal";
        EXPECT_EQ(game.iDX, 0);
        EXPECT_EQ(game.iDY, 0);
    }
}

TEST(FlightTick, ABotAtTheGoalCostsShieldAndMayLoseTheLevel)
{
    for (int32_t shield : {150, 2}) {
        Game game = openGame();
        game.iLASTBOT = 0;
        game.iSHIELD = shield;
        game.iX = 259;
        game.iY = 260;
        game.iDX = 1;
        game.aBOTS[0] = {265, 255, 1, 1}; // (266, 256) after its step: 6, -4 from the vessel
        CampaignRecord record;
        record.hitMarker = false;
        const TickResult tick = flightTick(game, record);
        EXPECT_EQ(game.iSHIELD, shield - 2);
        if (shield == 150) {
            EXPECT_EQ(tick.outcome, Outcome::Won);
            EXPECT_EQ(game.frame, VesselFrame::Hit);
            EXPECT_FALSE(record.hitMarker);
        } else {
            EXPECT_EQ(tick.outcome, Outcome::Lost);
            EXPECT_EQ(tick.status, fsLOST);
            EXPECT_EQ(game.frame, VesselFrame::Destroyed);
            EXPECT_TRUE(record.hitMarker);
        }
    }
}

TEST(FlightTick, ObstacleContactStopsTheVesselAndEveryBotDrains)
{
    Game game;
    prLEVELPARAMS(game, 0, 0, 6, 6); // 16 live bots, 150 shield, loss 2
    game.aMAP = floorMap({{5, 5, 2}});
    game.iGOALX = game.iGOALY = 1000;
    game.iX = 5 * 26 + 12;
    game.iY = 5 * 26 + 10;
    game.iDX = 1;
    for (TBot &bot : game.aBOTS)
        bot = {500, 400, 1, 1};
    CampaignRecord record;
    record.hitMarker = false;

    const int32_t expectedShield[] = {118, 86, 54, 22, 0};
    for (int tick = 0; tick < 5; ++tick) {
        const TickResult result = flightTick(game, record);
        EXPECT_EQ(game.iX, 5 * 26 + 13) << "the vessel stays where it hit";
        EXPECT_EQ(game.iDX, 0);
        EXPECT_EQ(game.iSHIELD, expectedShield[tick]) << "tick " << tick;
        EXPECT_EQ(result.outcome, tick < 4 ? Outcome::None : Outcome::Lost) << "tick " << tick;
        EXPECT_EQ(game.frame, tick < 4 ? VesselFrame::Hit : VesselFrame::Destroyed);
    }
    EXPECT_TRUE(record.hitMarker);
}

TEST(FlightTick, HavenKeepsTheSpeedAndBeaconShowsEveryBot)
{
    for (uint8_t code : {kTileHaven, kTileBeacon}) {
        Game game = openGame();
        game.aMAP = floorMap({{3, 3, code}, {4, 3, code}});
        game.iLASTBOT = 1;
        game.iX = 3 * 26 + 2;
        game.iY = 3 * 26 + 5;
        game.iDX = 1;
        game.aBOTS[0] = {game.iX, game.iY, 1, 1}; // touching
        game.aBOTS[1] = {550, 450, 1, 1};         // far beyond the far ring
        CampaignRecord record;
        for (int tick = 0; tick < 20; ++tick) {
            game.aBOTS[0] = {game.iX, game.iY, 1, 1};
            flightTick(game, record);
        }
        EXPECT_EQ(game.iX, 3 * 26 + 22);
        EXPECT_EQ(game.iDX, 1);
        if (code == kTileHaven) {
            EXPECT_EQ(game.iSHIELD, 150);
            EXPECT_EQ(game.frame, VesselFrame::Haven);
            EXPECT_EQ(game.sensing[1], scHIDDEN);
        } else {
            EXPECT_EQ(game.iSHIELD, 150 - 20 * 2);
            EXPECT_EQ(game.frame, VesselFrame::Hit);
            EXPECT_EQ(game.sensing[1], scBLIP);
        }
    }
}

TEST(FlightTick, MovesBeforeClassifyingAndNeverBoundsThePosition)
{
    Game game = openGame();
    game.iX = 596;
    game.iY = 300;
    game.iDX = 1;
    CampaignRecord record;
    flightTick(game, record);
    EXPECT_EQ(game.iX, 597);
    EXPECT_EQ(game.iDX, 1);
    const TickResult beyond = flightTick(game, record);
    EXPECT_EQ(game.iX, 598); // out of the grid: contact, and the vessel stays there
    EXPECT_EQ(beyond.status, fsCONTACT);
    EXPECT_EQ(game.iDX, 0);
}

TEST(FlightTick, WinningLevelEightDoesNotCompleteTheGame)
{
    for (int32_t level : {0, 8, 9}) {
        Game game = openGame();
        game.iLEVEL = level;
        game.iX = 259;
        game.iY = 260;
        game.iDX = 1;
        CampaignRecord record;
        record.level = level;
        record.hitMarker = false;
        const TickResult tick = flightTick(game, record);
        if (level < 9) {
            ASSERT_EQ(tick.outcome, Outcome::Won);
            EXPECT_EQ(record.level, level) << "the level rises only after the briefing";
            advanceLevel(game, record);
            EXPECT_EQ(game.iLEVEL, level + 1);
            EXPECT_EQ(record.level, level + 1);
        } else {
            ASSERT_EQ(tick.outcome, Outcome::Completed);
            EXPECT_EQ(record.level, 9);
        }
        EXPECT_FALSE(record.hitMarker);
    }
}

TEST(FlightTick, EveryTickStartsWithTheNormalFrame)
{
    Game game = openGame();
    game.frame = VesselFrame::Destroyed;
    game.iX = game.iY = 100;
    CampaignRecord record;
    flightTick(game, record);
    EXPECT_EQ(game.frame, VesselFrame::Normal);
}

TEST(PrepareLevel, ScansPlacesAndResetsTheFrame)
{
    Game game;
    prLEVELPARAMS(game, 3, 0, 6, 6);
    game.aMAP = floorMap({{4, 4, kTileStart}, {10, 12, kTileGoal}});
    game.frame = VesselFrame::Destroyed;
    placeStartAndBots(game, 7);
    EXPECT_EQ(game.iX, 103);
    EXPECT_EQ(game.iY, 103);
    EXPECT_EQ(game.iGOALX, 260);
    EXPECT_EQ(game.iGOALY, 312);
    EXPECT_EQ(game.frame, VesselFrame::Normal);
    Game again;
    again.iX = game.iX;
    again.iY = game.iY;
    prPLACEBOTS(again, 7);
    EXPECT_EQ(game.aBOTS, again.aBOTS);
}

} // namespace
} // namespace talvo
