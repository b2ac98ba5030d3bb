// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/bots.h"
#include "model/levelparams.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace talvo {
namespace {

// A game with level 0's parameters, the vessel at (300, 250) and every bot parked far away and
// not live unless a test says so.
Game baseGame(int32_t lastBot = 0)
{
    Game game;
    prLEVELPARAMS(game, 0, 0, 6, 6);
    game.iLASTBOT = lastBot;
    game.iX = 300;
    game.iY = 250;
    for (TBot &bot : game.aBOTS)
        bot = {40, 40, 1, 1};
    return game;
}

TEST(BotPlacement, SlotsFollowTheDrawAndShiftRules)
{
    for (auto [startX, startY] : {std::pair{298, 231}, {-1, -1}, {571, 467}, {25, 467}}) {
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            Game game;
            game.iX = startX;
            game.iY = startY;
            prPLACEBOTS(game, seed);
            for (const TBot &bot : game.aBOTS) {
                ASSERT_TRUE(bot.DX == -1 || bot.DX == 1);
                ASSERT_TRUE(bot.DY == -1 || bot.DY == 1);
                const bool drawnHere = bot.X >= 10 && bot.X <= 587 && bot.Y >= 25 && bot.Y <= 488;
                const bool nearStart =
                    std::abs(bot.X - startX) < 100 && std::abs(bot.Y - startY) < 100;
                const int32_t ox = bot.X - 100, oy = bot.Y - 100;
                const bool shifted = ox >= 10 && ox <= 587 && oy >= 25 && oy <= 488 &&
                                     std::abs(ox - startX) < 100 && std::abs(oy - startY) < 100;
                ASSERT_TRUE((drawnHere && !nearStart) || shifted)
                    << "bot at " << bot.X << ", " << bot.Y << " seed " << seed;
            }
        }
    }
}

TEST(BotPlacement, TheSeedDecidesTheBots)
{
    Game a, b, c;
    prPLACEBOTS(a, 42);
    prPLACEBOTS(b, 42);
    prPLACEBOTS(c, 43);
    EXPECT_EQ(a.aBOTS, b.aBOTS);
    EXPECT_NE(a.aBOTS, c.aBOTS);

    // Over many slots both directions and the whole range turn up.
    int right = 0, down = 0, minX = 1000, maxX = 0;
    for (uint64_t seed = 0; seed < 50; ++seed) {
        Game g;
        g.iX = g.iY = -1000; // no shift
        prPLACEBOTS(g, seed);
        for (const TBot &bot : g.aBOTS) {
            right += bot.DX == 1;
            down += bot.DY == 1;
            minX = std::min(minX, bot.X);
            maxX = std::max(maxX, bot.X);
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
        TBot start;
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
        Game game = baseGame(0);
        game.iX = game.iY = -5000; // far away: no contact
        game.aBOTS[0] = c.start;
        CampaignRecord record;
        for (auto [x, y] : c.positions) {
            prMOVEBOTS(game, record, fsFREE);
            EXPECT_EQ(game.aBOTS[0].X, x) << "from " << c.start.X << ", " << c.start.Y;
            EXPECT_EQ(game.aBOTS[0].Y, y) << "from " << c.start.X << ", " << c.start.Y;
        }
    }
}

TEST(BotStep, OnlyLiveSlotsMove)
{
    for (int32_t last : {-1, 0, 15, 39}) {
        Game game = baseGame(last);
        const Game before = game;
        CampaignRecord record;
        prMOVEBOTS(game, record, fsCONTACT);
        for (int32_t k = 0; k < kBotSlots; ++k) {
            const bool moved = game.aBOTS[size_t(k)] != before.aBOTS[size_t(k)];
            EXPECT_EQ(moved, k <= last) << "slot " << k << " with iLASTBOT " << last;
        }
        // Obstacle contact makes every live bot a contact: one loss per live bot.
        EXPECT_EQ(game.iSHIELD, 150 - 2 * std::max(0, last + 1)) << last;
    }
}

TEST(BotStep, SensingClassesByDistanceAndBeacon)
{
    struct Case
    {
        int32_t dx, dy;
        int32_t status;
        SensingClass expected;
    };
    // Sensor grade 1: iNEAR 65, iFAR 130.
    const Case cases[] = {
        {64, 0, fsFREE, scNEAR},      {65, 0, fsFREE, scBLIP},      {39, 52, fsFREE, scBLIP}, // 65²
        {129, 0, fsFREE, scBLIP},     {130, 0, fsFREE, scHIDDEN},   {78, 104, fsFREE, scHIDDEN},
        {130, 0, fsBEACON, scBLIP},   {400, 300, fsBEACON, scBLIP}, {400, 300, fsHAVEN, scHIDDEN},
        {400, 300, fsLOST, scHIDDEN}, {10, 0, fsBEACON, scNEAR},
    };
    for (const Case &c : cases) {
        Game game = baseGame(0);
        prLEVELPARAMS(game, 0, 1, 6, 6);
        game.iLASTBOT = 0;
        // The bot steps by (+1, +1) first, so start it one pixel short.
        game.aBOTS[0] = {game.iX + c.dx - 1, game.iY + c.dy - 1, 1, 1};
        CampaignRecord record;
        prMOVEBOTS(game, record, c.status);
        EXPECT_EQ(game.sensing[0], c.expected) << c.dx << ", " << c.dy << " status " << c.status;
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
        Game game = baseGame(0);
        game.aBOTS[0] = {game.iX + c.dx - 1, game.iY + c.dy - 1, 1, 1};
        CampaignRecord record;
        record.hitMarker = false;
        EXPECT_EQ(prMOVEBOTS(game, record, fsFREE), fsFREE);
        EXPECT_EQ(game.iSHIELD, c.contact ? 148 : 150) << c.dx << ", " << c.dy;
        EXPECT_EQ(game.frame, c.contact ? VesselFrame::Hit : VesselFrame::Normal);
    }
}

// A vessel far off the grid (a map without a start tile lets retries drift there) is neither
// touched nor sensed; 65,536 squared wraps to 0 in 32 bits.
TEST(BotStep, AVesselFarAwayIsOutOfReach)
{
    for (int32_t away : {46341, 65536, 1 << 20}) {
        Game game = baseGame(0);
        game.aBOTS[0] = {game.iX - 1, game.iY - 1, 1, 1};
        game.iX += away;
        CampaignRecord record;
        EXPECT_EQ(prMOVEBOTS(game, record, fsFREE), fsFREE) << away;
        EXPECT_EQ(game.iSHIELD, 150) << away;
        EXPECT_EQ(game.sensing[0], scHIDDEN) << away;
    }
}

TEST(BotStep, DrainByStatus)
{
    struct Case
    {
        int32_t status;
        bool drains;
    };
    for (const Case &c : {Case{fsFREE, true}, Case{fsCONTACT, true}, Case{fsGOAL, true},
                          Case{fsBEACON, true}, Case{fsHAVEN, false}, Case{fsLOST, false}}) {
        Game game = baseGame(2);
        game.frame = VesselFrame::Haven;
        for (int k = 0; k <= 2; ++k)
            game.aBOTS[size_t(k)] = {game.iX - 1, game.iY - 1, 1, 1};
        CampaignRecord record;
        prMOVEBOTS(game, record, c.status);
        EXPECT_EQ(game.iSHIELD, c.drains ? 144 : 150) << c.status; // each touching bot drains
        EXPECT_EQ(game.frame, c.drains ? VesselFrame::Hit : VesselFrame::Haven) << c.status;
    }
}

TEST(BotStep, ShieldRunsOutWithinTheStepOfOneBot)
{
    Game game = baseGame(3);
    game.iSHIELD = 1;
    game.iDX = 1;
    game.iDY = -1;
    game.aBOTS[0] = {game.iX + 300, game.iY, 1, 1}; // far: no contact
    game.aBOTS[1] = {game.iX - 1, game.iY - 1, 1, 1};
    game.aBOTS[2] = {game.iX - 1, game.iY - 1, 1, 1};
    game.aBOTS[3] = {game.iX + 200, game.iY, 1, 1}; // far beyond the ring, seen on a beacon
    CampaignRecord record;
    record.hitMarker = false;

    EXPECT_EQ(prMOVEBOTS(game, record, fsBEACON), fsLOST);
    EXPECT_EQ(game.iSHIELD, 0); // 1 - 2 clamps to 0
    EXPECT_EQ(game.iDX, 0);
    EXPECT_EQ(game.iDY, 0);
    EXPECT_EQ(game.frame, VesselFrame::Destroyed);
    EXPECT_TRUE(record.hitMarker);
    EXPECT_EQ(game.shieldColor, clRed);
    EXPECT_EQ(game.sensing[0], scBLIP);   // before the loss the beacon showed it
    EXPECT_EQ(game.sensing[3], scHIDDEN); // after it the status is fsLOST
}

TEST(BotStep, ShieldColourFollowsTheShieldOnEveryContact)
{
    struct Case
    {
        int32_t shieldBefore;
        int32_t status;
        TColor colour;
    };
    for (const Case &c :
         {Case{92, fsFREE, clGreen}, Case{91, fsFREE, clPurple}, Case{47, fsFREE, clPurple},
          Case{46, fsFREE, clRed}, Case{44, fsHAVEN, clRed}, Case{90, fsHAVEN, clGreen}}) {
        Game game = baseGame(0);
        game.iSHIELD = c.shieldBefore;
        game.shieldColor = 0x123456;
        game.aBOTS[0] = {game.iX - 1, game.iY - 1, 1, 1};
        CampaignRecord record;
        prMOVEBOTS(game, record, c.status);
        EXPECT_EQ(game.shieldColor, c.colour) << c.shieldBefore;
    }
}

} // namespace
} // namespace talvo
