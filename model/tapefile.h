// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tape read from its file, so every program that opens one refuses the same files for the same
// reasons.

#include "tape.h"

#include <string>

namespace talvo {

// The tape in the file at `path`, or why not, for a message that names the file: "no such
// file", "a directory, not a tape", "cannot read it", "longer than any tape" (the file is read no
// further than a tape can be), or readTape's "line N: ...".
TapeReading readTapeFile(const std::string &path);

} // namespace talvo
