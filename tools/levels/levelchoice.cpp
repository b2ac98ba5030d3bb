// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelchoice.h"

#include "cli.h"

#include <iostream>

namespace talvo::levels {

// Loads level files for the commands and reports what is wrong with them. loadAllLevels() insists
// on exactly kLevelCount levels, while chooseLevel() takes a file of another length and picks one
// level from it. Both print their own messages, so a caller has only to pass the failure on.
std::optional<LevelSet> loadAllLevels(const std::string &file)
{
    LevelSet set = loadLevelSet(file);
    if (!set.error.empty()) {
        std::cerr << set.error << "\n";
        return std::nullopt;
    }
    if (set.levels.size() != size_t(kLevelCount)) {
        std::cerr << file << ": " << set.levels.size() * size_t(kMapCells)
                  << " bytes; the game reads " << kLevelCount << " levels of " << kMapCells
                  << " bytes, " << kLevelFileSize << " bytes\n";
        return std::nullopt;
    }
    return set;
}

ChosenLevel chooseLevel(const Options &options, const std::string &levelArgument)
{
    ChosenLevel chosen;
    const LevelSet set = loadLevelSet(options.file);
    if (!set.error.empty()) {
        std::cerr << set.error << "\n";
        chosen.status = kExitFailed;
        return chosen;
    }
    // The upper bound follows the file: with three levels loaded, the last valid number is 2.
    const auto level = parseNumber(levelArgument, 0, int32_t(set.levels.size()) - 1);
    if (!level) {
        // usageError() returns a non-zero status, which tells the caller that level and map are
        // still defaults.
        chosen.status =
            usageError("no level " + levelArgument + " in " + options.file +
                       " (it holds levels 0 to " + std::to_string(set.levels.size() - 1) + ")");
        return chosen;
    }
    chosen.level = *level;
    chosen.map = set.levels[size_t(*level)];
    return chosen;
}

} // namespace talvo::levels
