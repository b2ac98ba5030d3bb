// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A simulated player as a person: it knows what the flight screen drew, a reaction time ago,
// and the presses it meant to make; where a press really landed it learns from a later screen.

#include "botforecast.h"
#include "model/flight.h"
#include "observation.h"
#include "preparedlevel.h"
#include "simulatedplayer.h"

#include <optional>
#include <vector>

namespace talvo::levels {

class Player : public SimulatedPlayer
{
public:
    Player(const PreparedLevel &level, const Profile &profile);

    // Where the screen after `index` ticks (0: the first frame) is to be shown to the player,
    // for the flight to draw it in place. Screens come in order, one a tick; the player keeps
    // the last few.
    Observation &screenToShow(int32_t index) override;
    // What the player does before tick `tick` runs, from the screen a reaction time old. Called
    // once a tick, in order.
    PlayerDecision decide(int32_t tick) override;

private:
    // A press the player made and has not yet seen on a screen.
    struct Press
    {
        int32_t key;
        int32_t aim; // the tick it was meant for
    };

    // What the player knows of its own vessel (playervessel.cpp).
    const Observation &screen(int32_t index) const;
    // Where screen `index` is kept in the ring of the last few.
    size_t ringSlot(int32_t index) const { return size_t(index) & (m_screens.size() - 1); }
    // Takes in screen `index`, the one after the last taken in: the vessel's place and speed,
    // and the presses in mind that the change of speed shows landed.
    void absorb(int32_t index);
    // A change of speed of `change` on one axis is a press of key `more` (change > 0) or `less`:
    // the oldest such press in mind is seen.
    void settle(int32_t change, int32_t more, int32_t less);
    // A press of `key` on `s` and `fuel` as the player expects it to land, by the model's push
    // table; nothing beyond the tables' speeds or with an empty tank.
    void applyKey(int32_t key, RouteStep &s, int32_t &fuel) const;
    // Where the vessel will be before tick `aim`, from the screen seen after `seenAt` ticks and
    // the presses in mind, and the least fuel the gauge may stand for; false when it reaches
    // the goal first.
    bool predict(int32_t seenAt, int32_t aim, RouteStep &s, int32_t &fuel) const;

    // The steps of a decision (player.cpp), in order.
    // The table the player steers by and what it plans.
    struct Course
    {
        const GoalTable *table = nullptr;
        GoalTable::Plan plan;
    };
    // The key the player presses, -1 for none, and whether it dodged a bot for it.
    struct Steer
    {
        int32_t key = -1;
        bool dodged = false;
    };
    // Faster than the tables go (a late press on top of the turbo): the key that brakes, the
    // x axis first; -1 within the tables' speeds.
    int32_t brakeKey(const RouteStep &s) const;
    // The plan of the first table of the ladder with a way on from `s`.
    Course courseFrom(const RouteStep &s, int32_t fuel) const;
    // The course's key, or a dodge's where the course heads for a bot the screen seen after
    // `seenAt` ticks shows.
    Steer steerClearOfBots(int32_t seenAt, int32_t aim, const RouteStep &s, int32_t fuel,
                           const Course &course);
    // Whether a tracked bot comes near where the course's key and the keys that follow at once
    // take the vessel.
    bool headsForBots(const RouteStep &s, int32_t fuel, const Course &course) const;
    // Presses `key`, meant to land before `aim`.
    PlayerDecision press(int32_t tick, int32_t key, int32_t aim);

    // The dodge (playerdodge.cpp).
    // The key of a dodge from `s`, where the plan of `table` heads for a bot: towards the
    // best way out, or the plan's key if no way out keeps clear of the walls.
    int32_t dodge(const RouteStep &s, int32_t fuel, const GoalTable &table,
                  const GoalTable::Plan &plan);
    // The ways out of one dodge and what each is worth.
    class WaysOut;
    // The way out of a dodge from `s` that leaves `keep` fuel: the one chosen before while it
    // is about as good as the best, else the best; none if no way out keeps clear of walls.
    std::optional<RouteStep> chooseWayOut(WaysOut &ways, const RouteStep &s, int32_t fuel,
                                          int32_t keep) const;
    // The key from `s` towards way out `to`: the plan's when it goes there, else a push on one
    // axis the tight table survives; the plan's key if none does.
    int32_t keyTowards(WaysOut &ways, const RouteStep &to, const RouteStep &s, int32_t fuel,
                       const GoalTable::Plan &plan) const;
    // Whether the one hand can still keep clear of the walls after `key` from `s` (-1: none).
    bool survives(int32_t key, const RouteStep &s, int32_t fuel) const;

    const PreparedLevel &m_level;
    const Profile &m_profile;
    // The profile's timing, worked out once: a decision asks for it every tick.
    const int32_t m_timingMargin;
    const int32_t m_pressGap;
    const int32_t m_hold;
    const std::vector<std::unique_ptr<GoalTable>> &m_tables; // the hand's ladder
    std::vector<Observation> m_screens; // the latest few (a power of two), by screen number
    int32_t m_absorbed = -1;            // the last screen taken in
    RouteStep m_seen;                   // the vessel on it, with the speed the screens show
    std::vector<Press> m_unseen;        // pressed, but not yet shown on a screen
    int32_t m_forget = 0;               // ticks past its aim a press not seen is given up
    int32_t m_nextDecision = 0;         // the hand is busy before this tick
    BotForecast m_bots;
    bool m_dodging = false; // the last decision dodged, towards m_target's speed
    RouteStep m_target;
};

} // namespace talvo::levels
