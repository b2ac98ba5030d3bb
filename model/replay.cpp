// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay.h"

#include "thrust.h"

namespace talvo {

FlightRun flyFlight(Game &game, CampaignRecord &record, std::span<const KeyPress> presses,
                    int32_t maxTicks)
{
    FlightRun run;
    size_t next = 0;
    while (run.ticks < maxTicks) {
        for (; next < presses.size() && presses[next].tick <= run.ticks; ++next) {
            const ThrustFlags flags = prTHRUST(presses[next].keyCode, game.iDX, game.iDY,
                                               game.iFUEL, game.iFUELCOST, game.iFUELGRADE);
            if (flags.quit) {
                run.quit = true;
                return run;
            }
        }
        const TickResult tick = flightTick(game, record);
        ++run.ticks;
        if (tick.outcome != Outcome::None) {
            run.outcome = tick.outcome;
            return run;
        }
    }
    return run;
}

} // namespace talvo
