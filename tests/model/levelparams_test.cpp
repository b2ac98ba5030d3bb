// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/levelparams.h"
#include "parametertables.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

using namespace talvo::test;

// Holds the parameters derived from level and grades against the hand-written tables: first all
// ten levels with fixed grades, then each tabulated grade. The grades 2, 5 and 4 give different
// values for sensor, fuel and shield, so a mix-up between them shows.
TEST(LevelParams, LiveBotsByLevel)
{
    for (int32_t level = 0; level <= 9; ++level) {
        Flight flight;
        applyLevelParameters(flight, level, Grades{2, 5, 4});
        EXPECT_EQ(flight.level, level);
        EXPECT_EQ(flight.lastBot, kLastBotByLevel[size_t(level)]) << level;
        // The level changes nothing but the bots.
        EXPECT_EQ(flight.nearRange, 80);
        EXPECT_EQ(flight.farRange, 160);
        EXPECT_EQ(flight.fuel, 300);
        EXPECT_EQ(flight.shield, 450);
        EXPECT_EQ(flight.fuelCost, 1);
        EXPECT_EQ(flight.shieldLoss, 2);
    }
}

TEST(LevelParams, ValuesByGrade)
{
    for (int32_t sensor = 0; sensor <= 3; ++sensor) {
        Flight flight;
        applyLevelParameters(flight, 0, Grades{sensor, 6, 6});
        EXPECT_EQ(flight.nearRange, kRingsBySensorGrade[size_t(sensor)].near);
        EXPECT_EQ(flight.farRange, kRingsBySensorGrade[size_t(sensor)].far);
    }
    for (const Supply &row : kSupplyByGrade) {
        Flight flight;
        // Fuel and shield share one scale, so each row's grade is used for both.
        applyLevelParameters(flight, 4, Grades{0, row.grade, row.grade});
        EXPECT_EQ(flight.fuelGrade, row.grade);
        EXPECT_EQ(flight.fuel, row.points) << row.grade;
        EXPECT_EQ(flight.shield, row.points) << row.grade;
        EXPECT_EQ(turboOn(flight.fuelGrade), row.turbo) << row.grade;
    }
    // The clamp to the gauge's range is the only guard.
    Flight flight;
    // The table steps by 150 points per grade. Carried on, fuel grade 2 would give 750 and shield
    // grade 8 would give -150; the clamp makes them 600 and 0.
    applyLevelParameters(flight, 0, Grades{0, 2, 8});
    EXPECT_EQ(flight.fuel, 600);
    EXPECT_EQ(flight.shield, 0);
}

} // namespace
} // namespace talvo
