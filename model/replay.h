// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "campaign.h"
#include "flight.h"
#include "game.h"

#include <cstdint>
#include <span>

namespace talvo {

// A key-down event that lands between ticks: it is handled before tick number `tick` (0-based).
struct KeyPress
{
    int32_t tick = 0;
    int32_t keyCode = 0;

    friend bool operator==(const KeyPress &, const KeyPress &) = default;
};

struct FlightRun
{
    Outcome outcome = Outcome::None;
    int32_t ticks = 0; // ticks run
    bool quit = false; // Escape ended the program
};

// Flies a started level: the presses (sorted by tick) go through the thrust rule before their
// tick; the flight stops at an outcome, at Escape, or after maxTicks ticks. From the same seed,
// map, record and presses it reproduces a flight exactly.
FlightRun flyFlight(Game &game, CampaignRecord &record, std::span<const KeyPress> presses,
                    int32_t maxTicks);

} // namespace talvo
