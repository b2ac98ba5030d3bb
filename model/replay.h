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

// The level start without a window: parameters from the record, the map, then start, goal and
// bots from the seed.
void startLevel(Game &game, const CampaignRecord &record, const TileMap &map, uint64_t seed);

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

// The campaign's side of an outcome, in the order the screens apply it.
void concludeFlight(Game &game, CampaignRecord &record, Outcome outcome);

} // namespace talvo
