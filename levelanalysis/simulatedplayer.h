// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a flight asks of a simulated player, and all it tells one.

#include "observation.h"

#include <cstdint>

namespace talvo::levels {

// A key the player decides to press, and the tick it means it to land before; key -1: none.
struct PlayerDecision
{
    int32_t key = -1;
    int32_t aim = 0;

    friend bool operator==(const PlayerDecision &, const PlayerDecision &) = default;
};

// A simulated player as flyPlayer flies it: it is shown the screen after each tick and asked
// for a decision before each tick; its presses go through a hand with its profile's timing and
// key rate. The profiles' players (Player) are one kind; a new kind (a scripted one, a learner)
// implements this and flies through the same hand, screens and rules.
class SimulatedPlayer
{
public:
    virtual ~SimulatedPlayer() = default;
    // Where the screen after `index` ticks (0: the first frame) is to be put, for the flight to
    // draw it in place. Screens come in order, one a tick.
    virtual Observation &screenToShow(int32_t index) = 0;
    // What the player does before tick `tick` runs. Called once a tick, in order.
    virtual PlayerDecision decide(int32_t tick) = 0;
};

} // namespace talvo::levels
