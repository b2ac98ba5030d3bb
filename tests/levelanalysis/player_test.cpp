// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated players: their limits, what they may see, when they act and how their hands
// press.
#include "levelanalysis/search.h"
#include "model/bots.h"
#include "model/levelparams.h"
#include "playerflights.h"

#include <cmath>
#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using namespace test;

TEST(Playtest, ProfilesAreTheNamedHumanLimits)
{
    struct Row
    {
        const char *name;
        int32_t reaction;
        double sd;
        int32_t gap;          // ticks: 1000 ms / (presses a second * 30 ms), rounded up
        int32_t timingMargin; // two standard deviations, rounded up
        int32_t
            hold; // the gap (at least a tick), the timing margin and two ticks more if there is one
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
        EXPECT_EQ(p.timingMargin(), row.timingMargin);
        EXPECT_EQ(p.holdTicks(), row.hold);
        EXPECT_EQ(p.seesAll, row.seesAll);
    }
    EXPECT_EQ(findProfile("pro"), nullptr);
}

// The players are a table: its names make the help's sentence, and its oracle is found by what
// it is, wherever it stands.
TEST(Playtest, APlayerTableNamesItsPlayersAndFindsItsOracleByWhatItIs)
{
    std::vector<Profile> five = {profile("oracle"), profile("novice"), profile("casual"),
                                 profile("expert"), Profile{"steady", 7, 0.5, 7.0, false}};
    EXPECT_EQ(playerNames(playerProfiles()), "novice, casual, expert or oracle");
    EXPECT_EQ(playerNames(five), "oracle, novice, casual, expert or steady");
    EXPECT_EQ(playerNames({profile("casual")}), "casual");
    EXPECT_EQ(oracleIndex(playerProfiles()), 3u);
    EXPECT_EQ(oracleIndex(five), 0u);
    // Seeing every bot is not enough: an oracle never errs either.
    five[0].timingSd = 0.5;
    EXPECT_EQ(oracleIndex(five), std::nullopt);
}

// Any player flies through the same hand and screens: a scripted one that decides a route's
// presses one a tick from the start, each aimed at its tick in the route after a wait of as many
// ticks, through the oracle's hand (no error, no key limit), flies that route to the goal press
// for press, the wait later.
TEST(Playtest, AScriptedPlayerFliesThroughTheSameHandAndScreens)
{
    const TileMap map = FixtureMap().open(1, 2, 8, 8).startPad(3, 4).goalPad(7, 8);
    const std::optional<Route> route = solveLevel(map, 0, 6);
    ASSERT_TRUE(route);
    ASSERT_GT(route->presses.size(), 1u);
    const auto wait = int32_t(route->presses.size());

    class Scripted : public SimulatedPlayer
    {
    public:
        Scripted(std::vector<KeyPress> presses, int32_t wait)
            : m_presses(std::move(presses)), m_wait(wait)
        {}
        Observation &screenToShow(int32_t) override
        {
            ++screens;
            return m_screen;
        }
        PlayerDecision decide(int32_t tick) override
        {
            if (size_t(tick) >= m_presses.size())
                return {};
            const KeyPress &press = m_presses[size_t(tick)];
            return {press.keyCode, press.tick + m_wait};
        }
        int32_t screens = 0;

    private:
        std::vector<KeyPress> m_presses;
        int32_t m_wait;
        Observation m_screen;
    };

    Scripted player(route->presses, wait);
    Game game(startingRecord(0));
    game.startLevelOnMap(map, 1, Game::Bots::None);
    std::vector<KeyPress> landed;
    FlightHooks hooks;
    hooks.presses = &landed;
    const FlightResult result = flyPlayer(player, profile("oracle"), game, 5, hooks);
    EXPECT_EQ(result.ending, Ending::Won);
    EXPECT_EQ(result.ticks, route->ticks + wait);
    std::vector<KeyPress> expected = route->presses;
    for (KeyPress &press : expected)
        press.tick += wait;
    EXPECT_EQ(landed, expected);
    // The first frame and one screen after every tick but the last.
    EXPECT_EQ(player.screens, route->ticks + wait);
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

class EachHand : public ::testing::TestWithParam<const char *>
{};

TEST_P(EachHand, FlightPressesKeepTheKeyRateAndLandNearTheirAim)
{
    const Profile &who = profile(GetParam());
    const PreparedLevel level(openField(), startingRecord(0), {&who});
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

INSTANTIATE_TEST_SUITE_P(Players, EachHand, ::testing::Values("novice", "casual", "expert"),
                         playerName);

TEST(Playtest, ABotIsActedOnOnlyAReactionTimeAfterTheScreenShowsIt)
{
    const Profile &casual = profile("casual");
    const PreparedLevel level(openField(), startingRecord(0), {&casual});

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
    const int32_t parted = std::min(same < a.presses.size() ? a.presses[same].tick : kNeverParted,
                                    same < b.presses.size() ? b.presses[same].tick : kNeverParted);
    EXPECT_GE(parted, actable);
}

// Two real games that differ only in one more bot, sent across the vessel's way from far off:
// while the sensor does not show it, a player that knows only the screen presses the same keys
// in both, until a reaction time after the screen first shows it. The oracle reads every bot,
// so it parts sooner: the test can tell a player that peeks.
class ExtraBot : public ::testing::TestWithParam<const char *>
{};

TEST_P(ExtraBot, TheSensorDoesNotShowChangesNothingUntilItShows)
{
    const Profile &who = profile(GetParam());
    const PreparedLevel level(openField(), startingRecord(0), {&who});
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
    ASSERT_LT(parted, kNeverParted) << "the bot changed nothing";
    if (who.seesAll)
        EXPECT_LT(parted, shown);
    else
        EXPECT_GE(parted, shown + who.reaction);
}

INSTANTIATE_TEST_SUITE_P(Players, ExtraBot, ::testing::Values("casual", "oracle"), playerName);

// A press that lands later than meant shows on the screen later, and that screen reaches the
// decisions a reaction time after: before then every decision is the same as if it had landed
// on time, and afterwards some differ. The bend's presses are far apart, so no decision falls
// between a landing and its screen here: a player told where its presses landed passes this
// one, and fails knowledge_test's, whose dodging hand decides in between.
TEST(Playtest, ALatePressChangesNothingUntilTheScreenShowsIt)
{
    const Profile &casual = profile("casual");
    const PreparedLevel level(bend(), startingRecord(0), {&casual});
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
        partedOnce = partedOnce || parted < kNeverParted;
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

// A flight shows each screen over one a few ticks older: whatever the new one does not show,
// the earlier one's bots and the hidden bots alike, leaves its slot empty.
TEST(Playtest, AScreenShownOverAnEarlierOneHoldsOnlyItsOwnBots)
{
    Flight flight;
    applyLevelParameters(flight, 0, Grades{0, 6, 6});
    flight.lastBot = 3;
    flight.bots[0] = {310, 300, 1, 1};
    flight.bots[1] = {380, 300, 1, 1};
    flight.bots[2] = {500, 300, 1, 1};
    flight.bots[3] = {520, 310, 1, 1};
    flight.sensing = {Sensing::Near, Sensing::Blip, Sensing::Blip, Sensing::Blip};
    Observation screen = observe(flight, false);
    ASSERT_EQ(screen.botCount, 4);

    // Two ticks on, only the nearest is shown, and the last live bot is hidden.
    flight.sensing = {Sensing::Hidden, Sensing::Near, Sensing::Hidden, Sensing::Hidden};
    observe(flight, false, screen);
    ASSERT_EQ(screen.botCount, 1);
    EXPECT_EQ(screen.bots[0], (SeenBot{380, 300}));
    for (size_t slot = 1; slot < screen.bots.size(); ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(screen.bots[slot], SeenBot{});
    }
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

TEST(Playtest, AProfileThatMustBeThereIsRefusedByTheNameAskedFor)
{
    try {
        profile("pro");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()), "no player profile is named \"pro\"");
    }
}

} // namespace
} // namespace talvo::levels
