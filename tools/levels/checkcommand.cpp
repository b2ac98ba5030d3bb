// SPDX-License-Identifier: GPL-3.0-or-later
// check: every level of the level file against the level rules, with a table of what the check
// found.
#include "cli.h"
#include "commands.h"
#include "levelanalysis/levelcheck.h"
#include "levelchoice.h"

#include <iostream>

namespace talvo::levels {

namespace {

// The table's line of a level: its number, the shortest route, the bots and the narrowest passage.
std::string checkLine(int32_t level, const LevelReport &report)
{
    std::string line = padded(std::to_string(level), 5);
    if (!report.route)
        return line + padded("-", 8) + padded("-", 7) + padded(std::to_string(report.bots), 6) +
               "  -";
    return line + padded(std::to_string(report.route->pushes), 8) +
           padded(std::to_string(report.route->ticks), 7) + padded(std::to_string(report.bots), 6) +
           "  " + std::to_string(report.narrowest) + " px at column " +
           std::to_string(report.narrowestAt.column) + ", row " +
           std::to_string(report.narrowestAt.row);
}

} // namespace

int checkCommand(const Arguments &args)
{
    const Options options = parseOptions(args, {"--file"});
    if (!options.error.empty())
        return usageError(options.error);
    if (!options.positional.empty())
        return usageError("check takes no arguments but --file");
    const auto loaded = loadAllLevels(options.file);
    if (!loaded)
        return kExitFailed;
    const LevelSet &set = *loaded;

    std::cout << "level  pushes  ticks  bots  narrowest passage\n";
    std::vector<std::string> failures;
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const LevelReport report = checkLevel(set.levels[size_t(level)], level);
        std::cout << checkLine(level, report) << "\n";
        failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    }
    std::cout.flush();
    for (const std::string &failure : failures)
        std::cerr << options.file << ": " << failure << "\n";
    if (!failures.empty())
        return kExitFailed;
    std::cout << "all " << kLevelCount << " levels pass\n";
    return 0;
}

} // namespace talvo::levels
