// SPDX-License-Identifier: GPL-3.0-or-later
// The findings of a set's difficulty curve, on curves made to order.
#include "levelanalysis/curvefindings.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

// A level won `wins` times in 1,000 flights.
LevelStats won(int32_t level, int32_t wins)
{
    LevelStats stats;
    stats.level = level;
    stats.flights = 1000;
    stats.endings[size_t(Ending::Won)] = wins;
    stats.endings[size_t(Ending::Bots)] = 1000 - wins;
    return stats;
}

TEST(CurveFindings, AreJudgedWithTheIntervalsNotThePointEstimates)
{
    PlaytestResult result;
    result.profiles = {
        // 14 points down: no cliff; 17.0 down, but at least 12.6: a possible one. Level 7 was
        // not measured, so the step from 6 to 8 is not judged.
        {&profile("novice"), {won(4, 700), won(5, 560), won(6, 390), won(8, 10)}},
        // Up beyond the noise, then 27.2 down and at least 23.3: a cliff.
        {&profile("casual"), {won(4, 700), won(5, 835), won(6, 563)}},
        // 88.0 % reaches 89.9 % at most: below its floor; 89.9 % may still be 90 %.
        {&profile("expert"), {won(5, 880), won(6, 899)}},
        // 98.5 % reaches 99.1 %.
        {&profile("oracle"), {won(5, 985), won(6, 990)}},
    };
    std::vector<std::string> texts;
    for (const CurveFinding &finding : curveFindings(result))
        texts.push_back(finding.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "Possible cliff: novice falls 17.0 points from level 5 to 6 (95 % interval 12.6 "
                  "to 21.3).",
                  "Rise: casual wins level 5 more often than level 4 (83.5 % against 70.0 %), "
                  "beyond the intervals.",
                  "Cliff: casual falls 27.2 points from level 5 to 6 (95 % interval 23.3 to "
                  "31.0).",
                  "Too hard for expert: level 5 won in 88.0 % (85.8 to 89.9 %), wholly below "
                  "90.0 %.",
              }));
}

TEST(CurveFindings, TheDropsIntervalComesFromBothLevelsIntervals)
{
    // Worked out by hand from the two Wilson intervals (Newcombe's hybrid score interval).
    const Interval drop = dropInterval(won(5, 835), won(6, 563));
    EXPECT_NEAR(drop.low, 0.2331, 0.0001);
    EXPECT_NEAR(drop.high, 0.3098, 0.0001);
    // A curve that stays put has a drop interval about zero.
    const Interval none = dropInterval(won(1, 600), won(2, 600));
    EXPECT_LT(none.low, 0);
    EXPECT_GT(none.high, 0);
}

} // namespace
} // namespace talvo::levels
