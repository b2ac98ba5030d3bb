// SPDX-License-Identifier: GPL-3.0-or-later
#include "thrust.h"

#include "levelparams.h"

namespace talvo {

// Changes the vessel's speed by one step along one axis and charges fuel for it. A push already at
// the limit costs nothing but still returns true.
bool applyPush(Flight &flight, Direction direction)
{
    if (flight.fuel <= 0)
        return false;
    const int32_t limit = turboOn(flight.fuelGrade) ? 2 : 1;
    int32_t &speed = direction == Direction::Left || direction == Direction::Right
                         ? flight.vessel.dx
                         : flight.vessel.dy;
    const int32_t step = direction == Direction::Left || direction == Direction::Up ? -1 : 1;
    // The product is the speed along the push, so braking passes: dx 1 pushed left gives -1, and
    // dx becomes 0.
    if (speed * step < limit) {
        speed += step;
        flight.fuel -= flight.fuelCost;
    }
    if (flight.vessel.dx == 0 && flight.vessel.dy == 0 && flight.fuel <= 0)
        flight.vessel.dx = 1;
    return true;
}

} // namespace talvo
