// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "flight.h"

#include <cstdint>

namespace talvo {

inline constexpr int32_t kSupplyMax = 600; // the most fuel or shield a flight starts with

// Derives the flight's parameters (level, sensor ranges, live bots, fuel and its cost, shield
// and its loss per contact) from the level number and the grades.
void applyLevelParameters(Flight &flight, int32_t level, const Grades &grades);

// The live bots of a level, whatever the grades.
int32_t liveBotsOnLevel(int32_t level);

// The fuel or shield a flight starts with at a grade of that supply.
int32_t supplyAtStart(int32_t grade);

// Below fuel grade 5 (the second fuel upgrade) a push may reach two pixels per tick.
constexpr bool turboOn(int32_t fuelGrade)
{
    return fuelGrade < 5;
}

} // namespace talvo
