// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/replay.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// A busy little level: walls, a beacon and a haven on the way, so collisions, blips and drains
// all take part.
TileMap busyMap()
{
    TileMap map;
    map.fill(kTileFloor);
    for (int32_t c = 0; c < kColumns; ++c) {
        map[size_t(mapIndex(c, 1))] = 6;
        map[size_t(mapIndex(c, 18))] = 2;
    }
    map[size_t(mapIndex(4, 6))] = kTileStart;
    map[size_t(mapIndex(18, 12))] = kTileGoal;
    map[size_t(mapIndex(8, 6))] = 0;
    map[size_t(mapIndex(9, 9))] = 11;
    map[size_t(mapIndex(6, 5))] = kTileBeacon;
    map[size_t(mapIndex(10, 5))] = kTileHaven;
    return map;
}

std::vector<KeyPress> scriptedPresses(uint32_t salt)
{
    Random keys(salt);
    std::vector<KeyPress> presses;
    for (int32_t tick = 0; tick < 400; tick += 1 + keys.bounded(12))
        presses.push_back({tick, 37 + keys.bounded(4)});
    return presses;
}

struct Trace
{
    int32_t ticks = 0;
    Flight finalFlight;
    CampaignRecord finalRecord;
    FlightRun run;
};

// Tick by tick, as the flight screen flies: the presses of a tick land, then the tick.
Trace fly(uint64_t seed, const std::vector<KeyPress> &presses)
{
    Trace trace;
    Game game(CampaignRecord{3, 1, 4, 5, true});
    game.startLevelOnMap(busyMap(), seed);
    size_t next = 0;
    for (int32_t tick = 0; tick < 600; ++tick) {
        std::vector<KeyPress> now;
        for (; next < presses.size() && presses[next].tick == tick; ++next)
            now.push_back({0, presses[next].keyCode});
        trace.run = flyFlight(game, now, 1);
        ++trace.ticks;
        if (trace.run.outcome != Outcome::None)
            break;
    }
    trace.finalFlight = game.flight();
    trace.finalRecord = game.record();
    return trace;
}

TEST(Replay, TheSeedChangesTheBotsNotTheVesselsRules)
{
    const auto presses = scriptedPresses(9);
    const Trace a = fly(1, presses);
    const Trace b = fly(2, presses);
    EXPECT_NE(a.finalFlight.bots, b.finalFlight.bots);
}

TEST(Replay, WholeFlightEqualsTickByTick)
{
    const auto presses = scriptedPresses(5);
    const Trace stepwise = fly(31, presses);

    Game game(CampaignRecord{3, 1, 4, 5, true});
    game.startLevelOnMap(busyMap(), 31);
    const FlightRun run = flyFlight(game, presses, 600);
    EXPECT_EQ(run.ticks, stepwise.ticks);
    EXPECT_EQ(run.outcome, stepwise.run.outcome);
    EXPECT_EQ(game.flight(), stepwise.finalFlight);
    EXPECT_EQ(game.record(), stepwise.finalRecord);
}

// The generator's first numbers for fixed seeds, recorded once: a recorded flight plays back
// under any compiler only while these hold.
TEST(Replay, GeneratorValuesArePinned)
{
    Random random(42);
    const uint32_t first[] = {random.next(), random.next(), random.next(), random.next()};
    EXPECT_EQ(first[0], 3270867926u);
    EXPECT_EQ(first[1], 1795671209u);
    EXPECT_EQ(first[2], 1924641435u);
    EXPECT_EQ(first[3], 1143034755u);
    // The bot placement's ranges, from seed 0.
    random.reseed(0);
    const int32_t bounded[] = {random.bounded(578), random.bounded(464), random.bounded(2),
                               random.bounded(578)};
    EXPECT_EQ(bounded[0], 456);
    EXPECT_EQ(bounded[1], 297);
    EXPECT_EQ(bounded[2], 0);
    EXPECT_EQ(bounded[3], 140);
}

// Every bot's position and speed in one number (FNV-1a over the four fields of each slot), so a
// golden flight pins the whole swarm without listing 61 bots.
uint64_t botChecksum(const Flight &flight)
{
    uint64_t hash = 14695981039346656037ULL;
    for (const Bot &bot : flight.bots) {
        for (int32_t field : {bot.x, bot.y, bot.dx, bot.dy}) {
            hash ^= uint32_t(field);
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

// What a golden flight pins: how it ended, the vessel, and every bot.
struct End
{
    Outcome outcome;
    int32_t ticks, x, y, dx, dy, fuel, shield;
    uint64_t bots;

    friend bool operator==(const End &, const End &) = default;
    friend std::ostream &operator<<(std::ostream &out, const End &e)
    {
        return out << "{" << int(e.outcome) << ", " << e.ticks << ", " << e.x << ", " << e.y << ", "
                   << e.dx << ", " << e.dy << ", " << e.fuel << ", " << e.shield << ", " << e.bots
                   << "}";
    }
};

// Recorded flights with their end states written down once. Any change to a rule, the level
// parameters, the bot placement or the random generator moves at least one of these numbers.
TEST(Replay, GoldenFlights)
{
    struct Golden
    {
        const char *name;
        CampaignRecord record;
        uint64_t seed;
        std::vector<KeyPress> presses;
        End end;
    };
    const Golden flights[] = {
        // Right along row 5 over the beacon and the haven, then down to the goal at (468, 312).
        {"win",
         {3, 1, 4, 5, true},
         2024,
         {{0, kRecordedRight}, {365, kRecordedLeft}, {365, kRecordedDown}},
         {Outcome::Won, 513, 468, 303, 0, 0, 447, 138, 7686641284097035233u}},
        // Hovering on the start pad among level 6's forty bots until they wear the shield out.
        {"bots",
         {6, 0, 6, 6, true},
         7,
         {},
         {Outcome::Lost, 459, 103, 155, 0, 0, 150, 0, 13908163051238386677u}},
        // Up into the wall of row 1: every live bot drains the shield while the vessel touches it.
        {"wall",
         {3, 0, 6, 6, true},
         99,
         {{0, kRecordedUp}},
         {Outcome::Lost, 105, 103, 51, 0, 0, 149, 0, 7474622579597180309u}},
        // The same way as the win at two pixels per tick, with the turbo of fuel grade 3.
        {"turbo",
         {5, 2, 3, 6, true},
         31337,
         {{0, kRecordedRight},
          {0, kRecordedRight},
          {182, kRecordedLeft},
          {182, kRecordedLeft},
          {182, kRecordedDown},
          {182, kRecordedDown}},
         {Outcome::Won, 257, 467, 305, 0, 0, 594, 34, 13647527447215115436u}},
    };
    for (const Golden &g : flights) {
        Game game(g.record);
        game.startLevelOnMap(busyMap(), g.seed);
        const FlightRun run = flyFlight(game, g.presses, 20000);
        const Flight &flight = game.flight();
        const End end{run.outcome,     run.ticks,        flight.vessel.x,
                      flight.vessel.y, flight.vessel.dx, flight.vessel.dy,
                      flight.fuel,     flight.shield,    botChecksum(flight)};
        EXPECT_EQ(end, g.end) << g.name;
    }
}

TEST(Replay, EscapeEndsTheFlight)
{
    Game game;
    game.startLevelOnMap(busyMap(), 5);
    const std::vector<KeyPress> presses = {
        {0, kRecordedRight}, {1, 65}, {3, kRecordedEscape}, {4, kRecordedLeft}};
    const FlightRun run = flyFlight(game, presses, 100);
    EXPECT_TRUE(run.quit);
    EXPECT_EQ(run.ticks, 3);
    EXPECT_EQ(game.flight().fuel, 149) << "a key that is no arrow costs nothing";
}

// Recorded flights keep the codes they were recorded with: Escape 27, the arrows 37 to 40.
TEST(Replay, RecordedKeyCodesArePinned)
{
    struct Case
    {
        int32_t code;
        std::optional<Direction> direction;
    };
    for (const Case &c : {Case{37, Direction::Left}, Case{38, Direction::Up},
                          Case{39, Direction::Right}, Case{40, Direction::Down},
                          Case{36, std::nullopt}, Case{41, std::nullopt}, Case{27, std::nullopt}}) {
        EXPECT_EQ(recordedDirection(c.code), c.direction) << c.code;
        if (c.direction) {
            EXPECT_EQ(recordedKeyCode(*c.direction), c.code) << c.code;
        }
    }

    Game game;
    game.startLevelOnMap(busyMap(), 5, Game::Bots::None);
    const std::vector<KeyPress> escape = {{2, 27}};
    const FlightRun run = flyFlight(game, escape, 10);
    EXPECT_TRUE(run.quit) << "27 is Escape";
    EXPECT_EQ(run.ticks, 2);
}

// The last unit of fuel goes on the push at tick 0; from then on Escape does nothing and the
// vessel drifts on to the end of the run.
TEST(Replay, EscapeWithAnEmptyTankFliesOn)
{
    Game started;
    started.startLevelOnMap(busyMap(), 5, Game::Bots::None);
    Flight flight = started.flight();
    flight.fuel = 1;
    Game game(started.record(), flight);
    const std::vector<KeyPress> presses = {
        {0, kRecordedRight}, {3, kRecordedEscape}, {7, kRecordedEscape}};
    const FlightRun run = flyFlight(game, presses, 10);
    EXPECT_FALSE(run.quit) << "Escape with an empty tank ended the flight";
    EXPECT_EQ(run.ticks, 10);
    EXPECT_EQ(run.outcome, Outcome::None);
    EXPECT_EQ(game.flight().fuel, 0);
    EXPECT_EQ(game.flight().vessel, (Vessel{113, 155, 1, 0}));
}

} // namespace
} // namespace talvo
