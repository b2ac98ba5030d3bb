// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "game.h"

#include <cstdint>

namespace talvo {

// Seeds the game's generator and places all 61 slots, pushed away from the vessel's start point.
void prPLACEBOTS(Game &game, uint64_t seed);

// Steps the live bots in slot order: moves and bounces each, records its sensing class and drains
// the shield on contact. Returns the flight status, which becomes fsLOST when the shield runs out
// (the hit marker is then set as well).
int32_t prMOVEBOTS(Game &game, CampaignRecord &record, int32_t status);

// The last slot that moves: iLASTBOT, kept within the array whatever it holds.
int32_t lastLiveBot(const Game &game);

} // namespace talvo
