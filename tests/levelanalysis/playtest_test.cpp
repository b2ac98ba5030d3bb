// SPDX-License-Identifier: GPL-3.0-or-later
// Playtests: how each flight ends and counts, the statistics over many flights, the campaign's
// grades, threads, progress and cancelling.
#include "levelanalysis/largearray.h"
#include "levelanalysis/playreport.h"
#include "model/levelparams.h"
#include "model/tapereplay.h"
#include "playerflights.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using namespace test;

// A small room with the pads in opposite corners: cheap tables, and bots all about.
TileMap smallRoom()
{
    return FixtureMap().open(1, 2, 8, 8).startPad(3, 4).goalPad(7, 8);
}

// The casual player and one of its variants: two players with one hand, so one set of tables.
const Profile &slowCasual()
{
    const Profile &variant = sensitivityProfiles().back();
    if (variant.holdTicks() != profile("casual").holdTicks() ||
        variant.timingMargin() != profile("casual").timingMargin())
        throw std::runtime_error("the slow casual player has another hand");
    return variant;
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
        EXPECT_TRUE(r.upgradeDue);
    }
    const CampaignRecord start = startingRecord(4);
    EXPECT_EQ(start.level, 4);
    EXPECT_EQ(start.sensorGrade, 0);
    EXPECT_EQ(start.fuelGrade, 6);
    EXPECT_EQ(start.shieldGrade, 6);
}

// One flight for each way a flight ends, each counted once: a loss has one cause, and the
// shares are of all flights in the tables' win columns and the README, of the losses in the
// text report.
TEST(Playtest, EachFlightEndsOneWayAndCountsOnce)
{
    const Profile &casual = profile("casual");
    const PreparedLevel level(openField(), startingRecord(0), {&casual});
    const TileMap sealed =
        FixtureMap().open(1, 2, 10, 17).open(12, 2, 21, 17).startPad(4, 5).goalPad(17, 14);
    const PreparedLevel cutOff(sealed, startingRecord(0), {&casual});

    // One bot far off, so a wall drains the shield; two units of shield, so one drain ends it.
    auto fragile = [&](const PreparedLevel &on, int32_t x, int32_t y, int32_t dx, int32_t fuel) {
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
        const PreparedLevel &on;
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
    const PlaytestStamp stamp{7, 5, false, "abc", "0123456789abcdef"};
    const std::string text = textReport(table, stamp);
    EXPECT_NE(text.find("lost: time limit / out of fuel / wall / bots, % of losses"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("25.0 / 25.0 / 25.0 / 25.0\n"), std::string::npos) << text;
    const std::string markdown = markdownReport(table, {}, stamp);
    EXPECT_NE(markdown.find("Measured with seed 7, 5 flights per level and player, starting "
                            "grades, level file sha256 abc, behaviour digest 0123456789abcdef."),
              std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find("% of all flights |"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("| 0 | 20.0 % (3.6–62.4) | 20.0 / 20.0 / 20.0 / 20.0 % |"),
              std::string::npos)
        << markdown;
}

// A fifth player flies beside the shipped four and has its column in every report.
TEST(Playtest, AFifthPlayerIsFlownAndReportedBesideTheOthers)
{
    const Profile steady{"steady", 7, 0.5, 7.0, false};
    const std::vector<TileMap> maps(size_t(kLevelCount), smallRoom());
    PlaytestOptions options;
    options.levels = {0};
    for (const Profile &p : playerProfiles())
        options.profiles.push_back(&p);
    options.profiles.push_back(&steady);
    options.flights = 3;
    options.seed = 5;
    const PlaytestResult result = runPlaytest(maps, options);
    ASSERT_EQ(result.profiles.size(), 5u);
    EXPECT_EQ(result.profiles[4].profile, &steady);
    ASSERT_EQ(result.profiles[4].levels.size(), 1u);
    EXPECT_EQ(result.profiles[4].levels[0].flights, 3);

    const PlaytestStamp stamp{5, 3, false, "abc", "0123456789abcdef"};
    const std::string markdown = markdownReport(result, {}, stamp);
    EXPECT_NE(markdown.find("| Level | novice | casual | expert | oracle | steady | casual, lost"),
              std::string::npos)
        << markdown;
    EXPECT_NE(textReport(result, stamp)
                  .find("steady: reaction 7 ticks (210 ms), timing error sd "
                        "0.5 ticks, at most 7 presses/s"),
              std::string::npos);
    EXPECT_NE(jsonReport(result, {}, stamp).find("\"name\": \"steady\""), std::string::npos);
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

// A table is the same on one thread as on two: every flight has its own seeds, and its place in
// the table does not depend on which worker flew it.
TEST(Playtest, ResultsDoNotDependOnTheNumberOfThreads)
{
    const std::vector<TileMap> maps(size_t(kLevelCount), smallRoom());
    PlaytestOptions options;
    options.levels = {9};
    options.profiles = {&profile("casual"), &slowCasual()};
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
    EXPECT_NE(botSeed(99, 9, 4), botSeed(99, 9, 5));
    EXPECT_NE(motorSeed(99, profile("casual"), 9, 4), motorSeed(99, slowCasual(), 9, 4));
}

// What a level editor sees while it waits: a report after every flight, counting up per profile
// to the planned flights, and wins that add up to the table's.
TEST(Playtest, ReportsEveryFinishedFlight)
{
    const std::vector<TileMap> maps(size_t(kLevelCount), smallRoom());
    PlaytestOptions options;
    options.levels = {0, 1};
    options.profiles = {&profile("casual"), &slowCasual()};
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
    const std::vector<TileMap> maps(size_t(kLevelCount), smallRoom());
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
    const PreparedLevel level(smallRoom(), startingRecord(0), {&profile("casual")}, &cancel);
    EXPECT_TRUE(level.cancelled());
    EXPECT_TRUE(runPlaytest(maps, options).cancelled);
    EXPECT_EQ(reports, 0);
    // Without a cancel the same level's tables are whole.
    EXPECT_FALSE(PreparedLevel(smallRoom(), startingRecord(0), {&profile("casual")}).cancelled());
}

// Each lost flight comes back as a tape that the model alone flies to the same ending, in the
// order of player, level and flight, and none of the won ones.
TEST(Playtest, LostFlightsComeBackAsTapesTheModelFliesToTheirEnding)
{
    const std::vector<TileMap> maps(size_t(kLevelCount), smallRoom());
    PlaytestOptions options;
    options.levels = {8, 9};
    options.profiles = {&profile("novice"), &profile("casual")};
    options.flights = 12;
    options.seed = 99;
    options.tapeLosses = true;
    const PlaytestResult result = runPlaytest(maps, options);
    size_t lost = 0;
    for (const ProfileStats &p : result.profiles) {
        for (const LevelStats &l : p.levels)
            lost += size_t(l.lost());
    }
    ASSERT_GT(lost, 0u);
    ASSERT_EQ(result.lostFlights.size(), lost);
    for (size_t i = 0; i < result.lostFlights.size(); ++i) {
        const LostFlight &f = result.lostFlights[i];
        EXPECT_EQ(f.tape.level, f.level);
        EXPECT_EQ(f.tape.seed, botSeed(99, f.level, f.index));
        EXPECT_EQ(f.tape.ending.outcome,
                  f.ending == Ending::TimeLimit ? TapeOutcome::Unfinished : TapeOutcome::Lost);
        EXPECT_EQ(replayTape(f.tape).mismatch, "") << i;
        // Where and when it ended, as the level's heat map has it.
        EXPECT_EQ(f.ticks, f.tape.ending.ticks);
        const ProfileStats &player =
            *std::find_if(result.profiles.begin(), result.profiles.end(),
                          [&](const ProfileStats &p) { return p.profile == f.profile; });
        const std::vector<LossMark> &marks = player.levels[size_t(f.level - 8)].losses;
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const LossMark &m) {
            return m.x == f.x && m.y == f.y && m.ending == f.ending;
        })) << i;
        if (i > 0) {
            const LostFlight &before = result.lostFlights[i - 1];
            const bool novice = f.profile == options.profiles[0];
            const bool noviceBefore = before.profile == options.profiles[0];
            EXPECT_TRUE(noviceBefore > novice ||
                        (noviceBefore == novice &&
                         std::pair(before.level, before.index) < std::pair(f.level, f.index)))
                << i;
        }
    }
}

// The blocks kept for the next table: up to their bound, by size, and all given back on asking.
TEST(Playtest, KeptBlocksAreBoundedAndGivenBack)
{
    LargeBlocks &blocks = LargeBlocks::kept();
    blocks.giveBack();
    void *const page = mapHugePages(kHugePage);
    void *const most = mapHugePages(LargeBlocks::kMostBytes);
    EXPECT_TRUE(blocks.keep(page, kHugePage));
    EXPECT_EQ(blocks.take(2 * kHugePage), nullptr);
    EXPECT_EQ(blocks.take(kHugePage), page);
    EXPECT_TRUE(blocks.keep(most, LargeBlocks::kMostBytes));
    // Full: the caller unmaps what is not kept.
    EXPECT_FALSE(blocks.keep(page, kHugePage));
    EXPECT_EQ(blocks.keptBytes(), LargeBlocks::kMostBytes);
    blocks.giveBack();
    EXPECT_EQ(blocks.keptBytes(), 0u);
    EXPECT_EQ(blocks.take(LargeBlocks::kMostBytes), nullptr);
    munmap(page, kHugePage);
}

// A playtest keeps its tables' blocks from level to level of a hand, and holds none once it has
// returned: an idle level editor keeps no tables' memory.
TEST(Playtest, APlaytestGivesBackWhatItKept)
{
    const std::vector<TileMap> maps(size_t(kLevelCount), smallRoom());
    PlaytestOptions options;
    options.levels = {0, 1};
    options.profiles = {&profile("casual"), &profile("expert")};
    options.flights = 2;
    size_t keptDuringLevel1 = 0;
    options.onFlight = [&](const PlaytestProgress &p) {
        if (p.level == 1)
            keptDuringLevel1 = std::max(keptDuringLevel1, LargeBlocks::kept().keptBytes());
    };
    LargeBlocks::kept().giveBack();
    const PlaytestResult result = runPlaytest(maps, options);
    ASSERT_EQ(result.profiles.size(), 2u);
    EXPECT_EQ(result.profiles[1].levels.size(), 2u);
    EXPECT_EQ(LargeBlocks::kept().keptBytes(), 0u);
    // Level 1's tables took level 0's blocks: what is kept meanwhile is the searches' arrays.
    EXPECT_LT(keptDuringLevel1, LargeBlocks::kMostBytes / 2);
}

} // namespace
} // namespace talvo::levels
