// SPDX-License-Identifier: GPL-3.0-or-later
#include "collision.h"

#include "game.h"

namespace talvo {

int32_t classifyPosition(const TileMap &map, int32_t x, int32_t y)
{
    // C++ division truncates toward zero and the remainder takes the dividend's sign, which is
    // what the tile rules are written for: x = -1 lies in column 0 with offset -1.
    const int32_t c = x / kTileSize;
    const int32_t r = y / kTileSize;
    if (c < 0 || c >= kColumns || r < 0 || r >= kRows)
        return fsCONTACT;

    const uint8_t code = map[size_t(mapIndex(c, r))];
    const int32_t cx = kTileSize * c + kTileHalf;
    const int32_t cy = kTileSize * r + kTileHalf;

    bool contact = false;
    switch (code) {
    case 0:
        contact = y > cy || x > cx;
        break;
    case 1:
        contact = y > cy || x < cx;
        break;
    case 4:
        contact = y < cy || x > cx;
        break;
    case 5:
        contact = y < cy || x < cx;
        break;
    case 2:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        contact = true;
        break;
    default:
        break;
    }

    int32_t status = contact ? fsCONTACT : fsFREE;
    if (code == kTileBeacon)
        status = fsBEACON;
    if (code == kTileHaven)
        status = fsHAVEN;

    // A quarter tile's grey square also reaches into the opposite quarter: contact whenever the
    // centre is closer than the disc's radius to the tile's centre.
    if (code == 0 || code == 1 || code == 4 || code == 5) {
        const int32_t u = x % kTileSize - kTileHalf;
        const int32_t v = y % kTileSize - kTileHalf;
        if (u * u + v * v < kQuarterDiscRadius * kQuarterDiscRadius)
            status = fsCONTACT;
    }
    return status;
}

} // namespace talvo
