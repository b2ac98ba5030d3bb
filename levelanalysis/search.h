// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/geometry.h"
#include "model/replay.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvo::levels {

// A tile, by column and row.
struct Cell
{
    int32_t column = 0;
    int32_t row = 0;

    friend bool operator==(const Cell &, const Cell &) = default;
};

constexpr Cell cellAt(int32_t x, int32_t y)
{
    return {x / kTileSize, y / kTileSize};
}

// Where the vessel is after one tick of a route, and the speed that took it there.
struct RouteStep
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};

struct Route
{
    int32_t pushes = 0;
    int32_t ticks = 0;             // the last one reaches the goal
    std::vector<KeyPress> presses; // in the order they are made
    std::vector<RouteStep> steps;  // one per tick
};

// The route with the fewest pushes (then the fewest ticks) from the start to the goal, flown by
// the model's own tick and thrust rule with no live bots, for a flight with the given fuel grade.
// A route never touches an obstacle. None when the fuel does not reach the goal.
std::optional<Route> solveLevel(const TileMap &map, int32_t level, int32_t fuelGrade);

// Everything a vessel can do in a level, at any speed the turbo allows and with unlimited fuel,
// without touching an obstacle.
struct Reach
{
    int64_t positions = 0;
    bool goalReachable = false;
    std::optional<Cell> leavesGrid; // the tile it leaves the playfield from
    std::optional<Cell> entersRowZero;
    // The tiles the vessel's centre can pass over, by mapIndex.
    std::array<bool, kMapCells> tiles{};
};

Reach exploreLevel(const TileMap &map, int32_t level);

// The room the vessel's centre has across its direction of travel at a point of a route: the
// run of obstacle-free positions through it, in pixels (diagonal runs are 1.41 pixels a step).
int32_t passageWidth(const TileMap &map, const RouteStep &step);

} // namespace talvo::levels
