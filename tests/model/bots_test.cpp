// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/bots.h"
#include "model/levelparams.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace talvo {
namespace {

// A game with level 0's parameters, the vessel at (300, 250) and every bot parked far away and
// not live unless a test says so.
Flight baseGame(int32_t lastBot = 0)
{
    Flight flight;
    applyLevelParameters(flight, 0, Grades{0, 6, 6});
    flight.lastBot = lastBot;
    flight.vessel.x = 300;
    flight.vessel.y = 250;
    for (Bot &bot : flight.bots)
        bot = {40, 40, 1, 1};
    return flight;
}

TEST(BotPlacement, SlotsFollowTheDrawAndShiftRules)
{
    for (auto [startX, startY] : {std::pair{298, 231}, {-1, -1}, {571, 467}, {25, 467}}) {
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            Flight flight;
            flight.vessel.x = startX;
            flight.vessel.y = startY;
            placeBots(flight, seed);
            for (const Bot &bot : flight.bots) {
                ASSERT_TRUE(bot.dx == -1 || bot.dx == 1);
                ASSERT_TRUE(bot.dy == -1 || bot.dy == 1);
                const bool drawnHere = bot.x >= 10 && bot.x <= 587 && bot.y >= 25 && bot.y <= 488;
                const bool nearStart =
                    std::abs(bot.x - startX) < 100 && std::abs(bot.y - startY) < 100;
                const int32_t ox = bot.x - 100, oy = bot.y - 100;
                const bool shifted = ox >= 10 && ox <= 587 && oy >= 25 && oy <= 488 &&
                                     std::abs(ox - startX) < 100 && std::abs(oy - startY) < 100;
                ASSERT_TRUE((drawnHere && !nearStart) || shifted)
                    << "bot at " << bot.x << ", " << bot.y << " seed " << seed;
            }
        }
    }
}

TEST(BotPlacement, TheSeedDecidesTheBots)
{
    Flight a, b, c;
    placeBots(a, 42);
    placeBots(b, 42);
    placeBots(c, 43);
    EXPECT_EQ(a.bots, b.bots);
    EXPECT_NE(a.bots, c.bots);

    // Over many slots both directions and the whole range turn up.
    int right = 0, down = 0, minX = 1000, maxX = 0;
    for (uint64_t seed = 0; seed < 50; ++seed) {
        Flight g;
        g.vessel.x = g.vessel.y = -1000; // no shift
        placeBots(g, seed);
        for (const Bot &bot : g.bots) {
            right += bot.dx == 1;
            down += bot.dy == 1;
            minX = std::min(minX, bot.x);
            maxX = std::max(maxX, bot.x);
        }
    }
    const int total = 50 * kBotSlots;
    EXPECT_NEAR(right, total / 2, total / 10);
    EXPECT_NEAR(down, total / 2, total / 10);
    EXPECT_LE(minX, 12);
    EXPECT_GE(maxX, 585);
}

TEST(BotStep, TurnsAtTheBoundsOneTickLate)
{
    struct Case
    {
        Bot start;
        std::vector<std::pair<int32_t, int32_t>> positions; // X, Y after each tick
    };
    const Case cases[] = {
        {{1, 200, -1, 1}, {{0, 201}, {1, 202}, {2, 203}}},
        {{200, 21, 1, -1}, {{201, 20}, {202, 21}, {203, 22}}},
        {{597, 200, 1, 1}, {{598, 201}, {597, 202}, {596, 203}}},
        {{200, 493, 1, 1}, {{201, 494}, {202, 493}}},
        // Beyond the right edge only the shift puts a bot: it shakes between two columns.
        {{687, 300, 1, 1}, {{688, 301}, {687, 302}, {688, 303}, {687, 304}}},
        {{598, 300, 1, 1}, {{599, 301}, {598, 302}, {599, 303}}},
        {{598, 300, -1, 1}, {{597, 301}, {596, 302}}},
        // Beyond both edges: two diagonal neighbours.
        {{650, 550, 1, 1}, {{651, 551}, {650, 550}, {651, 551}}},
    };
    for (const Case &c : cases) {
        Flight flight = baseGame(0);
        flight.vessel.x = flight.vessel.y = -5000; // far away: no contact
        flight.bots[0] = c.start;
        for (auto [x, y] : c.positions) {
            moveBots(flight, FlightStatus::Free);
            EXPECT_EQ(flight.bots[0].x, x) << "from " << c.start.x << ", " << c.start.y;
            EXPECT_EQ(flight.bots[0].y, y) << "from " << c.start.x << ", " << c.start.y;
        }
    }
}

TEST(BotStep, OnlyLiveSlotsMove)
{
    for (int32_t last : {-1, 0, 15, 39}) {
        Flight flight = baseGame(last);
        const Flight before = flight;
        moveBots(flight, FlightStatus::Contact);
        for (int32_t k = 0; k < kBotSlots; ++k) {
            const bool moved = flight.bots[size_t(k)] != before.bots[size_t(k)];
            EXPECT_EQ(moved, k <= last) << "slot " << k << " with lastBot " << last;
        }
        // Obstacle contact makes every live bot a contact: one loss per live bot.
        EXPECT_EQ(flight.shield, 150 - 2 * std::max(0, last + 1)) << last;
    }
}

// A lastBot set by hand beyond the array still moves the 61 slots and no more.
TEST(BotStep, TheLastLiveSlotStaysWithinTheArray)
{
    for (auto [lastBot, last] : {std::pair{-1, -1}, {0, 0}, {60, 60}, {61, 60}, {1000, 60}}) {
        Flight flight = baseGame(lastBot);
        EXPECT_EQ(lastLiveBot(flight), last) << "lastBot " << lastBot;
    }
}

TEST(BotStep, SensingClassesByDistanceAndBeacon)
{
    struct Case
    {
        int32_t dx, dy;
        FlightStatus status;
        Sensing expected;
    };
    // Sensor grade 1: nearRange 65, farRange 130.
    const Case cases[] = {
        {64, 0, FlightStatus::Free, Sensing::Near},
        {65, 0, FlightStatus::Free, Sensing::Blip},
        {39, 52, FlightStatus::Free, Sensing::Blip}, // 65²
        {129, 0, FlightStatus::Free, Sensing::Blip},
        {130, 0, FlightStatus::Free, Sensing::Hidden},
        {78, 104, FlightStatus::Free, Sensing::Hidden},
        {130, 0, FlightStatus::Beacon, Sensing::Blip},
        {400, 300, FlightStatus::Beacon, Sensing::Blip},
        {400, 300, FlightStatus::Haven, Sensing::Hidden},
        {400, 300, FlightStatus::Lost, Sensing::Hidden},
        {10, 0, FlightStatus::Beacon, Sensing::Near},
    };
    for (const Case &c : cases) {
        Flight flight = baseGame(0);
        applyLevelParameters(flight, 0, Grades{1, 6, 6});
        flight.lastBot = 0;
        // The bot steps by (+1, +1) first, so start it one pixel short.
        flight.bots[0] = {flight.vessel.x + c.dx - 1, flight.vessel.y + c.dy - 1, 1, 1};
        moveBots(flight, c.status);
        EXPECT_EQ(flight.sensing[0], c.expected)
            << c.dx << ", " << c.dy << " status " << int(c.status);
    }
}

TEST(BotStep, ContactIsCloserThan23Pixels)
{
    struct Case
    {
        int32_t dx, dy;
        bool contact;
    };
    for (const Case &c :
         {Case{23, 0, false}, Case{22, 5, true}, Case{0, 0, true}, Case{-16, -16, true},
          Case{-17, -16, false}, Case{12, 19, true}, Case{12, 20, false}}) {
        Flight flight = baseGame(0);
        flight.bots[0] = {flight.vessel.x + c.dx - 1, flight.vessel.y + c.dy - 1, 1, 1};
        EXPECT_EQ(moveBots(flight, FlightStatus::Free), FlightStatus::Free);
        EXPECT_EQ(flight.shield, c.contact ? 148 : 150) << c.dx << ", " << c.dy;
        EXPECT_EQ(flight.frame, c.contact ? VesselFrame::Hit : VesselFrame::Normal);
    }
}

// A vessel far off the grid (a map without a start tile lets retries drift there) is neither
// touched nor sensed; 65,536 squared wraps to 0 in 32 bits.
TEST(BotStep, AVesselFarAwayIsOutOfReach)
{
    for (int32_t away : {46341, 65536, 1 << 20}) {
        Flight flight = baseGame(0);
        flight.bots[0] = {flight.vessel.x - 1, flight.vessel.y - 1, 1, 1};
        flight.vessel.x += away;
        EXPECT_EQ(moveBots(flight, FlightStatus::Free), FlightStatus::Free) << away;
        EXPECT_EQ(flight.shield, 150) << away;
        EXPECT_EQ(flight.sensing[0], Sensing::Hidden) << away;
    }
}

TEST(BotStep, DrainByStatus)
{
    struct Case
    {
        FlightStatus status;
        bool drains;
    };
    for (const Case &c : {Case{FlightStatus::Free, true}, Case{FlightStatus::Contact, true},
                          Case{FlightStatus::Goal, true}, Case{FlightStatus::Beacon, true},
                          Case{FlightStatus::Haven, false}, Case{FlightStatus::Lost, false}}) {
        Flight flight = baseGame(2);
        flight.frame = VesselFrame::Haven;
        for (int k = 0; k <= 2; ++k)
            flight.bots[size_t(k)] = {flight.vessel.x - 1, flight.vessel.y - 1, 1, 1};
        moveBots(flight, c.status);
        EXPECT_EQ(flight.shield, c.drains ? 144 : 150) << int(c.status); // each touching bot drains
        EXPECT_EQ(flight.frame, c.drains ? VesselFrame::Hit : VesselFrame::Haven) << int(c.status);
    }
}

TEST(BotStep, ShieldRunsOutWithinTheStepOfOneBot)
{
    Flight flight = baseGame(3);
    flight.shield = 1;
    flight.vessel.dx = 1;
    flight.vessel.dy = -1;
    flight.bots[0] = {flight.vessel.x + 300, flight.vessel.y, 1, 1}; // far: no contact
    flight.bots[1] = {flight.vessel.x - 1, flight.vessel.y - 1, 1, 1};
    flight.bots[2] = {flight.vessel.x - 1, flight.vessel.y - 1, 1, 1};
    flight.bots[3] = {flight.vessel.x + 200, flight.vessel.y, 1,
                      1}; // far beyond the ring, seen on a beacon

    EXPECT_EQ(moveBots(flight, FlightStatus::Beacon), FlightStatus::Lost);
    EXPECT_EQ(flight.shield, 0); // 1 - 2 clamps to 0
    EXPECT_EQ(flight.vessel.dx, 0);
    EXPECT_EQ(flight.vessel.dy, 0);
    EXPECT_EQ(flight.frame, VesselFrame::Destroyed);
    EXPECT_EQ(flight.sensing[0], Sensing::Blip);   // before the loss the beacon showed it
    EXPECT_EQ(flight.sensing[3], Sensing::Hidden); // after it the status is FlightStatus::Lost
}

} // namespace
} // namespace talvo
