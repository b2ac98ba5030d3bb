// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace talvo::levels {

// Reads the level sources in order and writes them as one level file, as the build makes
// talvo.dat. Every fault (a source that cannot be read, a map that does not parse, a file that
// cannot be written) goes to `errors`, one per line, naming its file; the level file is then
// left as it was.
bool compileLevelFiles(const std::string &out, const std::vector<std::string> &sources,
                       std::ostream &errors);

} // namespace talvo::levels
