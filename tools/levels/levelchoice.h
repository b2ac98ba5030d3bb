// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The levels a command works on, from the level file of its options.

#include "levelanalysis/levelset.h"
#include "options.h"

#include <optional>
#include <string>

namespace talvo::levels {

// A level file as the game reads it: all ten levels, or a message on standard error.
std::optional<LevelSet> loadAllLevels(const std::string &file);

// The level named on the command line, from the level file of the options.
struct ChosenLevel
{
    int32_t level = 0;
    TileMap map{};
    int status = 0; // non-zero when there is no such level
};
ChosenLevel chooseLevel(const Options &options, const std::string &levelArgument);

} // namespace talvo::levels
