// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A playtest's results as people and tools read them: the text report, the README's Markdown
// tables and JSON.

#include "playtest.h"

#include <string>

namespace talvo::levels {

// What a table was measured on, printed with it so that a reader can tell a stale one.
struct PlaytestStamp
{
    uint64_t seed = 0;
    int32_t flights = 0;
    bool campaign = false;
    std::string levelFileSha256; // of the level file flown
    std::string behaviourDigest; // digestText(behaviourDigest()) of its levels on the seed
};

// Per player: its limits, then per level the grades, the win rate with its interval, the median
// shield, fuel and time of a win, and each cause's share of the flights lost.
std::string textReport(const PlaytestResult &result, const PlaytestStamp &stamp);

// The README's tables: the stamp; the win rate and interval per level and player with the casual
// player's causes of loss as shares of all its flights; the expected attempts; and, when
// `sensitivity` has flights, the casual player's win rate beside its variants'.
std::string markdownReport(const PlaytestResult &result, const PlaytestResult &sensitivity,
                           const PlaytestStamp &stamp);

// Everything of the text report, for tools.
std::string jsonReport(const PlaytestResult &result, const PlaytestResult &sensitivity,
                       const PlaytestStamp &stamp);

} // namespace talvo::levels
