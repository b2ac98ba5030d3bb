// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/geometry.h"

#include <string>
#include <vector>

namespace talvo::levels {

// The levels of a level file, read record by record with the game's own reader.
struct LevelSet
{
    std::vector<TileMap> levels;
    std::string error; // set when the file is missing, unreadable or not whole records
};

LevelSet loadLevelSet(const std::string &path);

// Writes the records in order. The file appears complete or not at all: a failed build never
// leaves a truncated level file for the game to stumble on.
bool saveLevelSet(const std::string &path, const std::vector<TileMap> &levels, std::string &error);

} // namespace talvo::levels
