// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a gauge turns its value into what it shows, without Qt: the simulated players read the
// fuel and the shield the way the screen prints them.

#include <cstdint>

namespace talvo {

// Whole percent of min..max, rounded down: what the gauge prints and fills.
constexpr int32_t gaugePercent(int64_t progress, int64_t min, int64_t max)
{
    const int64_t range = max - min;
    if (range <= 0)
        return 0;
    const int64_t clamped = progress < min ? min : progress > max ? max : progress;
    return int32_t((clamped - min) * 100 / range);
}

} // namespace talvo
