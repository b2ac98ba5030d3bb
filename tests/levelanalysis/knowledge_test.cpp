// SPDX-License-Identifier: GPL-3.0-or-later
// What a simulated player may know: the screen a reaction time old, the bots its sensor shows,
// and the presses it meant to make. Each test flies one flight twice with something the player
// cannot know yet made different, and finds every decision the same until a screen could show
// the difference; and different afterwards, so that the difference is one the player would act
// on.
#include "model/levelparams.h"
#include "playerflights.h"

#include <gtest/gtest.h>

namespace talvo::levels {
namespace {

using namespace test;

class PlayerKnows : public ::testing::TestWithParam<const char *>
{};

// A press that lands three ticks later than in the other flight changes nothing before the
// screen after its tick of landing reaches the decisions, a reaction time on. The slanted door
// with the last level's bots keeps the hand busy dodging, so decisions fall inside that window
// (a player told where each press landed as soon as it landed parts there).
TEST_P(PlayerKnows, APressLandingLateChangesNothingUntilTheScreenShowsIt)
{
    constexpr int32_t kLate = 3;
    const Profile &who = profile(GetParam());
    const PreparedLevel level(slantedDoor(), campaignRecords()[kLastLevel], {&who});
    const Flight flight = startedGame(level, 8);
    const Watched onTime = fly(level, who, flight);
    ASSERT_GE(onTime.presses.size(), 8u);
    int32_t parted = 0;
    for (size_t late = 0; late < onTime.presses.size(); ++late) {
        SCOPED_TRACE(late);
        const int32_t landed = onTime.presses[late].tick;
        const Watched delayed = fly(level, who, flight, 3, {}, [&](int32_t press, int32_t tick) {
            return press == int32_t(late) ? tick + kLate : tick;
        });
        ASSERT_GT(delayed.presses.size(), late);
        ASSERT_EQ(delayed.presses[late].tick, landed + kLate);
        const int32_t at = firstDifference(onTime.decisions, delayed.decisions);
        // The screen after tick `landed` is the first that differs.
        EXPECT_GE(at, landed + 1 + who.reaction);
        parted += at < kNeverParted;
    }
    EXPECT_GT(parted, 0) << "no late press changed a decision";
}

// A bot the sensor does not show, moved back along its way: it comes head on at the place the
// vessel reaches at tick `meet`, from 30 pixels further off in one flight than in the other,
// both out of the sensor's range for a hundred ticks and more though near enough to be dodged
// were they seen. Every decision is the same until a reaction time after the first screen that
// shows either.
TEST_P(PlayerKnows, AHiddenBotMovedChangesNothingUntilTheSensorShowsIt)
{
    const Profile &who = profile(GetParam());
    const PreparedLevel level(openField(), startingRecord(0), {&who});
    Flight plain = startedGame(level, 21);
    plain.lastBot = -1;
    // Where the vessel is after each tick without the bot.
    std::vector<std::pair<int32_t, int32_t>> path{{plain.vessel.x, plain.vessel.y}};
    fly(level, who, plain, 5, [&](const Flight &f, bool all) {
        path.emplace_back(f.vessel.x, f.vessel.y);
        return observe(f, all);
    });
    plain.lastBot = 0;
    int32_t parted = 0;
    for (const int32_t meet : {150, 170, 190}) {
        SCOPED_TRACE(meet);
        ASSERT_GT(path.size(), size_t(meet));
        const auto [meetX, meetY] = path[size_t(meet)];
        auto coming = [&](int32_t further) {
            Flight f = plain;
            f.bots[0] = {meetX + meet + further, meetY + meet + further, -1, -1};
            EXPECT_LT(f.bots[0].x, kFieldWidth);
            EXPECT_LT(f.bots[0].y, kFieldHeight);
            return f;
        };
        int32_t shown = kNeverParted; // the first screen after the first frame that shows either
        auto watching = [&shown](int32_t &screen) {
            return [&shown, &screen](const Flight &f, bool all) {
                if (++screen > 0 && f.sensing[0] != Sensing::Hidden)
                    shown = std::min(shown, screen);
                return observe(f, all);
            };
        };
        int32_t screenNear = 0;
        int32_t screenFar = 0;
        const Watched near = fly(level, who, coming(0), 5, watching(screenNear));
        const Watched far = fly(level, who, coming(30), 5, watching(screenFar));
        ASSERT_GT(shown, 100) << "the bots must come into view late";
        const int32_t at = firstDifference(near.decisions, far.decisions);
        EXPECT_GE(at, shown + who.reaction);
        parted += at < kNeverParted;
    }
    EXPECT_GT(parted, 0) << "the bot's way changed nothing";
}

// From screen `from` on, one flight's screens show a bot close by and heading at the vessel, a
// bot the other flight never shows: the first decision that differs is a reaction time after
// `from` or later, never sooner (a player that read a fresher screen would dodge at once).
TEST_P(PlayerKnows, AScreenReachesTheDecisionsAReactionTimeAfterItIsShown)
{
    const Profile &who = profile(GetParam());
    const PreparedLevel level(openField(), startingRecord(0), {&who});
    Flight alone = startedGame(level);
    alone.lastBot = -1;
    const Watched plain = fly(level, who, alone);
    for (const int32_t from : {30, 70, 110}) {
        SCOPED_TRACE(from);
        int32_t screen = 0;
        int32_t startX = 0;
        int32_t startY = 0;
        const Watched warned = fly(level, who, alone, 3, [&](const Flight &f, bool all) {
            Observation o = observe(f, all);
            if (++screen == from) {
                startX = f.vessel.x + 50;
                startY = f.vessel.y + 50;
            }
            if (screen >= from) {
                const int32_t run = screen - from;
                o.bots[size_t(o.botCount++)] = {startX - run, startY - run};
            }
            return o;
        });
        ASSERT_GT(screen, from);
        const int32_t at = firstDifference(plain.decisions, warned.decisions);
        ASSERT_LT(at, kNeverParted) << "the bot changed nothing";
        EXPECT_GE(at, from + who.reaction);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, PlayerKnows, ::testing::Values("novice", "casual", "expert"),
                         playerName);

} // namespace
} // namespace talvo::levels
