// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/bots.h"
#include "model/flight.h"
#include "model/game.h"
#include "model/levelparams.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// Checks the rules of a single flight by building small maps, placing the vessel and bots by hand,
// running a few ticks and comparing the exact state afterwards. floorMap turns a short list of
// Tile entries into a map, and openGame puts a flight with no live bots on open floor, so a test
// adds just the hazard it is about. A tick moves the vessel by its speed before it judges the
// position, so many starting positions lie one step short of the place under test. The last tests
// go through Game to cover what starting a level sets up.
struct Tile
{
    int32_t column, row;
    uint8_t code;
};

// Columns run from 0 to 22 and rows from 0 to 18; nothing here checks them. If a cell is listed
// twice, the later entry stays.
TileMap floorMap(std::initializer_list<Tile> tiles = {})
{
    TileMap map;
    map.fill(kTileFloor);
    for (const Tile &t : tiles)
        map[size_t(mapIndex(t.column, t.row))] = t.code;
    return map;
}

// A start tile puts the vessel one pixel left of and above the tile's corner, while a goal tile
// gives the corner itself: column 3, row 5 becomes (77, 129) for a start, and column 20, row 16
// becomes (520, 416) for a goal.
TEST(StartGoalScan, LaterTilesInRowOrderWin)
{
    struct Case
    {
        const char *name;
        std::vector<Tile> tiles;
        int32_t x, y, goalX, goalY;
    };
    // 555 is neither a multiple of 26 nor one less than a multiple, so no tile can produce it and
    // an untouched field is easy to tell from a written one.
    constexpr int32_t kOld = 555;
    // The tiles are listed out of scan order on purpose: in severalGoals the one in row 17 wins
    // although another follows it in the list.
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
        Flight flight;
        flight.map = floorMap();
        for (const Tile &t : c.tiles)
            flight.map[size_t(mapIndex(t.column, t.row))] = t.code;
        flight.vessel.x = flight.vessel.y = flight.goalX = flight.goalY = kOld;
        findStartAndGoal(flight);
        EXPECT_EQ(flight.vessel.x, c.x) << c.name;
        EXPECT_EQ(flight.vessel.y, c.y) << c.name;
        EXPECT_EQ(flight.goalX, c.goalX) << c.name;
        EXPECT_EQ(flight.goalY, c.goalY) << c.name;
    }
}

// A level-0 flight on an open map with the goal at (260, 260) and no live bot.
Flight openGame()
{
    Flight flight;
    applyLevelParameters(flight, 0, Grades{0, 6, 6});
    // This must follow applyLevelParameters, which makes 16 bots live at level 0. With -1 no slot
    // is live, so even an obstacle contact costs no shield.
    flight.lastBot = -1;
    flight.map = floorMap();
    flight.goalX = 260;
    flight.goalY = 260;
    return flight;
}

// The goal reaches 9 pixels in a straight line, measured by squared distance: 81 and 7*7 + 5*5 =
// 74 win, while 9*9 + 1 = 82 and 6*6 + 7*7 = 85 do not.
TEST(FlightTick, GoalBoundary)
{
    struct Case
    {
        int32_t dx, dy;
        bool goal;
    };
    for (const Case &c : {Case{9, 0, true}, Case{7, 5, true}, Case{-9, 0, true}, Case{0, -9, true},
                          Case{9, 1, false}, Case{6, 7, false}, Case{10, 0, false}}) {
        Flight flight = openGame();
        flight.vessel.x =
            flight.goalX + c.dx - 1; // the tick moves the vessel one pixel right first
        flight.vessel.y = flight.goalY + c.dy;
        flight.vessel.dx = 1;
        const TickResult tick = flightTick(flight);
        EXPECT_EQ(tick.outcome, c.goal ? Outcome::Won : Outcome::None) << c.dx << ", " << c.dy;
        EXPECT_EQ(flight.frame, c.goal ? VesselFrame::Goal : VesselFrame::Normal);
        EXPECT_EQ(flight.vessel.dx, c.goal ? 0 : 1);
    }
}

// A map without a start tile starts each retry where the last flight stopped, so a vessel can
// end up tens of thousands of pixels off the grid; 65,536 squared wraps to 0 in 32 bits.
TEST(FlightTick, FarAwayIsNoGoal)
{
    // 46341 is the smallest distance whose square exceeds the signed 32-bit maximum; wrapped, it
    // would turn negative and pass for a tiny distance. The square of 1 << 20 wraps to 0, as that
    // of 65,536 does.
    for (int32_t away : {46341, 65536, 1 << 20}) {
        Flight flight = openGame();
        flight.vessel.x = flight.goalX + away - 1;
        flight.vessel.y = flight.goalY;
        flight.vessel.dx = 1;
        const TickResult tick = flightTick(flight);
        EXPECT_EQ(tick.outcome, Outcome::None) << away;
        EXPECT_EQ(tick.status, FlightStatus::Contact) << away; // off the grid
        EXPECT_EQ(flight.frame, VesselFrame::Hit) << away;
    }
}

TEST(FlightTick, GoalOverridesTheTileUnderTheVessel)
{
    for (uint8_t code : {uint8_t(2), kTileBeacon, kTileHaven, uint8_t(0)}) {
        Flight flight = openGame();
        // The vessel moves to (259, 260), one pixel from the goal and in column 9, row 10. Filling
        // all four tiles around that corner keeps the result from hanging on which one is looked
        // up.
        flight.map = floorMap({{9, 9, code}, {10, 10, code}, {9, 10, code}, {10, 9, code}});
        flight.lastBot = 0;
        flight.bots[0] = {500, 400, 1, 1}; // far off: only an obstacle contact would drain
        flight.vessel.x = 258;
        flight.vessel.y = 259;
        flight.vessel.dx = 1;
        flight.vessel.dy = 1;
        const TickResult tick = flightTick(flight);
        EXPECT_EQ(tick.status, FlightStatus::Goal) << int(code);
        EXPECT_EQ(tick.outcome, Outcome::Won);
        EXPECT_EQ(flight.frame, VesselFrame::Goal);
        EXPECT_EQ(flight.shield, 150) << "no obstacle loss at the goal";
        EXPECT_EQ(flight.vessel.dx, 0);
        EXPECT_EQ(flight.vessel.dy, 0);
    }
}

// Reaching the goal does not shield the vessel from bots. With 150 points it wins with 148 left
// but shows the hit frame; with 2 points the shield reaches 0 and the loss takes precedence over
// the win.
TEST(FlightTick, ABotAtTheGoalCostsShieldAndMayLoseTheLevel)
{
    for (int32_t shield : {150, 2}) {
        Flight flight = openGame();
        flight.lastBot = 0;
        flight.shield = shield;
        flight.vessel.x = 259;
        flight.vessel.y = 260;
        flight.vessel.dx = 1;
        flight.bots[0] = {265, 255, 1, 1}; // (266, 256) after its step: 6, -4 from the vessel
        const TickResult tick = flightTick(flight);
        EXPECT_EQ(flight.shield, shield - 2);
        if (shield == 150) {
            EXPECT_EQ(tick.outcome, Outcome::Won);
            EXPECT_EQ(flight.frame, VesselFrame::Hit);
        } else {
            EXPECT_EQ(tick.outcome, Outcome::Lost);
            EXPECT_EQ(tick.status, FlightStatus::Lost);
            EXPECT_EQ(flight.frame, VesselFrame::Destroyed);
        }
    }
}

// One contact tick costs the loss of 2 once for each live bot, 16 * 2 = 32, however far away the
// bots are. The fifth tick would take 22 to -10, but the shield stops at 0 and the flight is lost.
TEST(FlightTick, ObstacleContactStopsTheVesselAndEveryBotDrains)
{
    Flight flight;
    applyLevelParameters(flight, 0, Grades{0, 6, 6}); // 16 live bots, 150 shield, loss 2
    flight.map = floorMap({{5, 5, 2}});
    // The goal lies outside the grid, so it cannot override the contact.
    flight.goalX = flight.goalY = 1000;
    flight.vessel.x = 5 * 26 + 12;
    flight.vessel.y = 5 * 26 + 10;
    flight.vessel.dx = 1;
    for (Bot &bot : flight.bots)
        bot = {500, 400, 1, 1};

    const int32_t expectedShield[] = {118, 86, 54, 22, 0};
    for (int tick = 0; tick < 5; ++tick) {
        const TickResult result = flightTick(flight);
        EXPECT_EQ(flight.vessel.x, 5 * 26 + 13) << "the vessel stays where it hit";
        EXPECT_EQ(flight.vessel.dx, 0);
        EXPECT_EQ(flight.shield, expectedShield[tick]) << "tick " << tick;
        EXPECT_EQ(result.outcome, tick < 4 ? Outcome::None : Outcome::Lost) << "tick " << tick;
        EXPECT_EQ(flight.frame, tick < 4 ? VesselFrame::Hit : VesselFrame::Destroyed);
    }
}

// Contact stops the vessel on both axes, whichever way it came, and it stays where it hit.
TEST(FlightTick, ObstacleContactStopsBothSpeeds)
{
    struct Case
    {
        Vessel before;
        int32_t x, y; // where it hits the wall tile at (130..155, 130..155)
    };
    for (const Case &c : {Case{{129, 140, 1, 0}, 130, 140}, Case{{140, 129, 0, 1}, 140, 130},
                          Case{{157, 157, -2, -2}, 155, 155}, Case{{129, 157, 1, -2}, 130, 155},
                          Case{{157, 140, -2, 1}, 155, 141}}) {
        Flight flight = openGame();
        flight.map = floorMap({{5, 5, 2}});
        flight.vessel = c.before;
        // After the first tick the speed is zero, so the later ticks find the vessel on the same
        // wall pixel. They show that a lasting contact neither pushes it out nor moves it further
        // in.
        for (int tick = 0; tick < 3; ++tick) {
            EXPECT_EQ(flightTick(flight).status, FlightStatus::Contact);
            EXPECT_EQ(flight.vessel, (Vessel{c.x, c.y, 0, 0}))
                << "contact stops both speeds: from " << c.before.x << ", " << c.before.y << " at "
                << c.before.dx << ", " << c.before.dy << ", tick " << tick;
        }
    }
}

// Both tiles leave the speed alone, so 20 ticks take the vessel from x = 80 to x = 100, still
// inside column 3. The haven hides the far bot and stops the touching one from draining; the
// beacon shows the far bot as a blip and lets the drain go on.
TEST(FlightTick, HavenKeepsTheSpeedAndBeaconShowsEveryBot)
{
    for (uint8_t code : {kTileHaven, kTileBeacon}) {
        Flight flight = openGame();
        flight.map = floorMap({{3, 3, code}, {4, 3, code}});
        flight.lastBot = 1;
        flight.vessel.x = 3 * 26 + 2;
        flight.vessel.y = 3 * 26 + 5;
        flight.vessel.dx = 1;
        flight.bots[0] = {flight.vessel.x, flight.vessel.y, 1, 1}; // touching
        flight.bots[1] = {550, 450, 1, 1};                         // far beyond the far ring
        for (int tick = 0; tick < 20; ++tick) {
            // The bot steps on its own in each tick, so it is put back on the vessel to keep the
            // two touching for all 20 ticks, which cost 20 * 2 = 40 points on the beacon.
            flight.bots[0] = {flight.vessel.x, flight.vessel.y, 1, 1};
            flightTick(flight);
        }
        EXPECT_EQ(flight.vessel.x, 3 * 26 + 22);
        EXPECT_EQ(flight.vessel.dx, 1);
        if (code == kTileHaven) {
            EXPECT_EQ(flight.shield, 150);
            EXPECT_EQ(flight.frame, VesselFrame::Haven);
            EXPECT_EQ(flight.sensing[1], Sensing::Hidden);
        } else {
            EXPECT_EQ(flight.shield, 150 - 20 * 2);
            EXPECT_EQ(flight.frame, VesselFrame::Hit);
            EXPECT_EQ(flight.sensing[1], Sensing::Blip);
        }
    }
}

// The grid is 23 * 26 = 598 pixels wide, so x = 597 is its last free pixel. The next tick stores
// 598 unclamped, and that position counts as a contact.
TEST(FlightTick, MovesBeforeClassifyingAndNeverBoundsThePosition)
{
    Flight flight = openGame();
    flight.vessel.x = 596;
    flight.vessel.y = 300;
    flight.vessel.dx = 1;
    flightTick(flight);
    EXPECT_EQ(flight.vessel.x, 597);
    EXPECT_EQ(flight.vessel.dx, 1);
    const TickResult beyond = flightTick(flight);
    EXPECT_EQ(flight.vessel.x, 598); // out of the grid: contact, and the vessel stays there
    EXPECT_EQ(beyond.status, FlightStatus::Contact);
    EXPECT_EQ(flight.vessel.dx, 0);
}

TEST(FlightTick, WinningTheLastLevelCompletesTheGame)
{
    for (int32_t level : {0, 8, 9}) {
        Flight flight = openGame();
        // Setting the level directly leaves lastBot at -1; applying the level's parameters again
        // would bring its bots to life.
        flight.level = level;
        flight.vessel.x = 259;
        flight.vessel.y = 260;
        flight.vessel.dx = 1;
        EXPECT_EQ(flightTick(flight).outcome, level < 9 ? Outcome::Won : Outcome::Completed);
        EXPECT_EQ(flight.level, level) << "the flight keeps the level it flew";
    }
}

TEST(FlightTick, EveryTickStartsWithTheNormalFrame)
{
    Flight flight = openGame();
    flight.frame = VesselFrame::Destroyed;
    flight.vessel.x = flight.vessel.y = 100;
    flightTick(flight);
    EXPECT_EQ(flight.frame, VesselFrame::Normal);
}

TEST(LevelStart, FindsThePadsPlacesTheBotsFromTheSeedAndResetsTheFrame)
{
    // A wall right above the start: a push up loses the first flight there.
    const TileMap map = floorMap({{4, 4, kTileStart}, {10, 12, kTileGoal}, {3, 2, 2}});
    // The start tile puts the vessel at (103, 103), which is in column 3, so the wall belongs in
    // column 3 and not above the tile in column 4. At level 3 a contact costs 28 * 2 = 56 points a
    // tick, so the shield of 150 lasts at most three such ticks.
    Game game(CampaignRecord{3, 0, 6, 6, true});
    game.startLevelOnMap(map, 7);
    game.push(Direction::Up);
    Outcome outcome = Outcome::None;
    for (int tick = 0; tick < 100 && outcome == Outcome::None; ++tick)
        outcome = game.tick().outcome;
    ASSERT_EQ(outcome, Outcome::Lost);
    ASSERT_EQ(game.flight().frame, VesselFrame::Destroyed);

    game.continueWith(Upgrade::None);
    game.startLevelOnMap(map, 7);
    const Flight &flight = game.flight();
    EXPECT_EQ(flight.level, 3);
    EXPECT_EQ(flight.lastBot, 27);
    EXPECT_EQ(flight.vessel, (Vessel{103, 103, 0, 0}));
    EXPECT_EQ(flight.goalX, 260);
    EXPECT_EQ(flight.goalY, 312);
    EXPECT_EQ(flight.frame, VesselFrame::Normal);
    // A fresh flight given just the vessel and the seed must get the same bots, so nothing left
    // over from the lost flight may influence their placement.
    Flight again;
    again.vessel = flight.vessel;
    placeBots(again, 7);
    EXPECT_EQ(flight.bots, again.bots);
}

// The level tools fly a level without bots: the slots are placed as ever, but none is live,
// so none moves and none drains the shield, even one placed on the vessel.
TEST(LevelStart, WithoutBotsNoSlotIsLive)
{
    const TileMap map = floorMap({{4, 4, kTileStart}, {20, 16, kTileGoal}});
    Game game(CampaignRecord{3, 0, 6, 6, true});
    game.startLevelOnMap(map, 7, Game::Bots::None);
    EXPECT_EQ(game.flight().lastBot, -1);

    // This is a copy, so the ticks below cannot change it and its bots serve as the expected
    // values afterwards. The edited flight goes back in through the constructor that takes a
    // record and a flight.
    Flight flight = game.flight();
    flight.bots[0] = {flight.vessel.x, flight.vessel.y, 1, 1};
    game = Game(game.record(), flight);
    for (int tick = 0; tick < 5; ++tick)
        game.tick();
    EXPECT_EQ(game.flight().bots, flight.bots);
    EXPECT_EQ(game.flight().shield, 150);
}

} // namespace
} // namespace talvo
