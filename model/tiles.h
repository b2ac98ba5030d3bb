// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geometry.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace talvo {

// What a tile does to the vessel's centre over it.
enum class TileRole : uint8_t {
    Free,
    Wall,                     // contact anywhere on the tile
    QuarterWallUpperLeftOpen, // contact everywhere but the open quarter and its corner
    QuarterWallUpperRightOpen,
    QuarterWallLowerLeftOpen,
    QuarterWallLowerRightOpen,
    Beacon, // every bot shows on the sensor
    Haven,  // bots do no harm
};

// One tile code: its role, what a level author calls it, and how a level source writes it (one
// character per half: '.' open, '#' grey, '_' grey lower quarter, '^' grey upper quarter).
struct TileKind
{
    uint8_t code;
    TileRole role;
    std::string_view name;
    std::string_view glyph;
};

// Codes 0..23 have a picture in the tile sheet; every code above acts as free space and shows
// the picture of the code before it in the sheet's memory.
inline constexpr int32_t kTilePictures = 24;

inline constexpr std::array<TileKind, kTilePictures> kTileKinds = {{
    {0, TileRole::QuarterWallUpperLeftOpen, "lower-right quarter wall", "._"},
    {1, TileRole::QuarterWallUpperRightOpen, "lower-left quarter wall", "_."},
    {2, TileRole::Wall, "lower half wall", "__"},
    {3, TileRole::Beacon, "beacon", "**"},
    {4, TileRole::QuarterWallLowerLeftOpen, "upper-right quarter wall", ".^"},
    {5, TileRole::QuarterWallLowerRightOpen, "upper-left quarter wall", "^."},
    {6, TileRole::Wall, "upper half wall", "^^"},
    {7, TileRole::Haven, "haven", "()"},
    {8, TileRole::Wall, "three-quarter wall, lower right open", "#^"},
    {9, TileRole::Wall, "three-quarter wall, lower left open", "^#"},
    {10, TileRole::Wall, "right half wall", ".#"},
    {11, TileRole::Wall, "left half wall", "#."},
    {12, TileRole::Wall, "three-quarter wall, upper right open", "#_"},
    {13, TileRole::Wall, "three-quarter wall, upper left open", "_#"},
    {14, TileRole::Free, "grey floor", "##"},
    {15, TileRole::Free, "open floor", ".."},
    {16, TileRole::Free, "start pad, upper left", "/S"},
    {17, TileRole::Free, "start pad, upper right", "S\\"},
    {18, TileRole::Free, "goal pad, upper left", "/G"},
    {19, TileRole::Free, "goal pad, upper right", "G\\"},
    {20, TileRole::Free, "start pad, lower left", "\\S"},
    {21, TileRole::Free, "start pad, lower right", "S/"},
    {22, TileRole::Free, "goal pad, lower left", "\\G"},
    {23, TileRole::Free, "goal pad, lower right", "G/"},
}};

constexpr TileRole tileRole(uint8_t code)
{
    return code < kTilePictures ? kTileKinds[code].role : TileRole::Free;
}

// Tile codes with a part of their own in the rules.
inline constexpr uint8_t kTileBeacon = 3;
inline constexpr uint8_t kTileHaven = 7;
inline constexpr uint8_t kTileGreyFloor = 14; // drawn grey, but free
inline constexpr uint8_t kTileFloor = 15;
inline constexpr uint8_t kTileStart = 21;
inline constexpr uint8_t kTileGoal = 23;

// The four tiles of a pad around a tile corner: top-left, top-right, bottom-left, bottom-right.
// Only the bottom-right one (kTileStart, kTileGoal) places the start or the goal.
inline constexpr std::array<uint8_t, 4> kStartPad = {16, 17, 20, kTileStart};
inline constexpr std::array<uint8_t, 4> kGoalPad = {18, 19, 22, kTileGoal};

} // namespace talvo
