// SPDX-License-Identifier: GPL-3.0-or-later
// compile: level sources into a level file.
#include "cli.h"
#include "commands.h"
#include "levelanalysis/levelcompiler.h"

#include <iostream>

namespace talvo::levels {

int compileCommand(const Arguments &args)
{
    if (args.size() < 2)
        return usageError("compile needs an output file and at least one level source");
    const std::vector<std::string> sources(args.begin() + 1, args.end());
    return compileLevelFiles(args[0], sources, std::cerr) ? 0 : kExitFailed;
}

} // namespace talvo::levels
