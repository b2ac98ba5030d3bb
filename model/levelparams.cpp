// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelparams.h"

#include <algorithm>

namespace talvo {

void applyLevelParameters(Flight &flight, int32_t level, const Grades &grades)
{
    flight.level = level;
    flight.nearRange = 15 * grades.sensor + 50;
    flight.farRange = 30 * grades.sensor + 100;
    flight.lastBot = 4 * flight.level + 15;
    if (flight.level > 6)
        flight.lastBot = 30;
    flight.fuelGrade = grades.fuel;
    flight.fuel = std::clamp(1050 - 150 * grades.fuel, 0, kSupplyMax);
    flight.fuelCost = 1;
    flight.shield = std::clamp(1050 - 150 * grades.shield, 0, kSupplyMax);
    flight.shieldLoss = 2;
}

} // namespace talvo
