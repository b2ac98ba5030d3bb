// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated players' long runs: every table and flight against their recorded fingerprint,
// and the four players against each other over many flights.
#include "levelanalysis/levelset.h"
#include "levelanalysis/playdigest.h"
#include "playerflights.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using namespace test;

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
        const PreparedLevel level(m.map, campaignRecords()[kLastLevel]);
        for (const Row &row : m.rows) {
            SCOPED_TRACE(row.name);
            const Profile &who = profile(row.name);
            Fingerprint tables;
            size_t reachable = 0;
            for (const auto &table : level.tables(who)) {
                for (uint32_t i = 0; i < level.space().size(); ++i) {
                    const uint32_t cost = table->at(level.space().decode(i));
                    tables.add(cost);
                    reachable += cost != GoalTable::kUnreachable;
                }
            }
            Fingerprint flights;
            int32_t wins = 0;
            for (int32_t i = 0; i < 8; ++i) {
                std::vector<KeyPress> presses;
                FlightHooks hooks;
                hooks.presses = &presses;
                const FlightResult r = playFlight(level, who, 17, i, hooks);
                wins += r.ending == Ending::Won;
                addFlight(flights, r, presses);
            }
            EXPECT_EQ(reachable, row.reachable);
            EXPECT_EQ(tables.value(), row.tables);
            EXPECT_EQ(flights.value(), row.flights);
            EXPECT_EQ(wins, row.wins);
        }
    }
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
