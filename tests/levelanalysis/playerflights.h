// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the suites of the simulated players share: the fixture maps they fly, and a flight flown
// with every decision and press watched.
#include "levelanalysis/playtest.h"
#include "model/game.h"
#include "support/fixturemap.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvo::levels::test {

// An open field with the pads far apart: the route is a long drift, with room to dodge.
inline TileMap openField()
{
    return FixtureMap().open(1, 2, 21, 17).startPad(4, 5).goalPad(18, 15);
}

// A long way round two bends: a route of several pushes.
inline TileMap bend()
{
    return FixtureMap()
        .open(1, 2, 21, 6)
        .open(1, 7, 2, 16)
        .open(1, 15, 21, 17)
        .startPad(19, 4)
        .goalPad(19, 16);
}

// A level started as the game starts it, with the bots made to order.
inline Flight startedGame(const PreparedLevel &level, uint64_t seed = 7)
{
    Game game(level.record());
    game.startLevelOnMap(level.map(), seed);
    return game.flight();
}

struct Watched
{
    FlightResult result;
    std::vector<KeyPress> presses;
    std::vector<int32_t> intended;
    std::vector<DecisionAt> decisions;
    int32_t firstBotSeen = -1; // the first tick after which the screen showed a bot
};

inline Watched fly(const PreparedLevel &level, const Profile &who, Flight flight,
                   uint64_t motorSeed = 3,
                   std::function<Observation(const Flight &, bool)> look = {},
                   std::function<int32_t(int32_t, int32_t)> land = {})
{
    Watched w;
    FlightHooks hooks;
    hooks.presses = &w.presses;
    hooks.intended = &w.intended;
    hooks.decisions = &w.decisions;
    hooks.land = std::move(land);
    int32_t tick = 0;
    hooks.observe = [&](const Flight &g, bool all) {
        ++tick;
        const Observation o = look ? look(g, all) : observe(g, all);
        if (o.botCount > 0 && w.firstBotSeen < 0)
            w.firstBotSeen = tick;
        return o;
    };
    Game game(level.record(), flight);
    w.result = flyPlayer(level, who, game, motorSeed, hooks);
    return w;
}

// What firstDifference() gives for flights that never part: later than any flight lasts.
inline constexpr int32_t kNeverParted = 1 << 30;

// The tick of the first decision in which two flights part.
inline int32_t firstDifference(const std::vector<DecisionAt> &a, const std::vector<DecisionAt> &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (!(a[i] == b[i]))
            return std::min(a[i].tick, b[i].tick);
    }
    if (a.size() != b.size())
        return a.size() > n ? a[n].tick : b[n].tick;
    return kNeverParted;
}

// Two rooms joined by a slanted door with a quarter tile beside its corner: room for a tick or
// so of timing error, so every rung of a hand's ladder finds its own way.
inline TileMap slantedDoor()
{
    return FixtureMap()
        .open(1, 1, 10, 8)
        .open(11, 10, 21, 17)
        .set(11, 9, kTileFloor)
        .set(11, 8, 4)
        .startPad(3, 3)
        .goalPad(19, 15);
}

// A test's name for the player it flies, for the suites instantiated over players.
inline std::string playerName(const ::testing::TestParamInfo<const char *> &param)
{
    return param.param;
}

} // namespace talvo::levels::test
