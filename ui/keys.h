// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/thrust.h"

#include <cstdint>
#include <optional>

namespace talvo {

// The push an arrow key gives; none for every other key.
std::optional<Direction> arrowDirection(int qtKey);

// The Qt key of a recorded key code (0 for a code no key gives), for programs that play recorded
// presses back through the real key events.
int qtKeyForRecorded(int32_t keyCode);

} // namespace talvo
