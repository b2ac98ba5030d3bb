// SPDX-License-Identifier: GPL-3.0-or-later
#include "playflight.h"

#include "model/collision.h"
#include "model/tapereplay.h"

#include <algorithm>

namespace talvo::levels {

namespace {

uint64_t mix(uint64_t x)
{
    // splitmix64's finaliser.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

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
    case Ending::Bots:
        break;
    }
    return "bots";
}

FlightResult flyPlayer(const PreparedLevel &level, const Profile &profile, Game &game,
                       uint64_t motorSeed, const FlightHooks &hooks)
{
    const Flight &flight = game.flight();
    Player player(level, profile);
    Motor motor(profile, motorSeed);
    auto show = [&](int32_t index) {
        Observation &screen = player.screenToShow(index);
        if (hooks.observe)
            screen = hooks.observe(flight, profile.seesAll);
        else
            observe(flight, profile.seesAll, screen);
    };
    if (profile.seesAll)
        show(0);
    else
        player.screenToShow(0) = observeStart(flight);

    // Presses on their way from the hand to the keyboard, in the order they were decided.
    struct Pending
    {
        int32_t landing;
        int32_t key;
        int32_t aim;
    };
    std::vector<Pending> pending;
    int32_t pressNumber = 0;
    FlightResult result;
    for (int32_t tick = 0; tick < kFlightTickLimit; ++tick) {
        if (const PlayerDecision d = player.decide(tick); d.key >= 0) {
            int32_t landing = motor.land(d.aim, tick);
            if (hooks.land)
                landing = std::max(tick, hooks.land(pressNumber, landing));
            ++pressNumber;
            pending.push_back({landing, d.key, d.aim});
            if (hooks.decisions)
                hooks.decisions->push_back({tick, d.key, d.aim});
        }
        for (auto p = pending.begin(); p != pending.end();) {
            if (p->landing != tick) {
                ++p;
                continue;
            }
            if (const auto direction = recordedDirection(p->key))
                game.push(*direction);
            if (hooks.presses)
                hooks.presses->push_back({tick, p->key});
            if (hooks.intended)
                hooks.intended->push_back(p->aim);
            p = pending.erase(p);
        }
        const TickResult step = game.tick();
        result.ticks = tick + 1;
        result.x = flight.vessel.x;
        result.y = flight.vessel.y;
        result.shield = flight.shield;
        result.fuel = flight.fuel;
        result.outcome = step.outcome;
        if (step.outcome == Outcome::Won || step.outcome == Outcome::Completed) {
            result.ending = Ending::Won;
            return result;
        }
        if (step.outcome == Outcome::Lost) {
            result.ending = causeOfLoss(flight);
            return result;
        }
        show(tick + 1);
    }
    result.ending = Ending::TimeLimit;
    return result;
}

uint64_t botSeed(uint64_t seed, int32_t level, int32_t index)
{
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
    FlightHooks taping = hooks;
    if (!taping.presses)
        taping.presses = &ownPresses;
    const FlightResult result = flyPlayer(level, profile, game, hand, taping);
    const FlightRun run{result.outcome, result.ticks, false};
    *hooks.tape = recordTape(game, bots, *taping.presses, run);
    return result;
}

} // namespace talvo::levels
