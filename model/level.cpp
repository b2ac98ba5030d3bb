// SPDX-License-Identifier: GPL-3.0-or-later
#include "level.h"

#include "bots.h"
#include "levelparams.h"

namespace talvo {

// Orders the steps of a level's start and end: parameters, map, then start points and bots. The
// end is split in two, each half acting on different outcomes.
void placeStartAndBots(Game &game, uint64_t seed)
{
    scanStartGoal(game);
    prPLACEBOTS(game, seed);
    game.frame = VesselFrame::Normal;
}

void startLevelOnMap(Game &game, const CampaignRecord &record, const TileMap &map, uint64_t seed)
{
    prLEVELPARAMS(game, record);
    game.aMAP = map;
    placeStartAndBots(game, seed);
}

void levelEndBeforeSwap(CampaignRecord &record, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Lost:
        campaignLevelLost(record);
        break;
    case Outcome::Completed:
        campaignGameCompleted(record);
        break;
    // A win waits for levelEndAfterSwap, so no outcome is acted on in both halves.
    case Outcome::Won:
    case Outcome::None:
        break;
    }
}

void levelEndAfterSwap(Game &game, CampaignRecord &record, Outcome outcome)
{
    if (outcome == Outcome::Won)
        advanceLevel(game, record);
}

} // namespace talvo
