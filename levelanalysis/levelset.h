// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talvo::levels {

// The largest level file that is read. Ten levels are 4370 bytes, so a file this large holds no
// level set anyone made; it is refused by its size before a byte of it is read.
inline constexpr uintmax_t kMaxLevelSetBytes = uintmax_t(1) << 20; // 1 MiB

// The levels of a level file.
struct LevelSet
{
    std::vector<TileMap> levels;
    std::string error; // "PATH: reason" when the file is missing, unreadable or not whole records
};

// The level records in a level file's bytes, byte j of a record in cell j: whole 437-byte
// records, or no levels and the reason. `path` only names the file in the message.
LevelSet parseLevelSet(const std::string &path, std::span<const unsigned char> bytes);

// Reads the file at `path` once and parses it. Its first record is read with the game's own
// reader first, so a file is missing, a directory or unreadable exactly when the game finds it so.
LevelSet loadLevelSet(const std::string &path);

// Writes the records in order, the one writer of level files (the level compiler's and the
// editor's). The file appears complete or not at all: a failed build or save never leaves a
// truncated level file for the game to stumble on. A set saved over a file keeps its
// permissions. The error reads "PATH: cannot write it: reason".
bool saveLevelSet(const std::string &path, const std::vector<TileMap> &levels, std::string &error);

} // namespace talvo::levels
