// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Simulated players with human limits, flying whole flights with live bots through the model's
// own rules, and the table of many such flights per level and player: what the level tool and
// the level editor call.

#include "cancellation.h"
#include "player.h"
#include "playflight.h"
#include "playstats.h"
#include "preparedlevel.h"
#include "profiles.h"
#include "workers.h"

#include <functional>
#include <string>
#include <vector>

namespace talvo::levels {

// How far a playtest has come, after each finished flight: `flights` of `planned` flights of
// `profile` on `level` are done, `wins` of them won.
struct PlaytestProgress
{
    const Profile *profile = nullptr;
    int32_t level = 0;
    int32_t flights = 0;
    int32_t wins = 0;
    int32_t planned = 0;
};

struct PlaytestOptions
{
    std::vector<int32_t> levels;
    std::vector<const Profile *> profiles;
    int32_t flights = 1000;
    bool campaign = false;
    uint64_t seed = 1;
    int32_t threads = kDefaultThreads;
    // Called after every finished flight, from the worker thread that flew it (one call at a
    // time, and for one profile and level with `flights` counting up): hand the figures over to
    // a user interface's own thread rather than touching widgets here.
    std::function<void(const PlaytestProgress &)> onFlight;
    // Checked before every flight and inside the table searches; a cancelled playtest returns
    // what it finished, with `cancelled` set.
    const Cancellation *cancel = nullptr;
    // Keeps every lost flight as a tape, to watch or fly again.
    bool tapeLosses = false;
};

// A lost flight written down: whose, on which level, its number among the level's flights (as
// its seeds have it), how it ended, after how many ticks and where the vessel was, and its tape.
struct LostFlight
{
    const Profile *profile = nullptr;
    int32_t level = 0;
    int32_t index = 0;
    Ending ending = Ending::Bots;
    int32_t ticks = 0;
    int32_t x = 0;
    int32_t y = 0;
    Tape tape;
};

struct PlaytestResult
{
    std::vector<ProfileStats> profiles;
    std::vector<double> tableSeconds; // per level of options.levels, every hand's together
    bool cancelled = false;
    // Levels that fail check's pad rules, as check words them: no flight can start or end on
    // them, so a playtest with any of these flies nothing.
    std::vector<std::string> refused;
    // With tapeLosses: every lost flight, by profile (in the options' order), level and number.
    std::vector<LostFlight> lostFlights;
};

// Plays every profile on every level, `flights` times each, on `threads` workers, which search
// the level's tables too: the profiles of one hand over every level, then the next hand's. The
// result does not depend on the number of workers. The memory kept for the tables is given back
// when it returns. A cancelled playtest keeps only the levels every profile of a hand finished.
// An exception from a worker (a search's, a flight's or onFlight's) is thrown here once all have
// stopped.
PlaytestResult runPlaytest(const std::vector<TileMap> &maps, const PlaytestOptions &options);

} // namespace talvo::levels
