// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every option of every command of talvo-levels, parsed in one place; each command says which it
// takes.

#include "levelanalysis/profiles.h"
#include "levelanalysis/workers.h"
#include "model/campaign.h"
#include "model/levelfile.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::levels {

struct Options
{
    std::vector<std::string> positional;
    std::string file = kLevelFileName;
    int32_t fuelGrade = kSupplyGradeStart;
    bool route = false;
    // playtest
    std::vector<const Profile *> players;
    int32_t flights = 1000;
    bool campaign = false;
    uint64_t seed = 1;
    int32_t threads = kDefaultThreads;
    bool sensitivity = false;
    std::string heatmap;
    std::string tapes;
    std::string chart;
    std::string markdown;
    std::string json;
    std::string error;
};

// The options of `args` that `takes` names; any other argument starting with '-' is an error,
// the rest are positional.
Options parseOptions(const std::vector<std::string> &args,
                     std::initializer_list<std::string_view> takes);

// `text` as a whole number from `low` to `high`, or nothing.
std::optional<int32_t> parseNumber(const std::string &text, int32_t low, int32_t high);

} // namespace talvo::levels
