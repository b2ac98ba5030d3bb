// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "game.h"
#include "tcolor.h"

#include <cstdint>
#include <optional>

namespace talvo {

inline constexpr int32_t kGaugeMax = 600; // full scale of the fuel and shield gauges

// Derives the flight's parameters (iLEVEL, iNEAR, iFAR, iLASTBOT, iFUELGRADE, iFUEL, iFUELCOST,
// iSHIELD, iSHIELDLOSS) from the campaign's level number and grades, and puts the shield colour
// back to green.
void prLEVELPARAMS(Game &game, int32_t level, int32_t sensorGrade, int32_t fuelGrade,
                   int32_t shieldGrade);

inline void prLEVELPARAMS(Game &game, const CampaignRecord &record)
{
    prLEVELPARAMS(game, record.level, record.sensorGrade, record.fuelGrade, record.shieldGrade);
}

constexpr bool turboOn(int32_t fuelGrade)
{
    return fuelGrade < 5;
}

// What the turbo indicator, its text and the briefing screen's turbo hint show for a fuel grade.
// Grades outside 3..6 change none of them.
struct TurboIndicator
{
    TColor fill;
    const char *text;
    bool hintVisible;
};
std::optional<TurboIndicator> turboIndicator(int32_t fuelGrade);

} // namespace talvo
