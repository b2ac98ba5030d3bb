// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/level.h"
#include "model/replay.h"
#include "model/thrust.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// A busy little level: walls, a beacon and a haven on the way, so collisions, blips and drains
// all take part.
TileMap busyMap()
{
    TileMap map;
    map.fill(kTileFloor);
    for (int32_t c = 0; c < kColumns; ++c) {
        map[size_t(mapIndex(c, 1))] = 6;
        map[size_t(mapIndex(c, 18))] = 2;
    }
    map[size_t(mapIndex(4, 6))] = kTileStart;
    map[size_t(mapIndex(18, 12))] = kTileGoal;
    map[size_t(mapIndex(8, 6))] = 0;
    map[size_t(mapIndex(9, 9))] = 11;
    map[size_t(mapIndex(6, 5))] = kTileBeacon;
    map[size_t(mapIndex(10, 5))] = kTileHaven;
    return map;
}

std::vector<KeyPress> scriptedPresses(uint32_t salt)
{
    Random keys(salt);
    std::vector<KeyPress> presses;
    for (int32_t tick = 0; tick < 400; tick += 1 + keys.bounded(12))
        presses.push_back({tick, 37 + keys.bounded(4)});
    return presses;
}

struct Trace
{
    std::vector<std::array<int32_t, 6>> ticks; // x, y, dx, dy, shield, frame
    Game finalGame;
    FlightRun run;
};

Trace fly(uint64_t seed, const std::vector<KeyPress> &presses)
{
    Trace trace;
    Game game;
    CampaignRecord record{3, 1, 4, 5, false};
    startLevelOnMap(game, record, busyMap(), seed);
    // Tick by tick, so the trace shows where two runs part.
    size_t next = 0;
    for (int32_t tick = 0; tick < 600; ++tick) {
        std::vector<KeyPress> now;
        for (; next < presses.size() && presses[next].tick == tick; ++next)
            now.push_back({0, presses[next].keyCode});
        trace.run = flyFlight(game, record, now, 1);
        trace.ticks.push_back(
            {game.iX, game.iY, game.iDX, game.iDY, game.iSHIELD, int32_t(game.frame)});
        if (trace.run.outcome != Outcome::None)
            break;
    }
    trace.finalGame = game;
    return trace;
}

TEST(Replay, SameSeedMapAndPressesGiveTheSameFlight)
{
    for (uint32_t salt : {1u, 2u, 3u}) {
        const auto presses = scriptedPresses(salt);
        const Trace a = fly(77 + salt, presses);
        const Trace b = fly(77 + salt, presses);
        EXPECT_EQ(a.ticks, b.ticks);
        EXPECT_EQ(a.finalGame, b.finalGame);
        EXPECT_EQ(a.run.outcome, b.run.outcome);
        EXPECT_GT(a.ticks.size(), 10u);
    }
}

TEST(Replay, TheSeedChangesTheBotsNotTheVesselsRules)
{
    const auto presses = scriptedPresses(9);
    const Trace a = fly(1, presses);
    const Trace b = fly(2, presses);
    EXPECT_NE(a.finalGame.aBOTS, b.finalGame.aBOTS);
}

TEST(Replay, WholeFlightEqualsTickByTick)
{
    const auto presses = scriptedPresses(5);
    const Trace stepwise = fly(31, presses);

    Game game;
    CampaignRecord record{3, 1, 4, 5, false};
    startLevelOnMap(game, record, busyMap(), 31);
    const FlightRun run = flyFlight(game, record, presses, 600);
    EXPECT_EQ(run.ticks, int32_t(stepwise.ticks.size()));
    EXPECT_EQ(run.outcome, stepwise.run.outcome);
    EXPECT_EQ(game, stepwise.finalGame);
}

TEST(Replay, EscapeEndsTheFlight)
{
    Game game;
    CampaignRecord record;
    startLevelOnMap(game, record, busyMap(), 5);
    const std::vector<KeyPress> presses = {{0, kVkRight}, {3, kVkEscape}, {4, kVkLeft}};
    const FlightRun run = flyFlight(game, record, presses, 100);
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(run.ticks, 3);
    EXPECT_EQ(game.iFUEL, 149);
}

} // namespace
} // namespace talvo
