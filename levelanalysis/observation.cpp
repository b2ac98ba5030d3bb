// SPDX-License-Identifier: GPL-3.0-or-later
#include "observation.h"

#include "model/bots.h"
#include "model/levelparams.h"

#include <algorithm>

namespace talvo::levels {

Observation observe(const Flight &flight, bool seesAll)
{
    Observation o;
    observe(flight, seesAll, o);
    return o;
}

void observe(const Flight &flight, bool seesAll, Observation &o)
{
    o.x = flight.vessel.x;
    o.y = flight.vessel.y;
    o.fuelPercent = percentRead(flight.fuel);
    o.shieldPercent = percentRead(flight.shield);
    // Every live bot is written to slot `count`, and `count` moves on past a shown one only,
    // so a hidden bot's slot is written empty and taken by the next shown bot. Which bots are
    // hidden changes from tick to tick: a branch on it would often be mispredicted, and costs
    // more than the writes.
    const int32_t last = lastLiveBot(flight);
    const int32_t before = o.botCount;
    int32_t count = 0;
    for (int32_t k = 0; k <= last; ++k) {
        const Bot &bot = flight.bots[size_t(k)];
        const bool shown = seesAll || flight.sensing[size_t(k)] != Sensing::Hidden;
        o.bots[size_t(count)] = shown ? SeenBot{bot.x, bot.y} : SeenBot{};
        count += int32_t(shown);
    }
    // The slots past these that the screen before filled: those bots are not on this one.
    std::fill(o.bots.begin() + count, o.bots.begin() + std::max(count, before), SeenBot{});
    o.botCount = count;
}

Observation observeStart(const Flight &flight)
{
    return observe(flight, true);
}

int32_t percentRead(int32_t units)
{
    return std::clamp(units, 0, kSupplyMax) * 100 / kSupplyMax;
}

int32_t leastBehindPercent(int32_t percent)
{
    // The smallest value whose whole percent reaches `percent`.
    return (percent * kSupplyMax + 99) / 100;
}

int32_t mostBehindPercent(int32_t percent)
{
    return percent >= 100 ? kSupplyMax : leastBehindPercent(percent + 1) - 1;
}

} // namespace talvo::levels
