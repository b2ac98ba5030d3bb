// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "flight.h"
#include "game.h"

#include <cstdint>

namespace talvo {

// The model's steps of a level start and a level end, shared by the flight screen, the tests,
// the level tool and the fuzzer, so they all run the sequence the game runs.

// Once the map is in game.aMAP: the start and goal points, the bots from the seed, and the
// normal vessel frame. The seed makes the bots reproducible; the game passes the clock.
void placeStartAndBots(Game &game, uint64_t seed);

// A whole level start on a map given in memory instead of read from the level file: the
// parameters from the record, the map, then placeStartAndBots.
void startLevelOnMap(Game &game, const CampaignRecord &record, const TileMap &map, uint64_t seed);

// A level end comes in two halves around the window swap. Before the briefing screen is shown,
// a lost level or a completed game sets the hit marker, so the briefing's show handler offers no
// upgrade. After it has been shown, a won level advances, so its caption still names the level
// just won.
void levelEndBeforeSwap(CampaignRecord &record, Outcome outcome);
void levelEndAfterSwap(Game &game, CampaignRecord &record, Outcome outcome);

} // namespace talvo
