// SPDX-License-Identifier: GPL-3.0-or-later
#include "bots.h"

#include <algorithm>
#include <cstdlib>

namespace talvo {

namespace {

int32_t randomDirection(Random &random)
{
    const int32_t d = random.bounded(2) - 1;
    return d == 0 ? 1 : d;
}

} // namespace

void placeBots(Flight &flight, uint64_t seed)
{
    flight.random.reseed(seed);
    for (Bot &bot : flight.bots) {
        bot.x = flight.random.bounded(kBotPlaceWidth) + kBotPlaceLeft;
        bot.y = flight.random.bounded(kBotPlaceHeight) + kBotPlaceTop;
        bot.dx = randomDirection(flight.random);
        bot.dy = randomDirection(flight.random);
        // Tested once: a shifted bot may start close to the vessel, or beyond the playfield.
        if (std::abs(bot.x - flight.vessel.x) < kBotKeepAway &&
            std::abs(bot.y - flight.vessel.y) < kBotKeepAway) {
            bot.x += kBotKeepAway;
            bot.y += kBotKeepAway;
        }
    }
}

int32_t lastLiveBot(const Flight &flight)
{
    return std::min(flight.lastBot, kBotSlots - 1);
}

FlightStatus moveBots(Flight &flight, FlightStatus status)
{
    const int64_t nearSquared = int64_t(flight.nearRange) * flight.nearRange;
    const int64_t farSquared = int64_t(flight.farRange) * flight.farRange;
    const int32_t last = lastLiveBot(flight);
    for (int32_t k = 0; k <= last; ++k) {
        Bot &bot = flight.bots[size_t(k)];
        const int32_t nx = bot.x + bot.dx;
        const int32_t ny = bot.y + bot.dy;
        // The reversal takes effect next tick: a bot reaches the bound before it turns back.
        if (nx <= kBotBounceLeft)
            bot.dx = -bot.dx;
        if (ny <= kBotBounceTop)
            bot.dy = -bot.dy;
        if (nx >= kBotBounceRight)
            bot.dx = -bot.dx;
        if (ny >= kBotBounceBottom)
            bot.dy = -bot.dy;
        bot.x = nx;
        bot.y = ny;

        // 64 bits: a vessel that has drifted off the grid for long can be far enough away for
        // the squares to overflow 32 bits.
        const int64_t ox = int64_t(bot.x) - flight.vessel.x;
        const int64_t oy = int64_t(bot.y) - flight.vessel.y;
        const int64_t d2 = ox * ox + oy * oy;

        Sensing sensing = Sensing::Hidden;
        if (d2 < nearSquared)
            sensing = Sensing::Near;
        else if (d2 < farSquared || status == FlightStatus::Beacon)
            sensing = Sensing::Blip;
        flight.sensing[size_t(k)] = sensing;

        if (d2 < kBotContactDistance * kBotContactDistance || status == FlightStatus::Contact) {
            if (flight.shield > 0 && drainsShield(status)) {
                flight.frame = VesselFrame::Hit;
                flight.shield = std::max(0, flight.shield - flight.shieldLoss);
            }
            if (flight.shield == 0) {
                flight.vessel.dx = 0;
                flight.vessel.dy = 0;
                flight.frame = VesselFrame::Destroyed;
                status = FlightStatus::Lost;
            }
        }
    }
    return status;
}

} // namespace talvo
