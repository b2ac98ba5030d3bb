// SPDX-License-Identifier: GPL-3.0-or-later
// The tape's text: a flight written down, read back, and every way a file can fail to be a tape.
#include "model/tape.h"
#include "model/tapereplay.h"
#include "support/havenmap.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace talvo {
namespace {

// One push right on the haven map, at level 2 with one upgrade of each kind: the goal in 19
// ticks. The letter is no key and the push at tick 25 comes after the end: neither is taped.
Tape shortFlight()
{
    // The numbers are the level, then the sensor, fuel and shield grades, as the head of the tape
    // below shows. Sensor grades count up from 0 while fuel and shield grades count down from 6,
    // so 1, 5, 5 is one upgrade of each.
    Game game(CampaignRecord{2, 1, 5, 5, true});
    // The seed must be the same 7 that recordTape gets below: the tape has to name the seed the
    // flight was flown with, or a replay would meet other bots.
    game.startLevelOnMap(test::havenMap(), 7);
    const std::vector<KeyPress> presses = {{0, kRecordedRight}, {3, 'A'}, {25, kRecordedLeft}};
    const FlightRun run = flyFlight(game, presses, 100);
    // All three presses go in, yet the written text says "presses 1": recordTape does the leaving
    // out, so callers can pass the list they flew with.
    return recordTape(game, 7, presses, run);
}

// The short flight's tape, recorded once: the haven map (07) with the wall of row 4 (02), the
// start (15) and the goal (17) in row 5.
const std::string kShortFlightTape = "talvo-tape 1\n"
                                     "level 2\n"
                                     "sensor-grade 1\n"
                                     "fuel-grade 5\n"
                                     "shield-grade 5\n"
                                     "seed 7\n"
                                     "row 0 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 1 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 2 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 3 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 4 07 07 07 02 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 5 07 07 07 07 07 15 17 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 6 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 7 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 8 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 9 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 10 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 11 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 12 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 13 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 14 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 15 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 16 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 17 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "row 18 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "
                                     "07 07 07 07 07\n"
                                     "presses 1\n"
                                     "press 0 right\n"
                                     "end won 19 b221068ac95b11c6\n";

// The comparison is byte for byte, so a change of key order, spacing, digit width or checksum
// fails here. The same text is the base of the malformed cases further down; a change of format
// has to be carried into their line numbers too.
TEST(Tape, AShortFlightWrittenDown)
{
    EXPECT_EQ(writeTape(shortFlight()), kShortFlightTape);
}

// Every field at a value the short flight does not have: the hash, every key, a seed and a
// checksum past 2^63, a map holding every byte value, an ending that is no win.
Tape everyField()
{
    Tape tape;
    // The map has 437 tiles, 19 rows of 23. The step of 7 shares no factor with 256, so the first
    // 256 tiles take 256 different byte values; the cast drops what goes past 255, as at tile 37,
    // where 262 becomes 6.
    for (size_t i = 0; i < tape.map.size(); ++i)
        tape.map[i] = uint8_t(i * 7 + 3);
    // The short flight's text has no level-set-sha256 line, so this is the one tape here that
    // covers it. The reader wants exactly 64 lowercase hex digits.
    tape.levelSetSha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    tape.level = 9;
    // Each grade stands at an end of its range: 0 to 3 for the sensor, 3 to 6 for the other two.
    tape.grades = {3, 3, 6};
    // This is 2^64 - 1, the largest seed the reader takes; one more is among the refused cases
    // below. It would not survive a pass through a signed 64-bit number.
    tape.seed = 18446744073709551615u;
    // Two presses may share a tick, and their order within it must survive the round trip. Ticks
    // may repeat but not go back, and the last one may not lie after the ending's tick.
    tape.presses = {{0, kRecordedLeft},  {0, kRecordedUp},    {17, kRecordedRight},
                    {17, kRecordedDown}, {4000, kRecordedUp}, {119999, kRecordedEscape}};
    // Tick 120000 is the highest the reader accepts for an ending. The checksum has its top bit
    // set, so reading it as a signed number would fail or change it.
    tape.ending = {TapeOutcome::Quit, 120000, 0xfedcba9876543210u};
    return tape;
}

// The tape goes to text, back to a tape and to text again. The loop shows that both directions
// agree with each other; the searches after it pin the text itself, since a writer and a reader
// that share a mistake would still agree.
TEST(Tape, WhatIsWrittenReadsBackAsItWas)
{
    for (const Tape &tape : {shortFlight(), everyField()}) {
        const std::string text = writeTape(tape);
        const TapeReading reading = readTape(text);
        // An assertion that stops the test, because a refused reading holds an empty tape and the
        // two comparisons below would only add noise.
        ASSERT_EQ(reading.error, "") << text;
        EXPECT_EQ(reading.tape, tape) << text;
        EXPECT_EQ(writeTape(reading.tape), text);
    }
    const std::string text = writeTape(everyField());
    // The line feeds at both ends make the search match whole lines, and it also fixes their
    // order: the hash stands directly before the level.
    EXPECT_NE(text.find("\nlevel-set-sha256 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c1"
                        "5b0f00a08\nlevel 9\n"),
              std::string::npos)
        << text;
    // The map is stored column by column, 19 tiles to a column, while the text goes row by row.
    // Row 0 therefore takes tiles 0, 19, 38 and 57, whose values 3, 136, 269 and 402 keep their
    // low bytes 03, 88, 0d and 92.
    EXPECT_NE(text.find("\nrow 0 03 88 0d 92 "), std::string::npos) << "row 0 is every 19th byte";
    EXPECT_NE(text.find("\npresses 6\npress 0 left\npress 0 up\npress 17 right\npress 17 down\n"
                        "press 4000 up\npress 119999 escape\nend quit 120000 fedcba9876543210\n"),
              std::string::npos)
        << text;
}

// The most presses a tape may hold, each with the longest tick and key there are: the text stays
// within the bound a program reads a tape file up to, and reads back.
TEST(Tape, TheLongestTapeFitsItsBound)
{
    Tape tape = everyField();
    // Each line "press 120000 escape" takes 20 bytes with its line feed, so 600000 presses make
    // 12000000 bytes, nearly the whole text. They can all share one tick because the order check
    // refuses only a tick that goes back.
    tape.presses.assign(size_t(kTapeMostPresses), KeyPress{kTapeLongestFlight, kRecordedEscape});
    // "unfinished" is the longest of the five ending words. The ending's tick must be no lower
    // than that of the presses, or the reader would refuse the tape.
    tape.ending = {TapeOutcome::Unfinished, kTapeLongestFlight, UINT64_MAX};
    const std::string text = writeTape(tape);
    EXPECT_LE(text.size(), kTapeMostBytes);
    // The bound is held from both sides: a longer key name or another long line breaks the check
    // above, and raising the bound by 4096 bytes or more than the text needs breaks this one.
    EXPECT_GT(text.size(), kTapeMostBytes - 4096) << "the bound is no larger than it needs to be";
    const TapeReading reading = readTape(text);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.tape.presses.size(), size_t(kTapeMostPresses));
}

// Swaps the first match only, in a copy, so the good tape stays whole for the next case. A pattern
// that is not found fails the test; otherwise a case could go on to read an unchanged tape after
// the format had moved.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_NE(at, std::string::npos) << from;
    // The test for npos is needed: string::replace throws out_of_range when the position lies past
    // the end.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(Tape, MalformedTapesAreRefusedWithTheLineAndTheReason)
{
    const std::string good = kShortFlightTape;
    // Only columns 0 to 6 of the row; the other 16 tiles stay behind it in the text. Dropping the
    // last tile here leaves 22 and adding one gives 24, while ten more make 33 tiles and run into
    // the limit on fields, which is reported instead of a tile count.
    const std::string row5 = "row 5 07 07 07 07 07 15 17";
    const std::string end = "end won 19 b221068ac95b11c6\n";
    struct Case
    {
        std::string input;
        std::string error;
    };
    // Where one edit breaks several rules, the expected message also fixes which check comes
    // first.
    const Case cases[] = {
        {"", "line 1: the file is empty, not a tape"},
        {good.substr(0, good.size() - 1),
         "line 28: no line feed at the end of the line: the tape is cut short"},
        {good.substr(0, good.find("row 7")), "line 14: the tape ends here, cut short"},
        {good.substr(0, good.find(end)), "line 28: the tape ends here, cut short"},
        {"GIF89a\n", "line 1: not a tape: it begins with 'GIF89a', not 'talvo-tape'"},
        {replaced(good, "talvo-tape 1", "talvo-tape 2"),
         "line 1: tape version '2': this program reads version 1"},
        {replaced(good, "talvo-tape 1", "talvo-tape"),
         "line 1: tape version '': this program reads version 1"},
        // Missing, unknown, repeated and misplaced lines and fields.
        {replaced(good, "seed 7\n", ""), "line 6: 'seed' missing, or 'row' out of place"},
        {replaced(good, "level 2\n", "level 2\nlevel 2\n"),
         "line 3: 'sensor-grade' missing, or 'level' out of place"},
        {replaced(good, "seed 7\n", "seed 7\ncolour blue\n"), "line 7: unknown key 'colour'"},
        {replaced(good, "level 2\n", "level 2 3\n"), "line 2: 'level' takes 1 field, not 2"},
        {replaced(good, "presses 1\n", "presses\n"), "line 26: 'presses' takes 1 field, not 0"},
        {replaced(good, end, "end won 19\n"), "line 28: 'end' takes 3 fields, not 2"},
        {replaced(good, end, end + "\n"), "line 29: more after the end"},
        {replaced(good, "seed 7\n", "\nseed 7\n"), "line 6: a blank line"},
        {replaced(good, "seed 7\n", "seed  7\n"), "line 6: a field is empty (two spaces?)"},
        {replaced(good, "seed 7\n", "seed 7\r\n"),
         "line 6: a carriage return: a tape's lines end with a line feed alone"},
        // Numbers out of their ranges or no numbers at all.
        {replaced(good, "level 2\n", "level 10\n"),
         "line 2: level must be a whole number from 0 to 9, not '10'"},
        {replaced(good, "fuel-grade 5\n", "fuel-grade 2\n"),
         "line 4: fuel-grade must be a whole number from 3 to 6, not '2'"},
        {replaced(good, "sensor-grade 1\n", "sensor-grade 1.5\n"),
         "line 3: sensor-grade must be a whole number from 0 to 3, not '1.5'"},
        {replaced(good, "seed 7\n", "seed -7\n"),
         "line 6: seed must be a whole number from 0 to 18446744073709551615, not '-7'"},
        {replaced(good, "seed 7\n", "seed 18446744073709551616\n"),
         "line 6: seed must be a whole number from 0 to 18446744073709551615, not "
         "'18446744073709551616'"},
        {replaced(good, "level 2\n", "level-set-sha256 9F86\nlevel 2\n"),
         "line 2: level-set-sha256 must be 64 lowercase hex digits, not '9F86'"},
        // The map.
        {replaced(good, row5, "row 5 07 07 07 07 07 15 1g"),
         "line 12: the tile in column 6 of row 5 must be two lowercase hex digits, not '1g'"},
        {replaced(good, row5, "row 5 07 07 07 07 07 15 017"),
         "line 12: the tile in column 6 of row 5 must be two lowercase hex digits, not '017'"},
        {replaced(good, row5, "row 5 07 07 07 07 07 15"), "line 12: row 5 has 22 tiles, not 23"},
        {replaced(good, row5, "row 6 07 07 07 07 07 15 17"), "line 12: row 5 expected, not '6'"},
        {replaced(good, row5, row5 + " 07"), "line 12: row 5 has 24 tiles, not 23"},
        {replaced(good, row5, row5 + " 07 07 07 07 07 07 07 07 07 07"),
         "line 12: more fields than any line of a tape has"},
        {replaced(good, "row 18", "presses 0\nrow 18"),
         "line 25: 'row' missing, or 'presses' out of place"},
        // The presses and the end.
        {replaced(good, "press 0 right\n", "press -1 right\n"),
         "line 27: a press's tick must be a whole number from 0 to 120000, not '-1'"},
        {replaced(good, "press 0 right\n", "press 0 fire\n"),
         "line 27: unknown key 'fire': left, up, right, down or escape"},
        {replaced(good, "presses 1\npress 0 right\n", "presses 2\npress 5 right\npress 4 left\n"),
         "line 28: a press at tick 4 after one at tick 5: presses go in the order of their ticks"},
        {replaced(good, "presses 1\n", "presses 2\n"), "line 28: 2 presses announced, 1 found"},
        {replaced(good, "presses 1\n", "presses 0\n"),
         "line 27: more presses than the 0 announced"},
        {replaced(good, "press 0 right\n", "press 20 right\n"),
         "line 28: the flight ends at tick 19, before its last press at tick 20"},
        {replaced(good, end, "end crashed 19 b221068ac95b11c6\n"),
         "line 28: unknown ending 'crashed': won, lost, completed, quit or unfinished"},
        {replaced(good, end, "end won 120001 b221068ac95b11c6\n"),
         "line 28: the end's tick must be a whole number from 0 to 120000, not '120001'"},
        {replaced(good, end, "end won 19 00000000000000000\n"),
         "line 28: the checksum must be 16 lowercase hex digits, not '00000000000000000'"},
        // A message quotes a hostile line cut short and with its bytes made visible.
        {std::string("\x01\xff") + std::string(100, 'x') + "\n",
         "line 1: not a tape: it begins with "
         "'\\x01\\xffxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...', "
         "not 'talvo-tape'"},
    };
    for (const Case &c : cases) {
        const TapeReading reading = readTape(c.input);
        EXPECT_EQ(reading.error, c.error) << c.input;
        EXPECT_EQ(reading.tape, Tape{}) << "a refused tape is no tape: " << c.error;
    }
}

// A count of presses far beyond any flight is refused before a line of them is read; one within
// the bound but with no lines behind it costs nothing but its line.
TEST(Tape, AbsurdCountsAreRefusedWithoutRoomMadeForThem)
{
    const std::string good = kShortFlightTape;
    // The count does not fit in 32 bits, and the message must still quote it as it was written,
    // not a wrapped value.
    const TapeReading huge = readTape(replaced(good, "presses 1\n", "presses 10000000000\n"));
    EXPECT_EQ(huge.error,
              "line 26: presses must be a whole number from 0 to 600000, not '10000000000'");
    // One past the bound, so the limit itself is pinned from above; the next case pins it from
    // below.
    const TapeReading many = readTape(replaced(good, "presses 1\n", "presses 600001\n"));
    EXPECT_EQ(many.error, "line 26: presses must be a whole number from 0 to 600000, not '600001'");
    const TapeReading most = readTape(replaced(good, "presses 1\n", "presses 600000\n"));
    EXPECT_EQ(most.error, "line 28: 600000 presses announced, 1 found");
}

} // namespace
} // namespace talvo
