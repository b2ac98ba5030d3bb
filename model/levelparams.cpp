// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelparams.h"

#include "bots.h"

#include <algorithm>

namespace talvo {

// Turns a level number and grades into a flight's starting numbers; longer sensor ranges come from
// higher sensor grades.
void applyLevelParameters(Flight &flight, int32_t level, const Grades &grades)
{
    flight.level = level;
    flight.nearRange = 15 * grades.sensor + 50;
    flight.farRange = 30 * grades.sensor + 100;
    flight.lastBot = 4 * flight.level + 15;
    // Level 6 still gets 39 from the formula; level 7 gets 30, not 43.
    if (flight.level > 6)
        flight.lastBot = 30;
    flight.fuelGrade = grades.fuel;
    flight.fuel = supplyAtStart(grades.fuel);
    flight.fuelCost = 1;
    flight.shield = supplyAtStart(grades.shield);
    flight.shieldLoss = 2;
}

int32_t supplyAtStart(int32_t grade)
{
    // Grade 5 gives 300; grades up to 3 give 600, and from 7 on nothing.
    return std::clamp(1050 - 150 * grade, 0, kSupplyMax);
}

int32_t liveBotsOnLevel(int32_t level)
{
    Flight flight;
    applyLevelParameters(flight, level, Grades{});
    return lastLiveBot(flight) + 1;
}

} // namespace talvo
