// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace talvo {

using std::size_t;

// The playfield is a grid of square tiles; every model coordinate is an integer pixel with the
// origin at the map's top-left corner.
inline constexpr int32_t kTileSize = 26;
inline constexpr int32_t kColumns = 23;
inline constexpr int32_t kRows = 19;
inline constexpr int32_t kMapCells = kColumns * kRows;       // 437, also the size of a level record
inline constexpr int32_t kFieldWidth = kColumns * kTileSize; // 598
inline constexpr int32_t kFieldHeight = kRows * kTileSize;   // 494
inline constexpr int32_t kPresentedTop = kTileSize;          // row 0 of the map is never shown
inline constexpr int32_t kLevelCount = 10;
inline constexpr int32_t kLastLevel = kLevelCount - 1;

// Milliseconds between two flight ticks.
inline constexpr int32_t kTickMs = 30;

// Tile codes stored column by column: column c, row r lives at r + 19c.
using TileMap = std::array<uint8_t, kMapCells>;

constexpr int32_t mapIndex(int32_t column, int32_t row)
{
    return row + kRows * column;
}

} // namespace talvo
