// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game.h"

#include <cstdint>
#include <optional>
#include <span>

namespace talvo {

// A key-down event that lands between ticks: it is handled before tick number `tick` (0-based).
// Recorded flights keep the keys by the codes they have always had: Escape 27, the arrows 37 to
// 40 (left, up, right, down); every other code does nothing.
struct KeyPress
{
    int32_t tick = 0;
    int32_t keyCode = 0;

    friend bool operator==(const KeyPress &, const KeyPress &) = default;
};

inline constexpr int32_t kRecordedEscape = 27;
inline constexpr int32_t kRecordedLeft = 37;
inline constexpr int32_t kRecordedUp = 38;
inline constexpr int32_t kRecordedRight = 39;
inline constexpr int32_t kRecordedDown = 40;

// The direction a recorded arrow key pushes, and the code a push is recorded with.
std::optional<Direction> recordedDirection(int32_t keyCode);
int32_t recordedKeyCode(Direction direction);

struct FlightRun
{
    Outcome outcome = Outcome::None;
    int32_t ticks = 0; // ticks run
    bool quit = false; // Escape ended the program
};

// Flies a started level: the presses (sorted by tick) land before their tick; the flight stops
// at an outcome, at Escape, or after maxTicks ticks. From the same seed, map, record and presses
// it reproduces a flight exactly.
FlightRun flyFlight(Game &game, std::span<const KeyPress> presses, int32_t maxTicks);

} // namespace talvo
