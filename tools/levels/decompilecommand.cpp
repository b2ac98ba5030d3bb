// SPDX-License-Identifier: GPL-3.0-or-later
// decompile: a level file into one level source per level.
#include "cli.h"
#include "commands.h"
#include "levelanalysis/levelset.h"
#include "levelanalysis/notation.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace talvo::levels {

// Loads the whole level file first, then writes each level to its own levelN.txt, counting from 0,
// and stops at the first one it cannot write, leaving the earlier ones in place.
int decompileCommand(const Arguments &args)
{
    if (args.size() != 2)
        return usageError("decompile needs a level file and a directory");
    const LevelSet set = loadLevelSet(args[0]);
    if (!set.error.empty()) {
        std::cerr << set.error << "\n";
        return kExitFailed;
    }
    const std::filesystem::path dir = args[1];
    std::error_code ec;
    // With ec this does not throw; a directory that could not be made shows when a level's file
    // fails to open.
    std::filesystem::create_directories(dir, ec);
    for (size_t level = 0; level < set.levels.size(); ++level) {
        const auto path = dir / ("level" + std::to_string(level) + ".txt");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << formatLevelText(set.levels[level], "Talvo level " + std::to_string(level));
        // Closed before the test so that errors in flushing count too.
        out.close();
        if (!out) {
            std::cerr << path.string() << ": cannot write it\n";
            return kExitFailed;
        }
    }
    return 0;
}

} // namespace talvo::levels
