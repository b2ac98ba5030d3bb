// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay.h"

#include "levelparams.h"
#include "thrust.h"

namespace talvo {

void startLevel(Game &game, const CampaignRecord &record, const TileMap &map, uint64_t seed)
{
    prLEVELPARAMS(game, record);
    game.aMAP = map;
    prepareLevel(game, seed);
}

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

void concludeFlight(Game &game, CampaignRecord &record, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Lost:
        campaignLevelLost(record);
        break;
    case Outcome::Won:
        advanceLevel(game, record);
        break;
    case Outcome::Completed:
        campaignGameCompleted(record);
        break;
    case Outcome::None:
        break;
    }
}

} // namespace talvo
