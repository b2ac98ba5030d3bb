// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every command of talvo-levels shares: its exit statuses, its usage, and its messages.

#include <string>

namespace talvo::levels {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

std::string usage();

// Prints the message and the usage on standard error; returns kExitUsage.
int usageError(const std::string &message);

// `text` right-aligned in `width` columns.
std::string padded(const std::string &text, size_t width);

// Writes `text` to `path`, making the directories it needs first; says so on standard error when
// it cannot.
bool writeText(const std::string &path, const std::string &text);

} // namespace talvo::levels
