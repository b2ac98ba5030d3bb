// SPDX-License-Identifier: GPL-3.0-or-later
#include "playflight.h"

#include "model/collision.h"
#include "model/tapereplay.h"

#include <algorithm>

namespace talvo::levels {

namespace {

// The shifts, the odd multipliers and the addition can each be undone, so two different inputs
// never give the same result. The addition comes first because zero would pass through the other
// steps unchanged.
uint64_t mix(uint64_t x)
{
    // splitmix64's finaliser.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Reads the flight as the losing tick left it, so the order of the tests decides: a vessel at a
// wall with an empty tank counts as out of fuel.
Ending causeOfLoss(const Flight &flight)
{
    if (flight.fuel <= 0)
        return Ending::OutOfFuel;
    // A wall drains for every live bot at once; anything else was the bots.
    if (classifyPosition(flight.map, flight.vessel.x, flight.vessel.y) == FlightStatus::Contact)
        return Ending::Wall;
    return Ending::Bots;
}

} // namespace

const char *endingName(Ending ending)
{
    switch (ending) {
    case Ending::Won:
        return "won";
    case Ending::TimeLimit:
        return "time limit";
    case Ending::OutOfFuel:
        return "out of fuel";
    case Ending::Wall:
        return "wall";
    // Leaves the switch for the return below, so the function returns a name on every path.
    case Ending::Bots:
        break;
    }
    return "bots";
}

namespace {

// The screens a flight shows its player: after each tick, as observe() or the hooks draw them;
// the first frame shows every live bot.
class Screens
{
public:
    Screens(SimulatedPlayer &player, const Profile &profile, const FlightHooks &hooks)
        : m_player(player), m_seesAll(profile.seesAll), m_observe(hooks.observe)
    {}

    void showFirst(const Flight &flight)
    {
        // A player who sees all gets the first frame the way it gets later ones, the observe hook
        // included; for others the hook is not asked for screen 0.
        if (m_seesAll)
            show(0, flight);
        else
            m_player.screenToShow(0) = observeStart(flight);
    }

    void show(int32_t index, const Flight &flight)
    {
        Observation &screen = m_player.screenToShow(index);
        if (m_observe)
            screen = m_observe(flight, m_seesAll);
        else
            observe(flight, m_seesAll, screen);
    }

private:
    SimulatedPlayer &m_player;
    bool m_seesAll;
    // A reference to the hook itself, so the FlightHooks must outlive this object. The type has to
    // match the field's exactly: a conversion would bind it to a temporary that is soon gone.
    const std::function<Observation(const Flight &, bool)> &m_observe;
};

// Presses on their way from the player's hand to the keyboard, in the order they were decided:
// each lands at the tick the hand gives it (timing error and key rate) and pushes the game then.
class Hand
{
public:
    Hand(const Profile &profile, uint64_t motorSeed, const FlightHooks &hooks)
        : m_motor(profile, motorSeed), m_hooks(hooks)
    {}

    void send(const PlayerDecision &decision, int32_t tick)
    {
        int32_t landing = m_motor.land(decision.aim, tick);
        // A hook may move a press earlier, but not before the current tick: land() looks for the
        // exact tick, so a press put at 37 during tick 40 would stay pending for good. Here it
        // lands at 40.
        if (m_hooks.land)
            landing = std::max(tick, m_hooks.land(m_sent, landing));
        ++m_sent;
        m_pending.push_back({landing, decision.key, decision.aim});
        if (m_hooks.decisions)
            m_hooks.decisions->push_back({tick, decision.key, decision.aim});
    }

    // The presses that land before `tick` runs, on `game`.
    void land(int32_t tick, Game &game)
    {
        for (auto p = m_pending.begin(); p != m_pending.end();) {
            // Tests for equality, so this must be called for each tick in turn. Presses landing on
            // the same tick are pushed in the order they were decided.
            if (p->landing != tick) {
                ++p;
                continue;
            }
            // A key with no direction pushes nothing, yet is still noted as a press below.
            if (const auto direction = recordedDirection(p->key))
                game.push(*direction);
            if (m_hooks.presses)
                m_hooks.presses->push_back({tick, p->key});
            if (m_hooks.intended)
                m_hooks.intended->push_back(p->aim);
            p = m_pending.erase(p);
        }
    }

private:
    struct Pending
    {
        int32_t landing;
        int32_t key;
        int32_t aim;
    };
    Motor m_motor;
    const FlightHooks &m_hooks;
    std::vector<Pending> m_pending;
    int32_t m_sent = 0;
};

// The flight as it stands after a tick; the ending once the tick ended the level.
FlightResult afterTick(const Flight &flight, const TickResult &step, int32_t ticks)
{
    // While the level goes on, the ending keeps its default, the time limit.
    FlightResult result;
    result.ticks = ticks;
    result.x = flight.vessel.x;
    result.y = flight.vessel.y;
    result.shield = flight.shield;
    result.fuel = flight.fuel;
    result.outcome = step.outcome;
    if (step.outcome == Outcome::Won || step.outcome == Outcome::Completed)
        result.ending = Ending::Won;
    else if (step.outcome == Outcome::Lost)
        result.ending = causeOfLoss(flight);
    return result;
}

} // namespace

FlightResult flyPlayer(SimulatedPlayer &player, const Profile &profile, Game &game,
                       uint64_t motorSeed, const FlightHooks &hooks)
{
    const Flight &flight = game.flight();
    Screens screens(player, profile, hooks);
    Hand hand(profile, motorSeed, hooks);
    screens.showFirst(flight);
    FlightResult result;
    for (int32_t tick = 0; tick < kFlightTickLimit; ++tick) {
        if (const PlayerDecision decision = player.decide(tick); decision.key >= 0)
            hand.send(decision, tick);
        // Comes after the decision and before the tick, so a press may land in the very tick it
        // was decided in.
        hand.land(tick, game);
        const TickResult step = game.tick();
        result = afterTick(flight, step, tick + 1);
        // The tick that ends the level is not shown to the player.
        if (step.outcome == Outcome::Won || step.outcome == Outcome::Completed ||
            step.outcome == Outcome::Lost)
            return result;
        screens.show(tick + 1, flight);
    }
    result.ending = Ending::TimeLimit;
    return result;
}

FlightResult flyPlayer(const PreparedLevel &level, const Profile &profile, Game &game,
                       uint64_t motorSeed, const FlightHooks &hooks)
{
    Player player(level, profile);
    return flyPlayer(player, profile, game, motorSeed, hooks);
}

uint64_t botSeed(uint64_t seed, int32_t level, int32_t index)
{
    // Level 3, index 5 gives 0x0000000300000005; the cast to 32 bits keeps a negative index from
    // spilling into the level's half. The seed is mixed first, since otherwise seed 4 with index 5
    // would equal seed 5 with index 4.
    return mix(mix(seed) ^ (uint64_t(level) << 32 | uint32_t(index)));
}

uint64_t motorSeed(uint64_t seed, const Profile &profile, int32_t level, int32_t index)
{
    uint64_t salt = 0;
    for (const char c : profile.name)
        salt = salt * 131 + uint8_t(c);
    return mix(botSeed(seed, level, index) ^ mix(salt));
}

FlightResult playFlight(const PreparedLevel &level, const Profile &profile, uint64_t seed,
                        int32_t index, const FlightHooks &hooks)
{
    Game game(level.record());
    const uint64_t bots = botSeed(seed, level.level(), index);
    game.startLevelOnMap(level.map(), bots);
    const uint64_t hand = motorSeed(seed, profile, level.level(), index);
    if (!hooks.tape)
        return flyPlayer(level, profile, game, hand, hooks);

    std::vector<KeyPress> ownPresses;
    // The tape needs the presses even if the caller did not ask for them, so a copy of the hooks
    // gets a list of its own. A caller's list should come in empty: presses are appended to it and
    // all of it goes on the tape.
    FlightHooks taping = hooks;
    if (!taping.presses)
        taping.presses = &ownPresses;
    const FlightResult result = flyPlayer(level, profile, game, hand, taping);
    const FlightRun run{result.outcome, result.ticks, false};
    *hooks.tape = recordTape(game, bots, *taping.presses, run);
    return result;
}

} // namespace talvo::levels
