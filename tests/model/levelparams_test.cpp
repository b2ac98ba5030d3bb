// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/levelparams.h"
#include "parametertables.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

using namespace talvo::test;

TEST(LevelParams, LiveBotsByLevel)
{
    for (int32_t level = 0; level <= 9; ++level) {
        Game game;
        prLEVELPARAMS(game, level, 2, 5, 4);
        EXPECT_EQ(game.iLEVEL, level);
        EXPECT_EQ(game.iLASTBOT, kLastBotByLevel[size_t(level)]) << level;
        // The level changes nothing but the bots.
        EXPECT_EQ(game.iNEAR, 80);
        EXPECT_EQ(game.iFAR, 160);
        EXPECT_EQ(game.iFUEL, 300);
        EXPECT_EQ(game.iSHIELD, 450);
        EXPECT_EQ(game.iFUELCOST, 1);
        EXPECT_EQ(game.iSHIELDLOSS, 2);
    }
}

TEST(LevelParams, ValuesByGrade)
{
    for (int32_t sensor = 0; sensor <= 3; ++sensor) {
        Game game;
        prLEVELPARAMS(game, 0, sensor, 6, 6);
        EXPECT_EQ(game.iNEAR, kRingsBySensorGrade[size_t(sensor)].near);
        EXPECT_EQ(game.iFAR, kRingsBySensorGrade[size_t(sensor)].far);
    }
    for (const Supply &row : kSupplyByGrade) {
        Game game;
        prLEVELPARAMS(game, 4, 0, row.grade, row.grade);
        EXPECT_EQ(game.iFUELGRADE, row.grade);
        EXPECT_EQ(game.iFUEL, row.points) << row.grade;
        EXPECT_EQ(game.iSHIELD, row.points) << row.grade;
        EXPECT_EQ(turboOn(game.iFUELGRADE), row.turbo) << row.grade;
    }
    // The clamp to the gauge's range is the only guard.
    Game game;
    game.shieldColor = clRed; // as a lost flight leaves it
    prLEVELPARAMS(game, 0, 0, 2, 8);
    EXPECT_EQ(game.iFUEL, 600);
    EXPECT_EQ(game.iSHIELD, 0);
    EXPECT_EQ(game.shieldColor, clGreen);
}

TEST(LevelParams, TurboIndicatorByFuelGrade)
{
    struct Case
    {
        int32_t grade;
        TColor fill;
        const char *text;
        bool hint;
    };
    for (const Case &c : {Case{3, 0x5555FF, "On", false}, Case{4, 0x5555FF, "On", false},
                          Case{5, 0xC4C6E6, "Off", true}, Case{6, 0xD2D2D2, "Off", true}}) {
        const auto indicator = turboIndicator(c.grade);
        ASSERT_TRUE(indicator) << c.grade;
        EXPECT_EQ(indicator->fill, c.fill);
        EXPECT_STREQ(indicator->text, c.text);
        EXPECT_EQ(indicator->hintVisible, c.hint);
    }
    EXPECT_FALSE(turboIndicator(2));
    EXPECT_FALSE(turboIndicator(7));
}

} // namespace
} // namespace talvo
