// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tapes made from flown games and flown again: every program records and checks a tape here, so
// they all mean the same by "the flight reached its ending".

#include "game.h"
#include "replay.h"
#include "tape.h"

#include <cstdint>
#include <span>
#include <string>

namespace talvo {

// FNV-1a (64 bits) over every field of the flight, written out one by one in a fixed order and
// little-endian: the same number for the same flight with any compiler, and a different one for
// nearly any change to a rule.
uint64_t flightChecksum(const Flight &flight);

// The tape of a flight flown from a level start: `flown` is the game after flyFlight (its flight
// keeps the map and the level it flew; a flight changes no grade), `seed` the one the level was
// started with, `presses` those given to flyFlight. Presses of keys that do nothing are left out,
// and so are those after the ending, which never landed.
Tape recordTape(const Game &flown, uint64_t seed, std::span<const KeyPress> presses,
                const FlightRun &run);

// The ending a run reached, with the flight it left.
TapeEnding tapeEnding(const FlightRun &run, const Flight &flight);

// What flying a tape again gave: the ending it reached, and when that is not the one on the tape,
// why, in a sentence.
struct TapeReplay
{
    TapeEnding reached;
    std::string mismatch; // empty when the tape reached its ending
};

// The campaign record a tape's level starts from: its level and grades, no upgrade due.
CampaignRecord tapeRecord(const Tape &tape);
// The ticks to fly a tape's presses for (flyFlight's maxTicks) so that it reaches its ending and
// stops there: the ticks it ran, and for a tape that quit the tick its Escape lands before.
int32_t ticksToFly(const TapeEnding &ending);

// Starts the tape's level on its map with its grades and seed, as the game does, and flies its
// presses up to the tick the tape ends at (and, for a tape that quit, the Escape at that tick).
TapeReplay replayTape(const Tape &tape);

} // namespace talvo
