// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A simulated player as a person: it knows what the flight screen drew, a reaction time ago,
// and the presses it meant to make; where a press really landed it learns from a later screen.

#include "model/flight.h"
#include "playlevel.h"

#include <array>
#include <vector>

namespace talvo::levels {

// A bot the sensor draws, in full or as a blip: both at the bot's place.
struct SeenBot
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const SeenBot &, const SeenBot &) = default;
};

// What the flight screen shows at one moment: where the vessel is (its speed is for the eye to
// take from two such moments), the gauges as they print, and the bots the sensor draws.
struct Observation
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t fuelPercent = 0; // whole percent of 0..kSupplyMax, as the gauge prints it
    int32_t shieldPercent = 0;
    int32_t botCount = 0;
    std::array<SeenBot, kBotSlots> bots{}; // the first botCount; the rest empty
};

// The screen after a tick: each live bot by the sensing class the tick gave it; `seesAll` reads
// them all.
Observation observe(const Flight &flight, bool seesAll);
// The same into `screen`, which holds an earlier screen or none: only the slots that one showed
// are cleared, since a flight shows a screen a tick and clearing every slot each time was a
// third of the work.
void observe(const Flight &flight, bool seesAll, Observation &screen);
// The first frame of a level, which shows every live bot: the sensor has not looked yet.
Observation observeStart(const Flight &flight);

// What the player reads off a fuel or shield gauge holding `units`: the whole percent of
// 0..kSupplyMax it prints, rounded down as the screen's gauges print it.
int32_t percentRead(int32_t units);
// The least and the most a gauge showing `percent` of 0..kSupplyMax may stand for.
int32_t leastBehindPercent(int32_t percent);
int32_t mostBehindPercent(int32_t percent);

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
    struct BotTrack
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t dx = 0;
        int32_t dy = 0;
    };
    // How far ahead a bot's way is followed, and in what steps where it turns at an edge.
    static constexpr int32_t kHorizon = 44;
    static constexpr int32_t kHorizonStep = 2;
    // A wall within the horizon is found from the level's kept drift runs.
    static_assert(kHorizon < PlayLevel::kLongestRun);
    // A tracked bot from the moment the decided press lands: where it starts, and where it is
    // at each step of the horizon if it turns at an edge on the way. The same for every way
    // out a decision weighs, so it is worked out once per decision.
    struct BotAhead
    {
        int32_t x = 0;
        int32_t y = 0;
        bool turns = false;
        bool stepped = false; // stepX and stepY followed, and the box made exact
        // The box it keeps to over the horizon.
        int32_t lowX = 0;
        int32_t highX = 0;
        int32_t lowY = 0;
        int32_t highY = 0;
        std::array<int32_t, kHorizon / kHorizonStep + 1> stepX{};
        std::array<int32_t, kHorizon / kHorizonStep + 1> stepY{};
    };

    const Observation &screen(int32_t index) const;
    // Where screen `index` is kept in the ring of the last few.
    size_t ringSlot(int32_t index) const { return size_t(index) & (m_screens.size() - 1); }
    void absorb(int32_t index);
    void settle(int32_t change, int32_t more, int32_t less);
    void applyKey(int32_t key, RouteStep &s, int32_t &fuel) const;
    bool predict(int32_t seenAt, int32_t aim, RouteStep &s, int32_t &fuel) const;
    void trackBots(const Observation &o, int32_t seenAt);
    // Follows each tracked bot `elapsed` ticks on, where the decided press lands, and keeps
    // only those that may come near a vessel there at `from`.
    void lookAhead(int32_t elapsed, const RouteStep &from);
    // The steps of tracked bot `i`, which turns at an edge within the horizon.
    void followFold(int32_t i) const;
    // The nearest a tracked bot comes to the vessel flying on from `s` within the horizon,
    // squared, and at most kDangerRadius squared: nearer than that is all a decision weighs.
    int32_t danger(const RouteStep &s, int32_t enough = 0, int32_t walls = -1) const;
    static bool apart(int32_t p, int32_t v, int32_t length);
    static double closest(double px, double py, double vx, double vy, int32_t length);
    int32_t wallTicks(const RouteStep &s) const;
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
    std::array<BotTrack, kBotSlots> m_tracks{};
    // Steps are followed as danger() first needs them.
    mutable std::array<BotAhead, kBotSlots> m_ahead{};
    int32_t m_trackCount = 0;
    int32_t m_reach = 0;
    bool m_dodging = false;
    RouteStep m_target;
};

} // namespace talvo::levels
