// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tcolor.h"

#include <cstdint>

namespace talvo {

// Virtual-key codes the thrust rule knows; every other code pushes nothing.
inline constexpr int32_t kVkEscape = 27;
inline constexpr int32_t kVkLeft = 37;
inline constexpr int32_t kVkUp = 38;
inline constexpr int32_t kVkRight = 39;
inline constexpr int32_t kVkDown = 40;

struct ThrustFlags
{
    bool handled = false; // false: the tank was empty, nothing changed and nothing is shown
    bool quit = false;    // Escape with fuel left
};

// One key-down event: a push within the speed limit (1, or 2 with the turbo below fuel grade 5)
// for one fuel unit, Escape's quit request, and the drift rule that never leaves the vessel at
// rest with an empty tank.
ThrustFlags prTHRUST(int32_t keyCode, int32_t &iDX, int32_t &iDY, int32_t &iFUEL, int32_t iFUELCOST,
                     int32_t iFUELGRADE);

constexpr TColor fuelColor(int32_t fuel)
{
    return gaugeColor(fuel);
}

} // namespace talvo
