// SPDX-License-Identifier: GPL-3.0-or-later
#include "flight.h"

#include "bots.h"
#include "collision.h"

namespace talvo {

// Reads the start and goal from the tile map, then advances the flight one tick at a time.
// findStartAndGoal has to run before flightTick, which measures the distance to the goal it
// stored. Within a tick, one status passes from the tile test through the goal test to the bots,
// and what comes back decides the outcome.
void findStartAndGoal(Flight &flight)
{
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            const uint8_t code = flight.map[size_t(mapIndex(c, r))];
            // If a code occurs twice, the last one in row order wins; if it is missing, the old
            // coordinates stay.
            if (code == kTileStart) {
                flight.vessel.x = kTileSize * c - 1;
                flight.vessel.y = kTileSize * r - 1;
            } else if (code == kTileGoal) {
                flight.goalX = kTileSize * c;
                flight.goalY = kTileSize * r;
            }
        }
    }
}

TickResult flightTick(Flight &flight)
{
    FlightStatus status = FlightStatus::Free;
    flight.frame = VesselFrame::Normal;

    flight.vessel.x += flight.vessel.dx;
    flight.vessel.y += flight.vessel.dy;

    status = classifyPosition(flight.map, flight.vessel.x, flight.vessel.y);

    // 64 bits, as in the bots' step: the vessel may be arbitrarily far off the grid.
    const int64_t gx = int64_t(flight.vessel.x) - flight.goalX;
    const int64_t gy = int64_t(flight.vessel.y) - flight.goalY;
    // Tested after the tile, so reaching the goal overrides a contact there, and the vessel is not
    // marked as hit.
    if (gx * gx + gy * gy <= kGoalRadiusSquared) {
        status = FlightStatus::Goal;
        flight.frame = VesselFrame::Goal;
        flight.vessel.dx = 0;
        flight.vessel.dy = 0;
    }
    if (status == FlightStatus::Haven)
        flight.frame = VesselFrame::Haven;
    if (status == FlightStatus::Contact) {
        flight.frame = VesselFrame::Hit;
        flight.vessel.dx = 0;
        flight.vessel.dy = 0;
    }

    // Runs last because it needs the new position and status. It can still turn Goal into Lost,
    // when a bot touches a vessel whose shield is 0.
    status = moveBots(flight, status);

    TickResult result;
    result.status = status;
    if (status == FlightStatus::Lost) {
        result.outcome = Outcome::Lost;
    } else if (status == FlightStatus::Goal && flight.level < kLastLevel) {
        result.outcome = Outcome::Won;
    } else if (status == FlightStatus::Goal && flight.level == kLastLevel) {
        result.outcome = Outcome::Completed;
    }
    return result;
}

} // namespace talvo
