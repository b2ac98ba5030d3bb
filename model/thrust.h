// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flight.h"

#include <array>
#include <cstdint>

namespace talvo {

// The four ways a push can go.
enum class Direction : uint8_t { Left, Up, Right, Down };
inline constexpr std::array<Direction, 4> kDirections = {Direction::Left, Direction::Up,
                                                         Direction::Right, Direction::Down};

// One push of the vessel: one pixel per tick more in `direction`, within the speed limit (1, or 2
// with the turbo), for one fuel unit; and the drift rule that never leaves the vessel at rest with
// an empty tank. With an empty tank nothing changes and it returns false.
bool applyPush(Flight &flight, Direction direction);

// Escape ends the game only while fuel remains.
constexpr bool quitAllowed(const Flight &flight)
{
    return flight.fuel > 0;
}

} // namespace talvo
