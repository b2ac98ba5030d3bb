// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "game.h"

#include <cstdint>

namespace talvo {

// Finds the start point (one pixel up and left of the lowest, then rightmost, start tile's
// corner) and the goal point (the goal tile's corner). A map without one keeps the old point.
void scanStartGoal(Game &game);

enum class Outcome { None, Lost, Won, Completed };

struct TickResult
{
    int32_t status = fsFREE;
    Outcome outcome = Outcome::None;
};

// One flight tick: move, classify, goal, haven, contact, bots, and the outcome. The vessel frame
// to draw is game.frame and each live bot's class is in game.sensing. The outcome's sequence
// (message, briefing, campaign transition) is left to the caller: see levelEndBeforeSwap and
// levelEndAfterSwap.
TickResult flightTick(Game &game, CampaignRecord &record);

// The level-won step that comes after the briefing screen has been shown.
void advanceLevel(Game &game, CampaignRecord &record);

inline constexpr int32_t kGoalRadiusSquared = 81;

} // namespace talvo
