// SPDX-License-Identifier: GPL-3.0-or-later
// The README's playtest tables against the players that fly the built levels now.
#include "levelanalysis/levelset.h"
#include "levelanalysis/playdigest.h"
#include "readmetable.h"

#include <gtest/gtest.h>
#include <string>

namespace talvo::levels {
namespace {

using namespace test;

// A change to the players, their tables or the rules that changes how they fly the shipped
// levels leaves the README's figures about players that no longer fly so: the table's behaviour
// digest, recomputed from the built levels on the table's seed, must be the one it is stamped
// with.
TEST(Readme, PlaytestTableIsOfThePlayersBuilt)
{
    const std::string table = readmePlaytestTable();
    const std::string seedText = stamped(table, "Measured with seed ", 20);
    ASSERT_FALSE(seedText.empty()) << "the table names no seed";
    const uint64_t seed = std::stoull(seedText);
    const bool campaign = table.find("campaign grades") != std::string::npos;
    const std::string digest = stamped(table, "behaviour digest ", 16);
    ASSERT_EQ(digest.size(), 16u) << "the table carries no behaviour digest";

    const LevelSet set = loadLevelSet(TALVO_LEVEL_FILE);
    ASSERT_TRUE(set.error.empty()) << set.error;
    EXPECT_EQ(digest, digestText(behaviourDigest(set.levels, seed, campaign)))
        << "the players fly the levels otherwise than when the README's playtest table was "
           "measured: run make playtest";
}

} // namespace
} // namespace talvo::levels
