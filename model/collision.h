// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geometry.h"

#include <cstdint>

namespace talvo {

// Classifies the vessel's centre against the tile under it: fsFREE, fsCONTACT, fsBEACON or
// fsHAVEN. A centre with no tile under it counts as contact, so the edge of the playfield acts
// as a wall.
int32_t classifyPosition(const TileMap &map, int32_t x, int32_t y);

} // namespace talvo
