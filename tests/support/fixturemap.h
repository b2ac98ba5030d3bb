// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/tiles.h"

namespace talvo::levels::test {

// A map that is obstacle everywhere (code 8 stops the vessel anywhere in its tile) with open
// rectangles carved into it, so the free space is exactly what a test opens.
class FixtureMap
{
public:
    FixtureMap() { m_map.fill(8); }

    // Opens the tiles of columns c0..c1 and rows r0..r1.
    FixtureMap &open(int32_t c0, int32_t r0, int32_t c1, int32_t r1)
    {
        for (int32_t c = c0; c <= c1; ++c) {
            for (int32_t r = r0; r <= r1; ++r)
                set(c, r, kTileFloor);
        }
        return *this;
    }

    // A pad around the tile corner (26 * column, 26 * row): the four tiles that share it.
    FixtureMap &startPad(int32_t column, int32_t row) { return pad(column, row, kStartPad); }
    FixtureMap &goalPad(int32_t column, int32_t row) { return pad(column, row, kGoalPad); }

    FixtureMap &set(int32_t column, int32_t row, uint8_t code)
    {
        m_map[size_t(mapIndex(column, row))] = code;
        return *this;
    }

    const TileMap &map() const { return m_map; }
    operator const TileMap &() const { return m_map; }

private:
    FixtureMap &pad(int32_t column, int32_t row, const std::array<uint8_t, 4> &codes)
    {
        set(column - 1, row - 1, codes[0]);
        set(column, row - 1, codes[1]);
        set(column - 1, row, codes[2]);
        set(column, row, codes[3]);
        return *this;
    }

    TileMap m_map{};
};

} // namespace talvo::levels::test
