// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flight.h"

#include <cstdint>

namespace talvo {

// A quarter tile is cut by the tile's centre lines, kTileHalf from its corner, and its grey
// square also reaches a disc of kQuarterDiscRadius around the tile's centre.
inline constexpr int32_t kTileHalf = kTileSize / 2;
inline constexpr int32_t kQuarterDiscRadius = 13;

// Classifies the vessel's centre against the tile under it: Free, Contact, Beacon or Haven. A
// centre with no tile under it counts as contact, so the edge of the playfield acts as a wall.
FlightStatus classifyPosition(const TileMap &map, int32_t x, int32_t y);

} // namespace talvo
