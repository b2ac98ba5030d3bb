// SPDX-License-Identifier: GPL-3.0-or-later
// Tapes of flights of the built levels, flown again: a tape reaches the ending it recorded, and a
// tape that was changed does not.
#include "model/tapereplay.h"

#include <gtest/gtest.h>
#include <vector>

namespace talvo {
namespace {

// Around the wall of level 0: down to row 14, right under the wall, up to the goal.
const std::vector<KeyPress> kAroundTheWall = {{0, kRecordedDown},
                                              {248, kRecordedUp},
                                              {248, kRecordedRight},
                                              {639, kRecordedLeft},
                                              {639, kRecordedUp}};

// Level 0 of the built level file as the game starts it, flown around the wall; among the bots
// of seed 4 the vessel reaches the goal with 50 of its 150 shield left.
Tape levelZeroFlight()
{
    Game game;
    const LevelReadResult read = game.startLevel(TALVO_LEVEL_FILE, 4);
    EXPECT_EQ(read.kind, LevelReadResult::Kind::Loaded) << read.message;
    const FlightRun run = flyFlight(game, kAroundTheWall, 5000);
    EXPECT_EQ(game.flight().shield, 50);
    return recordTape(game, 4, kAroundTheWall, run);
}

// The ending as it was recorded once. Any change to a rule, a level parameter, the bots, the
// generator, level 0 or the checksum's fields moves it.
TEST(TapeReplay, AFlightOfLevelZeroEndsAsRecorded)
{
    const Tape tape = levelZeroFlight();
    EXPECT_EQ(tape.level, 0);
    EXPECT_EQ(tape.grades, (Grades{0, 6, 6}));
    EXPECT_EQ(tape.presses, kAroundTheWall);
    EXPECT_EQ(tape.ending, (TapeEnding{TapeOutcome::Won, 877, 0xfa77c0979e3be451u}));
}

TEST(TapeReplay, ATapeReachesItsEndingAgainFromItsText)
{
    const TapeReading reading = readTape(writeTape(levelZeroFlight()));
    ASSERT_EQ(reading.error, "");
    const TapeReplay replay = replayTape(reading.tape);
    EXPECT_EQ(replay.mismatch, "");
    EXPECT_EQ(replay.reached, (TapeEnding{TapeOutcome::Won, 877, 0xfa77c0979e3be451u}));
}

// A tape changed in any part that decides the flight no longer reaches its ending, and says what
// it reached instead (recorded once).
TEST(TapeReplay, AChangedTapeIsRefusedWithWhatItReached)
{
    struct Case
    {
        const char *change;
        void (*apply)(Tape &);
        const char *mismatch;
    };
    const Case cases[] = {
        // The same way and time among other bots: only the state tells.
        {"seed", [](Tape &t) { t.seed = 5; },
         "it reached won at tick 877 (checksum 6f4f9431bf420252), not won at tick 877 (checksum "
         "fa77c0979e3be451)"},
        {"a press two ticks later", [](Tape &t) { t.presses[2].tick = 250; },
         "it reached unfinished at tick 877 (checksum 95d2f359fa78efe7), not won at tick 877 "
         "(checksum "
         "fa77c0979e3be451)"},
        {"a key", [](Tape &t) { t.presses[0].keyCode = kRecordedUp; },
         "it reached lost at tick 82 (checksum 2bd51206bbc69553), not won at tick 877 (checksum "
         "fa77c0979e3be451)"},
        {"a grade", [](Tape &t) { t.grades.shield = 5; },
         "it reached won at tick 877 (checksum 179880984bfa0d5f), not won at tick 877 (checksum "
         "fa77c0979e3be451)"},
        {"a tile", [](Tape &t) { t.map[size_t(mapIndex(10, 14))] = 2; },
         "it reached lost at tick 409 (checksum 19017ea606a76966), not won at tick 877 (checksum "
         "fa77c0979e3be451)"},
        {"the ending", [](Tape &t) { t.ending.checksum ^= 1; },
         "it reached won at tick 877 (checksum fa77c0979e3be451), not won at tick 877 (checksum "
         "fa77c0979e3be450)"},
    };
    const Tape recorded = levelZeroFlight();
    for (const Case &c : cases) {
        Tape tape = recorded;
        c.apply(tape);
        EXPECT_EQ(replayTape(tape).mismatch, c.mismatch) << c.change;
    }
}

// Escape ends a flight while fuel is left: the tape says quit, at the tick it was pressed.
TEST(TapeReplay, AFlightLeftWithEscapeIsTapedAsQuit)
{
    Game game;
    ASSERT_EQ(game.startLevel(TALVO_LEVEL_FILE, 4).kind, LevelReadResult::Kind::Loaded);
    const std::vector<KeyPress> presses = {{0, kRecordedDown}, {30, kRecordedEscape}};
    const FlightRun run = flyFlight(game, presses, 5000);
    const Tape tape = recordTape(game, 4, presses, run);
    EXPECT_EQ(tape.ending.outcome, TapeOutcome::Quit);
    EXPECT_EQ(tape.ending.ticks, 30);
    EXPECT_EQ(tape.presses, presses);
    EXPECT_EQ(replayTape(tape).mismatch, "");
}

} // namespace
} // namespace talvo
