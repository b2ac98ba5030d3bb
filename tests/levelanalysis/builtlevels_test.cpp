// SPDX-License-Identifier: GPL-3.0-or-later
// The ten levels as built: what the game will read.
#include "levelanalysis/levelcheck.h"
#include "levelanalysis/notation.h"
#include "model/game.h"
#include "model/levelfile.h"
#include "model/levelparams.h"
#include "model/replay.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace talvo::levels {
namespace {

class BuiltLevels : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (int32_t level = 0; level < kLevelCount; ++level) {
            TileMap map{};
            const LevelReadResult read = readLevel(TALVO_LEVEL_FILE, level, map);
            ASSERT_EQ(read.kind, LevelReadResult::Kind::Loaded) << read.message;
            s_maps.push_back(map);
            s_routes.push_back(solveLevel(map, level, kSupplyGradeStart));
        }
    }

    static inline std::vector<TileMap> s_maps;
    static inline std::vector<std::optional<Route>> s_routes;
};

TEST_F(BuiltLevels, EachIsWonByItsRouteWithTheStartingFuelAndNoBots)
{
    ASSERT_EQ(s_routes.size(), size_t(kLevelCount));
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const auto &route = s_routes[size_t(level)];
        ASSERT_TRUE(route) << "level " << level;

        // As after a restart: no upgrade taken.
        Game game(
            CampaignRecord{level, kSensorGradeStart, kSupplyGradeStart, kSupplyGradeStart, true});
        game.startLevelOnMap(s_maps[size_t(level)], 1234 + uint64_t(level), Game::Bots::None);
        const Flight &flight = game.flight();
        const int32_t fuel = flight.fuel;
        ASSERT_EQ(fuel, 150);
        ASSERT_FALSE(turboOn(flight.fuelGrade));

        const FlightRun run = flyFlight(game, route->presses, route->ticks + 1000);
        EXPECT_EQ(run.outcome, level == kLastLevel ? Outcome::Completed : Outcome::Won)
            << "level " << level;
        EXPECT_EQ(run.ticks, route->ticks) << "level " << level;
        EXPECT_EQ(flight.fuel, fuel - route->pushes) << "level " << level;
        EXPECT_LE(route->pushes * 2, fuel) << "level " << level << " leaves little fuel to spare";
    }
}

// The README's level table: each route's pushes and ticks as recorded when the maps were last
// changed. A rule change that shifts every route fails here even when the routes still win.
TEST_F(BuiltLevels, RoutesMatchTheLevelTable)
{
    struct Row
    {
        int32_t pushes, ticks;
    };
    const Row table[kLevelCount] = {{5, 498},   {9, 720},   {13, 849},  {15, 952},  {19, 886},
                                    {29, 1272}, {33, 1291}, {40, 1446}, {23, 984},  {48, 1660}};
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const auto &route = s_routes[size_t(level)];
        ASSERT_TRUE(route) << "level " << level;
        EXPECT_EQ(route->pushes, table[level].pushes) << "level " << level;
        EXPECT_EQ(route->ticks, table[level].ticks) << "level " << level;
    }
}

// How hard a level is, is measured by the simulated players (talvo-levels playtest, the README's
// table), not by the length of its route: slanted doors make a short way hard. What the route
// table keeps is the introduction, whose routes grow from level to level, and the serpent, the
// longest way of all.
TEST_F(BuiltLevels, FirstLevelsGrowAndTheLastIsTheLongest)
{
    for (int32_t level = 1; level <= 3; ++level) {
        const auto &before = s_routes[size_t(level - 1)];
        const auto &route = s_routes[size_t(level)];
        ASSERT_TRUE(before && route);
        EXPECT_GT(route->pushes, before->pushes) << "level " << level;
        EXPECT_GT(route->ticks, before->ticks) << "level " << level;
    }
    const auto &last = s_routes[size_t(kLastLevel)];
    ASSERT_TRUE(last);
    for (int32_t level = 0; level < kLastLevel; ++level) {
        const auto &route = s_routes[size_t(level)];
        ASSERT_TRUE(route);
        EXPECT_GT(last->pushes, route->pushes) << "level " << level;
        EXPECT_GT(last->ticks, route->ticks) << "level " << level;
    }
}

TEST_F(BuiltLevels, MatchTheirSources)
{
    // The build's list of sources, level 0 first.
    std::vector<std::string> sources;
    std::istringstream list(TALVO_LEVEL_SOURCES);
    for (std::string path; std::getline(list, path, '|');)
        sources.push_back(path);
    ASSERT_EQ(sources.size(), size_t(kLevelCount));
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const std::string &path = sources[size_t(level)];
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        const ParsedLevel parsed = parseLevelText(text.str(), path);
        ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().text();
        EXPECT_EQ(parsed.map, s_maps[size_t(level)]) << path;
    }
}

} // namespace
} // namespace talvo::levels
