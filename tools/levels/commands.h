// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of talvo-levels, each given the arguments after its name; each returns the exit
// status.

#include <string>
#include <vector>

namespace talvo::levels {

using Arguments = std::vector<std::string>;

int compileCommand(const Arguments &args);
int decompileCommand(const Arguments &args);
int checkCommand(const Arguments &args);
int solveCommand(const Arguments &args);
int renderCommand(const Arguments &args);
int playtestCommand(const Arguments &args);
int replayCommand(const Arguments &args);

} // namespace talvo::levels
