// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a set's difficulty curve says to its designer, judged with the intervals rather than the
// point estimates: where a player's curve rises beyond the noise, where a player who should meet
// a gentle curve falls off a cliff, and where a player who should win nearly always does not.

#include "playstats.h"
#include "playtest.h"

#include <string>
#include <utility>
#include <vector>

namespace talvo::levels {

// The targets a curve is held to, by the players' names.
struct CurveTargets
{
    // Players whose curve has no cliff: no drop between neighbours above `cliffPoints`.
    std::vector<std::string> gentle = {"novice", "casual"};
    double cliffPoints = 15;
    // Players who win every level at least this often.
    std::vector<std::pair<std::string, double>> floors = {{"expert", 0.90}, {"oracle", 0.99}};
};

struct CurveFinding
{
    enum class Kind {
        Rise,          // won more often than the level before, beyond the intervals
        Cliff,         // a drop above the cliff even at the lower end of its interval
        PossibleCliff, // a drop above the cliff by its point estimate only
        BelowFloor,    // the whole interval below the player's floor
    };
    Kind kind = Kind::Rise;
    const Profile *profile = nullptr;
    int32_t level = 0; // the later level of a step, or the level below the floor
    std::string text;
};

// The 95 % interval of the drop in win rate from `earlier` to `later` (Newcombe's hybrid score
// interval, from the two Wilson intervals).
Interval dropInterval(const LevelStats &earlier, const LevelStats &later);

// Every finding of the curve, by player and level; levels that were not measured are left out,
// and a step is judged only between neighbouring levels that both were.
std::vector<CurveFinding> curveFindings(const PlaytestResult &result,
                                        const CurveTargets &targets = {});

} // namespace talvo::levels
