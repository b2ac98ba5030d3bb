// SPDX-License-Identifier: GPL-3.0-or-later
#include "collision.h"

namespace talvo {

FlightStatus classifyPosition(const TileMap &map, int32_t x, int32_t y)
{
    // C++ division truncates toward zero and the remainder takes the dividend's sign, which is
    // what the tile rules are written for: x = -1 lies in column 0 with offset -1.
    const int32_t c = x / kTileSize;
    const int32_t r = y / kTileSize;
    if (c < 0 || c >= kColumns || r < 0 || r >= kRows)
        return FlightStatus::Contact;

    const int32_t cx = kTileSize * c + kTileHalf;
    const int32_t cy = kTileSize * r + kTileHalf;
    bool quarter = true;
    bool contact = false;
    switch (tileRole(map[size_t(mapIndex(c, r))])) {
    case TileRole::QuarterWallUpperLeftOpen:
        contact = y > cy || x > cx;
        break;
    case TileRole::QuarterWallUpperRightOpen:
        contact = y > cy || x < cx;
        break;
    case TileRole::QuarterWallLowerLeftOpen:
        contact = y < cy || x > cx;
        break;
    case TileRole::QuarterWallLowerRightOpen:
        contact = y < cy || x < cx;
        break;
    case TileRole::Wall:
        return FlightStatus::Contact;
    case TileRole::Beacon:
        return FlightStatus::Beacon;
    case TileRole::Haven:
        return FlightStatus::Haven;
    case TileRole::Free:
        quarter = false;
        break;
    }

    // A quarter tile's grey square also reaches into the opposite quarter: contact whenever the
    // centre is closer than the disc's radius to the tile's centre.
    if (quarter && !contact) {
        const int32_t u = x % kTileSize - kTileHalf;
        const int32_t v = y % kTileSize - kTileHalf;
        contact = u * u + v * v < kQuarterDiscRadius * kQuarterDiscRadius;
    }
    return contact ? FlightStatus::Contact : FlightStatus::Free;
}

} // namespace talvo
