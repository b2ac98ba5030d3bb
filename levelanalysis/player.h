// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A simulated player as a person: it knows what the flight screen drew, a reaction time ago,
// and the presses it meant to make; where a press really landed it learns from a later screen.

#include "botforecast.h"
#include "goaltable.h"
#include "observation.h"

#include <vector>

namespace talvo::levels {

// A key the player decides to press, and the tick it means it to land before; key -1: none.
struct PlayerDecision
{
    int32_t key = -1;
    int32_t aim = 0;

    friend bool operator==(const PlayerDecision &, const PlayerDecision &) = default;
};

class Player
{
public:
    Player(const PlayLevel &level, const Profile &profile);

    // Where the screen after `index` ticks (0: the first frame) is to be shown to the player,
    // for the flight to draw it in place. Screens come in order, one a tick; the player keeps
    // the last few.
    Observation &screenToShow(int32_t index);
    // What the player does before tick `tick` runs, from the screen a reaction time old. Called
    // once a tick, in order.
    PlayerDecision decide(int32_t tick);

private:
    struct Press
    {
        int32_t key;
        int32_t aim; // the tick it was meant for
    };
    const Observation &screen(int32_t index) const;
    // Where screen `index` is kept in the ring of the last few.
    size_t ringSlot(int32_t index) const { return size_t(index) & (m_screens.size() - 1); }
    void absorb(int32_t index);
    void settle(int32_t change, int32_t more, int32_t less);
    void applyKey(int32_t key, RouteStep &s, int32_t &fuel) const;
    bool predict(int32_t seenAt, int32_t aim, RouteStep &s, int32_t &fuel) const;
    int32_t dodge(const RouteStep &s, int32_t fuel, const GoalTable &table,
                  const GoalTable::Plan &plan);

    const PlayLevel &m_level;
    const Profile &m_profile;
    // The profile's timing, worked out once: a decision asks for it every tick.
    const int32_t m_lead;
    const int32_t m_pressGap;
    const int32_t m_hold;
    const std::vector<std::unique_ptr<GoalTable>> &m_tables; // the hand's ladder
    std::vector<Observation> m_screens; // the latest few (a power of two), by screen number
    int32_t m_absorbed = -1;            // the last screen taken in
    RouteStep m_seen;                   // the vessel on it, with the speed the screens show
    std::vector<Press> m_unseen;        // pressed, but not yet shown on a screen
    int32_t m_forget = 0;               // ticks past its aim a press not seen is given up
    int32_t m_nextDecision = 0;
    BotForecast m_bots;
    bool m_dodging = false;
    RouteStep m_target;
};

} // namespace talvo::levels
