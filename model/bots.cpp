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

void prPLACEBOTS(Game &game, uint64_t seed)
{
    game.random.reseed(seed);
    for (TBot &bot : game.aBOTS) {
        bot.X = game.random.bounded(kBotPlaceWidth) + kBotPlaceLeft;
        bot.Y = game.random.bounded(kBotPlaceHeight) + kBotPlaceTop;
        bot.DX = randomDirection(game.random);
        bot.DY = randomDirection(game.random);
        // Tested once: a shifted bot may start close to the vessel, or beyond the playfield.
        if (std::abs(bot.X - game.iX) < kBotKeepAway && std::abs(bot.Y - game.iY) < kBotKeepAway) {
            bot.X += kBotKeepAway;
            bot.Y += kBotKeepAway;
        }
    }
}

int32_t lastLiveBot(const Game &game)
{
    return std::min(game.iLASTBOT, kBotSlots - 1);
}

int32_t prMOVEBOTS(Game &game, CampaignRecord &record, int32_t status)
{
    const int64_t nearSquared = int64_t(game.iNEAR) * game.iNEAR;
    const int64_t farSquared = int64_t(game.iFAR) * game.iFAR;
    const int32_t last = lastLiveBot(game);
    for (int32_t k = 0; k <= last; ++k) {
        TBot &bot = game.aBOTS[size_t(k)];
        const int32_t nx = bot.X + bot.DX;
        const int32_t ny = bot.Y + bot.DY;
        // The reversal takes effect next tick: a bot reaches the bound before it turns back.
        if (nx <= kBotBounceLeft)
            bot.DX = -bot.DX;
        if (ny <= kBotBounceTop)
            bot.DY = -bot.DY;
        if (nx >= kBotBounceRight)
            bot.DX = -bot.DX;
        if (ny >= kBotBounceBottom)
            bot.DY = -bot.DY;
        bot.X = nx;
        bot.Y = ny;

        // 64 bits: a vessel that has drifted off the grid for long can be far enough away for
        // the squares to overflow 32 bits.
        const int64_t ox = int64_t(bot.X) - game.iX;
        const int64_t oy = int64_t(bot.Y) - game.iY;
        const int64_t d2 = ox * ox + oy * oy;

        SensingClass sensing = scHIDDEN;
        if (d2 < nearSquared)
            sensing = scNEAR;
        else if (d2 < farSquared || status == fsBEACON)
            sensing = scBLIP;
        game.sensing[size_t(k)] = sensing;

        if (d2 < kBotContactDistance * kBotContactDistance || status == fsCONTACT) {
            if (game.iSHIELD > 0 && status < fsHAVEN) {
                game.frame = VesselFrame::Hit;
                game.iSHIELD = std::max(0, game.iSHIELD - game.iSHIELDLOSS);
            }
            game.shieldColor = gaugeColor(game.iSHIELD);
            if (game.iSHIELD == 0) {
                game.iDX = 0;
                game.iDY = 0;
                game.frame = VesselFrame::Destroyed;
                record.hitMarker = true;
                status = fsLOST;
            }
        }
    }
    return status;
}

} // namespace talvo
