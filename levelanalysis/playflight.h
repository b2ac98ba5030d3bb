// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One whole flight of a simulated player through the model's own rules, how it ended, and the
// seeds that make each flight of a table its own.

#include "model/game.h"
#include "model/replay.h"
#include "model/tape.h"
#include "player.h"
#include "simulatedplayer.h"

#include <functional>
#include <vector>

namespace talvo::levels {

// How a flight ended; a loss has one cause, the first of these that holds: the time limit, out
// of fuel (the tank was empty when the flight ended), a wall (the vessel was at one when the
// shield ran out), the bots.
enum class Ending : uint8_t { Won, TimeLimit, OutOfFuel, Wall, Bots };
inline constexpr int32_t kEndings = 5;
const char *endingName(Ending ending);

struct FlightResult
{
    Ending ending = Ending::TimeLimit;
    int32_t ticks = 0;
    int32_t shield = 0;
    int32_t fuel = 0;
    int32_t x = 0; // where the vessel was at the end
    int32_t y = 0;
    Outcome outcome = Outcome::None; // the model's, at the end
};

// Ticks (5 min) after which a flight that is neither won nor lost counts as lost.
inline constexpr int32_t kFlightTickLimit = 300000 / kTickMs;

// A decision of the player as it made it: the tick, the key and the tick it aimed at.
struct DecisionAt
{
    int32_t tick = 0;
    int32_t key = -1;
    int32_t aim = 0;

    friend bool operator==(const DecisionAt &, const DecisionAt &) = default;
};

// What a test can watch or change in a flight.
struct FlightHooks
{
    // The screen the player is given after each tick (by default observe()).
    std::function<Observation(const Flight &, bool seesAll)> observe;
    std::vector<KeyPress> *presses = nullptr;     // as they land
    std::vector<int32_t> *intended = nullptr;     // the tick each landed press was aimed at
    std::vector<DecisionAt> *decisions = nullptr; // as the player makes them
    // Moves where press number `press` (from 0) lands, from the tick the hand gave it.
    std::function<int32_t(int32_t press, int32_t landing)> land;
    // The whole flight written down, for playFlight's flights: to watch or fly again.
    Tape *tape = nullptr;
};

// Flies a started level with a simulated player to its end, its presses through a hand with
// `profile`'s timing and key rate, its screens as `profile` sees them.
FlightResult flyPlayer(SimulatedPlayer &player, const Profile &profile, Game &game,
                       uint64_t motorSeed, const FlightHooks &hooks = {});
// The same with the profile's own player (Player) on the prepared level.
FlightResult flyPlayer(const PreparedLevel &level, const Profile &profile, Game &game,
                       uint64_t motorSeed, const FlightHooks &hooks = {});

// The seeds of flight `index`: the bots depend on the level and the index alone, so every
// profile meets the same bots; the player's hand also on the profile.
uint64_t botSeed(uint64_t seed, int32_t level, int32_t index);
uint64_t motorSeed(uint64_t seed, const Profile &profile, int32_t level, int32_t index);

// One whole flight: level start with the bots from the seed, then the player; with
// hooks.tape, written down as a tape too (recordTape, as the game records a person's flight).
FlightResult playFlight(const PreparedLevel &level, const Profile &profile, uint64_t seed,
                        int32_t index, const FlightHooks &hooks = {});

} // namespace talvo::levels
