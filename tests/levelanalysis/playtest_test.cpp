// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated players: what they may see, when they act, how their hands press, and the
// statistics over many flights.
#include "levelanalysis/levelset.h"
#include "levelanalysis/playreport.h"
#include "levelanalysis/playtest.h"
#include "model/bots.h"
#include "model/collision.h"
#include "model/game.h"
#include "model/levelparams.h"
#include "support/fixturemap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace talvo::levels {
namespace {

using test::FixtureMap;

// An open field with the pads far apart: the route is a long drift, with room to dodge.
TileMap openField()
{
    return FixtureMap().open(1, 2, 21, 17).startPad(4, 5).goalPad(18, 15);
}

// A long way round two bends: a route of several pushes.
TileMap bend()
{
    return FixtureMap()
        .open(1, 2, 21, 6)
        .open(1, 7, 2, 16)
        .open(1, 15, 21, 17)
        .startPad(19, 4)
        .goalPad(19, 16);
}

// A level started as the game starts it, with the bots made to order.
Flight startedGame(const PlayLevel &level, uint64_t seed = 7)
{
    Game game(level.record());
    game.startLevelOnMap(level.map(), seed);
    return game.flight();
}

struct Watched
{
    FlightResult result;
    std::vector<KeyPress> presses;
    std::vector<int32_t> intended;
    std::vector<DecisionAt> decisions;
    int32_t firstBotSeen = -1; // the first tick after which the screen showed a bot
};

Watched fly(const PlayLevel &level, const Profile &who, Flight flight, uint64_t motorSeed = 3,
            std::function<Observation(const Flight &, bool)> look = {},
            std::function<int32_t(int32_t, int32_t)> land = {})
{
    Watched w;
    FlightHooks hooks;
    hooks.presses = &w.presses;
    hooks.intended = &w.intended;
    hooks.decisions = &w.decisions;
    hooks.land = std::move(land);
    int32_t tick = 0;
    hooks.observe = [&](const Flight &g, bool all) {
        ++tick;
        const Observation o = look ? look(g, all) : observe(g, all);
        if (o.botCount > 0 && w.firstBotSeen < 0)
            w.firstBotSeen = tick;
        return o;
    };
    Game game(level.record(), flight);
    w.result = flyPlayer(level, who, game, motorSeed, hooks);
    return w;
}

// The tick of the first decision in which two flights part (a large number if they never do).
int32_t firstDifference(const std::vector<DecisionAt> &a, const std::vector<DecisionAt> &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (!(a[i] == b[i]))
            return std::min(a[i].tick, b[i].tick);
    }
    if (a.size() != b.size())
        return a.size() > n ? a[n].tick : b[n].tick;
    return 1 << 30;
}

// Two rooms joined by a slanted door with a quarter tile beside its corner: room for a tick or
// so of timing error, so every rung of a hand's ladder finds its own way.
TileMap slantedDoor()
{
    return FixtureMap()
        .open(1, 1, 10, 8)
        .open(11, 10, 21, 17)
        .set(11, 9, kTileFloor)
        .set(11, 8, 4)
        .startPad(3, 3)
        .goalPad(19, 15);
}

// FNV-1a, 64 bits, over a run of numbers: a fingerprint of a table or a flight to record once.
class Digest
{
public:
    void add(uint64_t value)
    {
        for (int32_t i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 1099511628211ULL;
        }
    }
    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ULL;
};

TEST(Playtest, ProfilesAreTheNamedHumanLimits)
{
    struct Row
    {
        const char *name;
        int32_t reaction;
        double sd;
        int32_t gap;  // ticks: 1000 ms / (presses a second * 30 ms), rounded up
        int32_t lead; // two standard deviations, rounded up
        int32_t hold; // the gap (at least a tick), the lead and two ticks more if there is one
        bool seesAll;
    };
    const Row rows[] = {{"novice", 10, 3, 9, 6, 17, false},
                        {"casual", 8, 2, 6, 4, 12, false},
                        {"expert", 6, 1, 5, 2, 9, false},
                        {"oracle", 0, 0, 0, 0, 1, true}};
    ASSERT_EQ(playerProfiles().size(), std::size(rows));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Profile &p = profile(row.name);
        EXPECT_EQ(p.reaction, row.reaction);
        EXPECT_EQ(p.timingSd, row.sd);
        EXPECT_EQ(p.pressGap(), row.gap);
        EXPECT_EQ(p.lead(), row.lead);
        EXPECT_EQ(p.holdTicks(), row.hold);
        EXPECT_EQ(p.seesAll, row.seesAll);
    }
    EXPECT_EQ(findProfile("pro"), nullptr);
}

TEST(Playtest, AProfileThatMustBeThereIsRefusedByTheNameAskedFor)
{
    try {
        profile("pro");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()), "no player profile is named \"pro\"");
    }
}

// One hand presses one key at a time and holds each push a while: heading into a corner a few
// pixels off, no such hand can stop in time, though a hand quick enough, or one with more room,
// can.
TEST(Playtest, GoalTableAsksOneKeyAtATime)
{
    const TileMap map = openField();
    const BotlessFlight flight(map, 0, kSupplyGradeStart);
    BotlessFlight probe = flight;
    const LandingMap landings(probe);
    // The open field's top-left corner: the last free place before both walls.
    ASSERT_EQ(landings.at(26, 52), BotlessFlight::Landing::Free);
    ASSERT_EQ(landings.at(25, 52), BotlessFlight::Landing::Contact);
    ASSERT_EQ(landings.at(26, 51), BotlessFlight::Landing::Contact);

    const StateSpace space(1);
    const PushTable pushes(flight, space);
    const GoalTable quick(space, landings, pushes, 1);
    const GoalTable held(space, landings, pushes, 9);
    const RouteStep cornered{29, 55, -1, -1}; // four ticks from both walls at once
    const RouteStep roomy{46, 72, -1, -1};    // twenty
    EXPECT_NE(quick.at(cornered), GoalTable::kUnreachable);
    EXPECT_EQ(held.at(cornered), GoalTable::kUnreachable);
    EXPECT_NE(held.at(roomy), GoalTable::kUnreachable);
    // Stopping dead in one push, for either hand.
    EXPECT_NE(held.at({29, 55, -1, 0}), GoalTable::kUnreachable);
    // The plan asks the same of its own push.
    EXPECT_NE(held.plan(roomy, 100, 9).key, -1);
    EXPECT_EQ(held.plan(cornered, 100, 9).cost, GoalTable::kUnreachable);
    EXPECT_NE(quick.plan(cornered, 100, 1).cost, GoalTable::kUnreachable);
}

// Two rooms joined only where two tiles meet at a corner, the other two of that square blocked:
// a slanted door. With a full obstacle beside the corner only the one diagonal line through the
// corner gets through, so a press that may land a tick early or late finds no way. With a
// quarter tile there (code 4, its open corner towards the door) six diagonal lines get through,
// and the vessel can stop in that corner and drop, but nowhere on more than the nine pixels of
// the corner's lowest row (x 286 to 294): room for a tick either side, not for five.
TEST(Playtest, GoalTableLeavesRoomForTheTimingErrorOnlyWhereTheDoorHasIt)
{
    struct Row
    {
        const char *door;
        uint8_t corner;  // the tile beside the corner the vessel passes
        int32_t enough;  // ticks early or late the door leaves room for
        int32_t tooMuch; // and ticks it does not
    };
    const Row rows[] = {{"quarter tile", 4, 1, 5}, {"pinhole", 8, 0, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.door);
        const TileMap map = FixtureMap()
                                .open(1, 1, 10, 8)
                                .open(11, 10, 21, 17)
                                .set(11, 9, kTileFloor)
                                .set(11, 8, row.corner)
                                .startPad(3, 3)
                                .goalPad(19, 15);
        const BotlessFlight flight(map, 0, kSupplyGradeStart);
        BotlessFlight probe = flight;
        const LandingMap landings(probe);
        const StateSpace space(1);
        const PushTable pushes(flight, space);
        const GoalTable roomy(space, landings, pushes, 9, row.enough);
        const GoalTable cramped(space, landings, pushes, 9, row.tooMuch);
        EXPECT_NE(roomy.at(flight.start()), GoalTable::kUnreachable);
        EXPECT_EQ(cramped.at(flight.start()), GoalTable::kUnreachable);
    }
}

// A drift's free run and what ends it, on the open field: its goal pad's corner is (468, 390),
// reached within 9 pixels, and its walls start at x 25 and y 51.
TEST(Playtest, ADriftAheadEndsAtTheGoalOrAWall)
{
    struct Row
    {
        const char *drift;
        RouteStep from;
        int32_t free;
        bool toGoal;
    };
    const Row rows[] = {
        {"right to the goal", {400, 390, 1, 0}, 58, true}, // x 459 is 9 from it
        {"left to the wall", {100, 390, -1, 0}, 74, false},
        {"down and right to the goal", {400, 322, 1, 1}, 61, true}, // 6 both ways
        {"a run longer than a byte keeps", {400, 390, -1, 0}, 127, false},
        // A byte keeps 127: a run of 127 still says the goal ends it, one of 128 does not.
        {"the longest run kept, to the goal", {331, 390, 1, 0}, 127, true}, // x 459 is 128 on
        {"one longer, to the goal", {330, 390, 1, 0}, 127, false},
        {"faster than the tables, walked", {400, 390, 2, 0}, 29, true},       // x 460
        {"the longest run walked, to the goal", {204, 390, 2, 0}, 127, true}, // 460 is 128 on
        {"one longer, walked", {202, 390, 2, 0}, 127, false},
        {"standing still", {400, 390, 0, 0}, 0, false},
    };
    const PlayLevel level(openField(), startingRecord(0), {&profile("oracle")});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.drift);
        const PlayLevel::DriftAhead drift = level.driftAhead(row.from);
        EXPECT_EQ(drift.free, row.free);
        EXPECT_EQ(drift.toGoal, row.toGoal);
        EXPECT_EQ(level.freeAhead(row.from), row.free);
    }
}

TEST(Playtest, EachHandTriesTablesWithRoomForItsErrorFirst)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<int32_t, int32_t>> ladder; // margin, slack
    };
    const Row rows[] = {
        {"novice", {{7, 6}, {3, 6}, {0, 6}, {0, 3}, {0, 0}}},
        {"casual", {{7, 4}, {3, 4}, {0, 4}, {0, 2}, {0, 0}}},
        {"expert", {{7, 2}, {3, 2}, {0, 2}, {0, 1}, {0, 0}}},
        {"oracle", {{7, 0}, {3, 0}, {0, 0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const PlayLevel::Kind &kind : PlayLevel::ladder(profile(row.name)))
            got.emplace_back(kind.margin, kind.slack);
        EXPECT_EQ(got, row.ladder);
    }
}

TEST(Playtest, WilsonIntervalMatchesKnownValues)
{
    struct Row
    {
        int64_t wins, n;
        double low, high;
    };
    // Worked by hand from the score interval with z = 1.96.
    const Row rows[] = {{8, 10, 0.4902, 0.9433},
                        {0, 10, 0.0, 0.2775},
                        {10, 10, 0.7225, 1.0},
                        {500, 1000, 0.4691, 0.5309},
                        {1, 1, 0.2065, 1.0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.wins) + "/" + std::to_string(row.n));
        const Interval ci = wilsonInterval(row.wins, row.n);
        EXPECT_NEAR(ci.low, row.low, 5e-5);
        EXPECT_NEAR(ci.high, row.high, 5e-5);
    }
}

TEST(Playtest, CampaignGradesAreWhatTheBriefingPreselects)
{
    // Shield first, then fuel, then the sensor: the last enabled option is the checked one.
    const int32_t expected[kLevelCount][3] = {{0, 6, 6}, {0, 6, 5}, {0, 6, 4}, {0, 6, 3},
                                              {0, 5, 3}, {0, 4, 3}, {0, 3, 3}, {1, 3, 3},
                                              {2, 3, 3}, {3, 3, 3}};
    const auto records = campaignRecords();
    for (int32_t level = 0; level < kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const CampaignRecord &r = records[size_t(level)];
        EXPECT_EQ(r.level, level);
        EXPECT_EQ(r.sensorGrade, expected[level][0]);
        EXPECT_EQ(r.fuelGrade, expected[level][1]);
        EXPECT_EQ(r.shieldGrade, expected[level][2]);
        EXPECT_FALSE(r.noUpgradeDue);
    }
    const CampaignRecord start = startingRecord(4);
    EXPECT_EQ(start.level, 4);
    EXPECT_EQ(start.sensorGrade, 0);
    EXPECT_EQ(start.fuelGrade, 6);
    EXPECT_EQ(start.shieldGrade, 6);
}

TEST(Playtest, MotorKeepsItsTimingErrorAndKeyRate)
{
    // The error: presses far apart land around their tick with the profile's spread.
    Motor casual(profile("casual"), 11);
    const int32_t n = 20000;
    double sum = 0;
    double squares = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t intended = 100 + 100 * i;
        const double error = casual.land(intended, intended - 50) - intended;
        sum += error;
        squares += error * error;
    }
    const double mean = sum / n;
    const double sd = std::sqrt(squares / n - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.05);
    // Rounding adds a twelfth to the variance: sqrt(4 + 1/12) = 2.02.
    EXPECT_NEAR(sd, 2.02, 0.05);

    // The key rate and the order: presses all meant for one tick come a gap apart.
    Motor novice(profile("novice"), 5);
    int32_t last = novice.land(50, 40);
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t landed = novice.land(50, 40);
        EXPECT_GE(landed - last, 9);
        last = landed;
    }
    // Never before the moment of the decision.
    Motor expert(profile("expert"), 9);
    for (int32_t i = 0; i < 200; ++i)
        EXPECT_GE(expert.land(1000 * i, 1000 * i), 1000 * i);
    // No error and no limit: exactly when meant.
    Motor oracle(profile("oracle"), 1);
    EXPECT_EQ(oracle.land(30, 30), 30);
    EXPECT_EQ(oracle.land(30, 30), 30);
}

TEST(Playtest, FlightPressesKeepTheKeyRateAndLandNearTheirAim)
{
    const PlayLevel level(openField(), startingRecord(0));
    for (const char *name : {"novice", "casual", "expert"}) {
        SCOPED_TRACE(name);
        const Profile &who = profile(name);
        Flight flight = startedGame(level);
        const Watched w = fly(level, who, flight);
        ASSERT_GE(w.presses.size(), 3u);
        for (size_t i = 1; i < w.presses.size(); ++i)
            EXPECT_GE(w.presses[i].tick - w.presses[i - 1].tick, who.pressGap());
        for (size_t i = 0; i < w.presses.size(); ++i) {
            const int32_t off = w.presses[i].tick - w.intended[i];
            // Late by up to the key gap; early or late by the error (well within 5 sd).
            EXPECT_LE(std::abs(off), int32_t(5 * who.timingSd) + who.pressGap());
        }
    }
}

TEST(Playtest, ABotIsActedOnOnlyAReactionTimeAfterTheScreenShowsIt)
{
    const Profile &casual = profile("casual");
    const PlayLevel level(openField(), startingRecord(0), {&casual});

    // Without bots, and with one bot that heads across the route from far away.
    Flight alone = startedGame(level);
    alone.lastBot = -1;
    Flight met = startedGame(level);
    met.lastBot = 0;
    met.bots[0] = {met.vessel.x + 260, met.vessel.y + 130, -1, -1};

    const Watched a = fly(level, casual, alone);
    const Watched b = fly(level, casual, met);
    ASSERT_GT(b.firstBotSeen, 0);
    EXPECT_EQ(a.firstBotSeen, -1);

    // Every press before the bot could be acted on is the same; afterwards the flights part.
    const int32_t actable = b.firstBotSeen + casual.reaction;
    size_t same = 0;
    while (same < a.presses.size() && same < b.presses.size() && a.presses[same] == b.presses[same])
        ++same;
    ASSERT_LT(same, std::max(a.presses.size(), b.presses.size())) << "the bot changed nothing";
    const int32_t parted = std::min(same < a.presses.size() ? a.presses[same].tick : 1 << 30,
                                    same < b.presses.size() ? b.presses[same].tick : 1 << 30);
    EXPECT_GE(parted, actable);
}

// Two real games that differ only in one more bot, sent across the vessel's way from far off:
// while the sensor does not show it, a player that knows only the screen presses the same keys
// in both, until a reaction time after the screen first shows it. The oracle reads every bot,
// so it parts sooner: the test can tell a player that peeks.
TEST(Playtest, ABotTheSensorDoesNotShowChangesNothingUntilItShows)
{
    const PlayLevel level(openField(), startingRecord(0), {&profile("casual"), &profile("oracle")});
    for (const char *name : {"casual", "oracle"}) {
        SCOPED_TRACE(name);
        const Profile &who = profile(name);
        const Flight plain = startedGame(level, 21);
        // Where the vessel is 150 ticks in, without the extra bot.
        std::vector<std::pair<int32_t, int32_t>> path;
        if (!who.seesAll)
            path.emplace_back(plain.vessel.x, plain.vessel.y);
        fly(level, who, plain, 5, [&](const Flight &f, bool all) {
            path.emplace_back(f.vessel.x, f.vessel.y);
            return observe(f, all);
        });
        ASSERT_GT(path.size(), 200u);
        const auto [meetX, meetY] = path[150];

        Flight extra = plain;
        const auto slot = size_t(++extra.lastBot);
        extra.bots[slot] = {meetX + 150, meetY + 150, -1, -1}; // there at tick 150
        ASSERT_LT(extra.bots[slot].x, kFieldWidth);
        ASSERT_LT(extra.bots[slot].y, kFieldHeight);
        int32_t shown = -1; // the first screen after the first frame that shows it
        // The oracle is also given the first frame through the hook.
        int32_t screen = who.seesAll ? -1 : 0;
        const Watched a = fly(level, who, plain, 5);
        const Watched b = fly(level, who, extra, 5, [&](const Flight &f, bool all) {
            ++screen;
            if (screen > 0 && shown < 0 && f.sensing[slot] != Sensing::Hidden)
                shown = screen;
            return observe(f, all);
        });
        ASSERT_GT(shown, 100) << "the bot must come into view late";
        const int32_t parted = firstDifference(a.decisions, b.decisions);
        ASSERT_LT(parted, 1 << 30) << "the bot changed nothing";
        if (who.seesAll)
            EXPECT_LT(parted, shown);
        else
            EXPECT_GE(parted, shown + who.reaction);
    }
}

// A press that lands later than meant shows on the screen later, and that screen reaches the
// decisions a reaction time after: before then every decision is the same as if it had landed
// on time. (A player told where its press landed would part at once.)
TEST(Playtest, ALatePressChangesNothingUntilTheScreenShowsIt)
{
    const Profile &casual = profile("casual");
    const PlayLevel level(bend(), startingRecord(0), {&casual});
    Flight alone = startedGame(level);
    alone.lastBot = -1;
    const Watched onTime = fly(level, casual, alone);
    bool partedOnce = false;
    for (const int32_t late : {1, 2, 3}) {
        SCOPED_TRACE(late);
        ASSERT_GT(onTime.presses.size(), size_t(late));
        const int32_t landed = onTime.presses[size_t(late)].tick;
        const Watched delayed = fly(level, casual, alone, 3, {}, [&](int32_t press, int32_t tick) {
            return press == late ? tick + 3 : tick;
        });
        ASSERT_EQ(delayed.presses[size_t(late)].tick, landed + 3);
        const int32_t parted = firstDifference(onTime.decisions, delayed.decisions);
        // The screen after tick `landed` is the first to differ.
        EXPECT_GE(parted, landed + 1 + casual.reaction);
        partedOnce = partedOnce || parted < (1 << 30);
    }
    EXPECT_TRUE(partedOnce) << "no late press changed a decision";
}

TEST(Playtest, ObservationHoldsExactlyTheDrawnBots)
{
    Flight flight;
    applyLevelParameters(flight, 0, Grades{0, 6, 6});
    flight.vessel.x = 300;
    flight.vessel.y = 300;
    flight.lastBot = 2;
    flight.bots[0] = {310, 300, 1, 1};
    flight.bots[1] = {380, 300, 1, 1};
    flight.bots[2] = {500, 300, 1, 1};
    flight.bots[3] = {301, 301, 1, 1}; // not live
    flight.sensing = {Sensing::Near, Sensing::Blip, Sensing::Hidden, Sensing::Near};
    flight.fuel = 149;
    flight.shield = 600;
    const Observation o = observe(flight, false);
    // The gauges as they print: whole percent of 0..600, rounded down.
    EXPECT_EQ(o.fuelPercent, 24);
    EXPECT_EQ(o.shieldPercent, 100);
    ASSERT_EQ(o.botCount, 2);
    EXPECT_EQ(o.bots[0], (SeenBot{310, 300}));
    EXPECT_EQ(o.bots[1], (SeenBot{380, 300}));
    EXPECT_EQ(observe(flight, true).botCount, 3);
    // The first frame of a level draws every live bot.
    EXPECT_EQ(observeStart(flight).botCount, 3);
}

// What a gauge's percent can stand for, as the player reads it back: every unit from the least
// to the most reads as that percent, as the screen's gauge prints it (150 of 600 prints 25%).
TEST(Playtest, AGaugeReadingStandsForARangeOfUnits)
{
    const int32_t rows[][3] = {
        {0, 0, 5}, {24, 144, 149}, {25, 150, 155}, {99, 594, 599}, {100, 600, 600}};
    for (const auto &[percent, least, most] : rows) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(leastBehindPercent(percent), least);
        EXPECT_EQ(mostBehindPercent(percent), most);
        EXPECT_EQ(percentRead(least), percent);
        EXPECT_EQ(percentRead(most), percent);
    }
    EXPECT_EQ(percentRead(6), 1);
    EXPECT_EQ(percentRead(-5), 0);
    EXPECT_EQ(percentRead(700), 100);
}

// One flight for each way a flight ends, each counted once: a loss has one cause, and the
// shares are of all flights in the tables' win columns and the README, of the losses in the
// text report.
TEST(Playtest, EachFlightEndsOneWayAndCountsOnce)
{
    const Profile &casual = profile("casual");
    const PlayLevel level(openField(), startingRecord(0), {&casual});
    const TileMap sealed =
        FixtureMap().open(1, 2, 10, 17).open(12, 2, 21, 17).startPad(4, 5).goalPad(17, 14);
    const PlayLevel cutOff(sealed, startingRecord(0), {&casual});

    // One bot far off, so a wall drains the shield; two units of shield, so one drain ends it.
    auto fragile = [&](const PlayLevel &on, int32_t x, int32_t y, int32_t dx, int32_t fuel) {
        Flight f = startedGame(on);
        f.lastBot = 0;
        f.bots[0] = {560, 470, 1, 1};
        f.vessel = {x, y, dx, 0};
        f.shield = 2;
        f.fuel = fuel;
        return f;
    };
    Flight alone = startedGame(level);
    alone.lastBot = -1;
    Flight waiting = startedGame(cutOff); // no way to the goal and nothing to end it
    waiting.lastBot = -1;
    Flight rammed = fragile(level, 300, 250, 0, 150);
    rammed.bots[0] = {310, 250, 1, 1};

    struct Case
    {
        const char *name;
        const PlayLevel &on;
        Flight flight;
        Ending ending;
    };
    const Case cases[] = {
        {"won", level, alone, Ending::Won},
        {"time limit", cutOff, waiting, Ending::TimeLimit},
        {"out of fuel", level, fragile(level, 28, 200, -1, 0), Ending::OutOfFuel},
        {"wall", level, fragile(level, 28, 200, -1, 150), Ending::Wall},
        {"bots", level, rammed, Ending::Bots},
    };
    std::vector<FlightResult> results;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Watched w = fly(c.on, casual, c.flight);
        EXPECT_EQ(w.result.ending, c.ending);
        results.push_back(w.result);
    }
    EXPECT_EQ(results[1].ticks, kFlightTickLimit);
    EXPECT_EQ(results[3].ticks, 3); // 27, 26, then 25 is grey

    const LevelStats stats = summarise(0, startingRecord(0), results);
    EXPECT_EQ(stats.flights, 5);
    EXPECT_EQ(stats.lost(), 4);
    EXPECT_EQ(stats.endings, (std::array<int32_t, kEndings>{1, 1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(stats.shareOfFlights(Ending::Wall), 0.2);
    EXPECT_DOUBLE_EQ(stats.shareOfLosses(Ending::Wall), 0.25);
    EXPECT_EQ(stats.shareOfLosses(Ending::Won), 0);
    ASSERT_EQ(stats.losses.size(), 4u);

    PlaytestResult table;
    table.profiles.push_back({&casual, {stats}});
    const PlaytestStamp stamp{7, 5, false, "abc"};
    const std::string text = textReport(table, stamp);
    EXPECT_NE(text.find("lost: time limit / out of fuel / wall / bots, % of losses"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("25.0 / 25.0 / 25.0 / 25.0\n"), std::string::npos) << text;
    const std::string markdown = markdownReport(table, {}, stamp);
    EXPECT_NE(markdown.find("Measured with seed 7, 5 flights per level and player, starting "
                            "grades, level file sha256 abc."),
              std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find("% of all flights |"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("| 0 | 20.0 % (3.6–62.4) | 20.0 / 20.0 / 20.0 / 20.0 % |"),
              std::string::npos)
        << markdown;
}

TEST(Playtest, ACurveRisesOnlyWithItsIntervalsApart)
{
    struct Row
    {
        int32_t earlier;
        int32_t later; // wins of 1,000
        bool rises;
    };
    // Intervals worked out from the score interval: 500 is 46.9–53.1 %, 560 52.9–59.0 %, 600
    // 56.9–63.0 %, 980 96.9–98.7 %, 990 98.2–99.5 %, 1,000 99.6–100 %.
    const Row rows[] = {{500, 560, false},
                        {500, 600, true},
                        {600, 500, false},
                        {980, 1000, true},
                        {990, 1000, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.earlier) + " to " + std::to_string(row.later));
        LevelStats a;
        a.flights = 1000;
        a.endings[size_t(Ending::Won)] = row.earlier;
        LevelStats b = a;
        b.endings[size_t(Ending::Won)] = row.later;
        EXPECT_EQ(risesBeyondNoise(a, b), row.rises);
    }
}

// What a change made for speed must keep: every table of every hand's ladder, state by state,
// and every press of flights with bots, as recorded once from the first tables and player.
TEST(Playtest, TablesAndFlightsAreAsRecorded)
{
    struct Row
    {
        const char *name;
        size_t reachable; // states with a way to the goal, over the hand's ladder
        uint64_t tables;  // every state's cost, table after table
        uint64_t flights; // each flight's ending and ticks, then its presses
        int32_t wins;
    };
    struct Map
    {
        const char *name;
        TileMap map;
        std::array<Row, 4> rows;
    };
    const Map maps[] = {
        {"slanted door",
         slantedDoor(),
         {{
             {"novice", 3538982, 0x403dfd151d2434e1ULL, 0x8ba47cb06ae9dd38ULL, 7},
             {"casual", 3572237, 0x1650eac5273ea4fcULL, 0x5f9c61f3c6c1cc42ULL, 8},
             {"expert", 4081168, 0x6a8018d2753562bcULL, 0x6747c7bc28982844ULL, 8},
             {"oracle", 2047860, 0xa7bee257839fd670ULL, 0x653ba196fa9a49afULL, 8},
         }}},
        {"bend",
         bend(),
         {{
             {"novice", 5207449, 0x0b4bc7289c13d8f9ULL, 0x78e68e0ce5789f6cULL, 8},
             {"casual", 5275526, 0x012f4bc79869ac9eULL, 0x7c1e9a501fa599f1ULL, 8},
             {"expert", 5339778, 0x62b295338eb2ce21ULL, 0xe424a07c4fb48797ULL, 8},
             {"oracle", 3158968, 0x98af88fbd79e1c65ULL, 0x075bed1f62b26ad8ULL, 8},
         }}},
    };
    for (const Map &m : maps) {
        SCOPED_TRACE(m.name);
        // The last level's bots and the grades the campaign gives it.
        const PlayLevel level(m.map, campaignRecords()[kLastLevel]);
        for (const Row &row : m.rows) {
            SCOPED_TRACE(row.name);
            const Profile &who = profile(row.name);
            Digest tables;
            size_t reachable = 0;
            for (const auto &table : level.tables(who)) {
                for (uint32_t i = 0; i < level.space().size(); ++i) {
                    const uint32_t cost = table->at(level.space().decode(i));
                    tables.add(cost);
                    reachable += cost != GoalTable::kUnreachable;
                }
            }
            Digest flights;
            int32_t wins = 0;
            for (int32_t i = 0; i < 8; ++i) {
                std::vector<KeyPress> presses;
                FlightHooks hooks;
                hooks.presses = &presses;
                const FlightResult r = playFlight(level, who, 17, i, hooks);
                wins += r.ending == Ending::Won;
                flights.add(uint64_t(r.ending) << 32 | uint32_t(r.ticks));
                for (const KeyPress &press : presses)
                    flights.add(uint64_t(press.tick) << 32 | uint32_t(press.keyCode));
            }
            EXPECT_EQ(reachable, row.reachable);
            EXPECT_EQ(tables.value(), row.tables);
            EXPECT_EQ(flights.value(), row.flights);
            EXPECT_EQ(wins, row.wins);
        }
    }
}

// A table is the same on one thread as on two: every flight has its own seeds, and its place in
// the table does not depend on which worker flew it.
TEST(Playtest, ResultsDoNotDependOnTheNumberOfThreads)
{
    const std::vector<TileMap> maps(size_t(kLevelCount), openField());
    PlaytestOptions options;
    options.levels = {2};
    options.profiles = {&profile("casual"), &profile("novice")};
    options.flights = 12;
    options.seed = 99;
    options.threads = 1;
    const PlaytestResult one = runPlaytest(maps, options);
    options.threads = 2;
    const PlaytestResult two = runPlaytest(maps, options);
    ASSERT_EQ(one.profiles.size(), 2u);
    ASSERT_EQ(two.profiles.size(), 2u);
    int32_t losses = 0;
    for (size_t p = 0; p < 2; ++p) {
        ASSERT_EQ(one.profiles[p].levels.size(), 1u);
        ASSERT_EQ(two.profiles[p].levels.size(), 1u);
        const LevelStats &a = one.profiles[p].levels[0];
        const LevelStats &b = two.profiles[p].levels[0];
        EXPECT_EQ(a.endings, b.endings);
        EXPECT_EQ(a.medianShield, b.medianShield);
        EXPECT_EQ(a.medianFuel, b.medianFuel);
        EXPECT_EQ(a.medianSeconds, b.medianSeconds);
        ASSERT_EQ(a.losses.size(), b.losses.size());
        for (size_t i = 0; i < a.losses.size(); ++i) {
            EXPECT_EQ(a.losses[i].x, b.losses[i].x);
            EXPECT_EQ(a.losses[i].y, b.losses[i].y);
            EXPECT_EQ(a.losses[i].ending, b.losses[i].ending);
        }
        losses += a.lost();
    }
    // Flights that all end alike would not show a shuffle.
    EXPECT_GT(losses, 0);
    EXPECT_NE(botSeed(99, 2, 4), botSeed(99, 2, 5));
    EXPECT_NE(motorSeed(99, profile("casual"), 2, 4), motorSeed(99, profile("novice"), 2, 4));
}

// What a level editor sees while it waits: a report after every flight, counting up per profile
// to the planned flights, and wins that add up to the table's.
TEST(Playtest, ReportsEveryFinishedFlight)
{
    const std::vector<TileMap> maps(size_t(kLevelCount), openField());
    PlaytestOptions options;
    options.levels = {0, 1};
    options.profiles = {&profile("expert"), &profile("oracle")};
    options.flights = 5;
    options.seed = 4;
    std::vector<PlaytestProgress> seen;
    options.onFlight = [&](const PlaytestProgress &p) {
        seen.push_back(p);
    };
    const PlaytestResult result = runPlaytest(maps, options);
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_FALSE(result.cancelled);
    std::map<std::pair<const Profile *, int32_t>, PlaytestProgress> last;
    for (const PlaytestProgress &p : seen) {
        EXPECT_EQ(p.planned, 5);
        auto &before = last[{p.profile, p.level}];
        EXPECT_EQ(p.flights, before.flights + 1);
        EXPECT_GE(p.wins, before.wins);
        before = p;
    }
    ASSERT_EQ(last.size(), 4u);
    for (size_t p = 0; p < 2; ++p) {
        for (size_t l = 0; l < 2; ++l) {
            const PlaytestProgress &end = last[{options.profiles[p], int32_t(l)}];
            EXPECT_EQ(end.flights, 5);
            EXPECT_EQ(end.wins, result.profiles[p].levels[l].wins());
        }
    }
}

// A cancel stops a playtest where it is, in the tables or among the flights, and says so.
TEST(Playtest, ACancelStopsTheTablesAndTheFlights)
{
    const std::vector<TileMap> maps(size_t(kLevelCount), openField());
    PlaytestOptions options;
    options.levels = {0, 1};
    options.profiles = {&profile("casual")};
    options.flights = 50;
    Cancellation cancel;
    options.cancel = &cancel;
    int32_t reports = 0;
    // Cancelled from the third flight's report on: no more flights are started.
    options.onFlight = [&](const PlaytestProgress &) {
        if (++reports == 3)
            cancel.cancel();
    };
    const PlaytestResult stopped = runPlaytest(maps, options);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_LE(reports, 4); // the other thread may finish the flight it had begun
    EXPECT_TRUE(stopped.profiles.empty() || stopped.profiles[0].levels.empty());

    // Already cancelled: the table search gives up and no flight is flown.
    reports = 0;
    const PlayLevel level(openField(), startingRecord(0), {&profile("casual")}, &cancel);
    EXPECT_TRUE(level.cancelled());
    EXPECT_TRUE(runPlaytest(maps, options).cancelled);
    EXPECT_EQ(reports, 0);
    // Without a cancel the same level's tables are whole.
    EXPECT_FALSE(PlayLevel(openField(), startingRecord(0), {&profile("casual")}).cancelled());
}

// Better hands win at least as often: on the first level and on a fixture with narrow bends,
// counted together (one flight either way on one map is within the noise of 48 flights).
TEST(Playtest, BetterPlayersWinAtLeastAsOften)
{
    const LevelSet set = loadLevelSet(TALVO_LEVEL_FILE);
    ASSERT_TRUE(set.error.empty()) << set.error;
    std::array<int32_t, 4> wins{};
    for (const TileMap &map : {set.levels[0], bend()}) {
        std::vector<TileMap> maps(size_t(kLevelCount), map);
        PlaytestOptions options;
        options.levels = {0};
        for (const Profile &p : playerProfiles())
            options.profiles.push_back(&p);
        options.flights = 48;
        options.seed = 5;
        const PlaytestResult result = runPlaytest(maps, options);
        ASSERT_EQ(result.profiles.size(), 4u);
        for (size_t p = 0; p < 4; ++p)
            wins[p] += result.profiles[p].levels[0].wins();
        // The oracle proves each map can be won with its bots.
        EXPECT_EQ(result.profiles[3].levels[0].wins(), 48);
    }
    const auto [novice, casual, expert, oracle] = wins;
    EXPECT_GE(oracle, expert);
    EXPECT_GE(expert, casual);
    EXPECT_GE(casual, novice);
    EXPECT_GT(oracle, novice); // the limits do tell
}

} // namespace
} // namespace talvo::levels
