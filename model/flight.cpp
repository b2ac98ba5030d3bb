// SPDX-License-Identifier: GPL-3.0-or-later
#include "flight.h"

#include "bots.h"
#include "collision.h"

namespace talvo {

void scanStartGoal(Game &game)
{
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            const uint8_t code = game.aMAP[size_t(mapIndex(c, r))];
            if (code == kTileStart) {
                game.iX = kTileSize * c - 1;
                game.iY = kTileSize * r - 1;
            } else if (code == kTileGoal) {
                game.iGOALX = kTileSize * c;
                game.iGOALY = kTileSize * r;
            }
        }
    }
}

TickResult flightTick(Game &game, CampaignRecord &record)
{
    int32_t status = fsFREE;
    game.frame = VesselFrame::Normal;

    game.iX += game.iDX;
    game.iY += game.iDY;

    status = classifyPosition(game.aMAP, game.iX, game.iY);

    // 64 bits, as in the bots' step: the vessel may be arbitrarily far off the grid.
    const int64_t gx = int64_t(game.iX) - game.iGOALX;
    const int64_t gy = int64_t(game.iY) - game.iGOALY;
    if (gx * gx + gy * gy <= kGoalRadiusSquared) {
        status = fsGOAL;
        game.frame = VesselFrame::Goal;
        game.iDX = 0;
        game.iDY = 0;
    }
    if (status == fsHAVEN)
        game.frame = VesselFrame::Haven;
    if (status == fsCONTACT) {
        game.frame = VesselFrame::Hit;
        game.iDX = 0;
        game.iDY = 0;
    }

    status = prMOVEBOTS(game, record, status);

    TickResult result;
    result.status = status;
    if (status == fsLOST) {
        result.outcome = Outcome::Lost;
    } else if (status == fsGOAL && game.iLEVEL < kLastLevel) {
        result.outcome = Outcome::Won;
    } else if (status == fsGOAL && game.iLEVEL == kLastLevel) {
        result.outcome = Outcome::Completed;
    }
    return result;
}

void advanceLevel(Game &game, CampaignRecord &record)
{
    if (game.iLEVEL < kLastLevel)
        ++game.iLEVEL;
    campaignAdvanceLevel(record, game.iLEVEL);
}

} // namespace talvo
