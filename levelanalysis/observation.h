// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a simulated player sees: the flight screen after a tick, as a person reads it - the
// vessel's place, the gauges as they print and the bots the sensor draws.

#include "model/flight.h"

#include <array>
#include <cstdint>

namespace talvo::levels {

// A bot the sensor draws, in full or as a blip: both at the bot's place.
struct SeenBot
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const SeenBot &, const SeenBot &) = default;
};

// What the flight screen shows at one moment: where the vessel is (its speed is for the eye to
// take from two such moments), the gauges as they print, and the bots the sensor draws.
struct Observation
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t fuelPercent = 0; // whole percent of 0..kSupplyMax, as the gauge prints it
    int32_t shieldPercent = 0;
    int32_t botCount = 0;
    std::array<SeenBot, kBotSlots> bots{}; // the first botCount; the rest empty
};

// The screen after a tick: each live bot by the sensing class the tick gave it; `seesAll` reads
// them all.
Observation observe(const Flight &flight, bool seesAll);
// The same, written over `screen`, which holds the screen before or none. Only the bot slots
// that screen filled are cleared: the rest are empty already, and a flight shows a screen a
// tick, so clearing all 61 slots each time would be much of the cost of observing.
void observe(const Flight &flight, bool seesAll, Observation &screen);
// The first frame of a level, which shows every live bot: the sensor has not looked yet.
Observation observeStart(const Flight &flight);

// What the player reads off a fuel or shield gauge holding `units`: the whole percent of
// 0..kSupplyMax it prints, rounded down as the screen's gauges print it.
int32_t percentRead(int32_t units);
// The least and the most a gauge showing `percent` of 0..kSupplyMax may stand for.
int32_t leastBehindPercent(int32_t percent);
int32_t mostBehindPercent(int32_t percent);

} // namespace talvo::levels
