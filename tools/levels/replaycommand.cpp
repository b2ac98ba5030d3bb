// SPDX-License-Identifier: GPL-3.0-or-later
// replay: a tape flown again through the rules, to see that it reaches the ending it recorded.
#include "cli.h"
#include "commands.h"
#include "model/tape.h"
#include "model/tapefile.h"
#include "model/tapereplay.h"
#include "options.h"

#include <iostream>

namespace talvo::levels {

int replayCommand(const Arguments &args)
{
    const Options options = parseOptions(args, {});
    if (!options.error.empty())
        return usageError(options.error);
    if (options.positional.size() != 1)
        return usageError("replay needs one tape file");
    const std::string &path = options.positional[0];
    const TapeReading reading = readTapeFile(path);
    if (!reading.error.empty()) {
        std::cerr << path << ": " << reading.error << "\n";
        return kExitFailed;
    }
    const TapeReplay replay = replayTape(reading.tape);
    if (!replay.mismatch.empty()) {
        std::cerr << path << ": does not reach its ending: " << replay.mismatch << "\n";
        return kExitFailed;
    }
    std::cout << path << ": reaches its ending, " << describeEnding(replay.reached) << "\n";
    return 0;
}

} // namespace talvo::levels
