// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace talvo::editor {

// The check's words begin with the level in lower case; a line of its own begins with a capital.
QString sentence(const std::string &words);

// Reasons one to a line, the first few only: a random file can have dozens, which the check's
// list shows in full.
QString reasonLines(const std::vector<std::string> &reasons);

} // namespace talvo::editor
