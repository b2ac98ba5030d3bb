// SPDX-License-Identifier: GPL-3.0-or-later
#include "levelparams.h"

#include <algorithm>

namespace talvo {

void prLEVELPARAMS(Game &game, int32_t level, int32_t sensorGrade, int32_t fuelGrade,
                   int32_t shieldGrade)
{
    game.iLEVEL = level;
    game.iNEAR = 15 * sensorGrade + 50;
    game.iFAR = 30 * sensorGrade + 100;
    game.iLASTBOT = 4 * game.iLEVEL + 15;
    if (game.iLEVEL > 6)
        game.iLASTBOT = 30;
    game.iFUELGRADE = fuelGrade;
    game.iFUEL = std::clamp(1050 - 150 * fuelGrade, 0, kGaugeMax);
    game.iFUELCOST = 1;
    game.iSHIELD = std::clamp(1050 - 150 * shieldGrade, 0, kGaugeMax);
    game.iSHIELDLOSS = 2;
    // A flight starts with its shield gauge green, whatever colour the last one ended in.
    game.shieldColor = clGreen;
}

std::optional<TurboIndicator> turboIndicator(int32_t fuelGrade)
{
    switch (fuelGrade) {
    case 3:
    case 4:
        return TurboIndicator{0x5555FF, "On", false};
    case 5:
        return TurboIndicator{0xC4C6E6, "Off", true};
    case 6:
        return TurboIndicator{0xD2D2D2, "Off", true};
    default:
        return std::nullopt;
    }
}

} // namespace talvo
