// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/geometry.h"
#include "search.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo::levels {

// One thing wrong with a level, where a tile can be named: the level editor marks it there.
struct LevelProblem
{
    int32_t column = -1; // -1 with the row when the problem has no one place
    int32_t row = -1;
    std::string message; // without the level and the place: "no start pad"
};

// What a level author needs to know about one level.
struct LevelReport
{
    int32_t level = 0;
    int32_t bots = 0;           // live bots in the flight
    std::optional<Route> route; // the fewest pushes for a player without upgrades
    int32_t narrowest = 0;      // pixels across the narrowest passage on that route
    Cell narrowestAt;
    // Where the goal cannot be reached at all: every tile the vessel can get to, so that the
    // wall that shuts it in can be seen.
    std::vector<Cell> reachable;
    // Each names the level and, where there is one, the column and row: "level 3, column 5, row
    // 0: ...". Empty when the level passes.
    std::vector<std::string> failures;
    // The same, one for each failure and in its order, with the place apart from the words.
    std::vector<LevelProblem> problems;
};

// A level passes when it has one complete start pad and one complete goal pad, the vessel can
// neither leave the playfield nor reach the hidden row 0 at any speed, and a player with the
// starting fuel and no turbo can win it using no more than half of that fuel.
LevelReport checkLevel(const TileMap &map, int32_t level);

// The pad rules alone, which every flight needs (a level without them cannot start or end): a
// report with no route, whose failures are check's for the pads.
LevelReport checkStructure(const TileMap &map, int32_t level);

// Flies a route through the model's flyFlight with no live bots.
FlightRun replayRoute(const TileMap &map, int32_t level, int32_t fuelGrade, const Route &route);

} // namespace talvo::levels
