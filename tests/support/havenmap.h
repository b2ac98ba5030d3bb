// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/tiles.h"

namespace talvo::test {

// Haven everywhere, so the bots decide no flight: the start tile at (5, 5) puts the vessel at
// (129, 129), the goal tile at (6, 5) puts the goal at (156, 130), so one push right reaches it
// in 19 ticks; one push left runs into the wall of tile (3, 4).
inline TileMap havenMap()
{
    TileMap map;
    map.fill(kTileHaven);
    map[size_t(mapIndex(5, 5))] = kTileStart;
    map[size_t(mapIndex(6, 5))] = kTileGoal;
    map[size_t(mapIndex(3, 4))] = 2;
    return map;
}

} // namespace talvo::test
