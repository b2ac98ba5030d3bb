// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tape is one flight written down as text, to keep, diff, replay and watch. It holds what the
// flight started from (the map, the level and grades, the bots' seed), every key press with the
// tick it landed before, and the ending the flight reached. Version 1 reads:
//
//   talvo-tape 1
//   level-set-sha256 9f86d0...     (optional: the level file the map came from, 64 hex digits)
//   level 3                        (0..9)
//   sensor-grade 1                 (0..3)
//   fuel-grade 4                   (3..6)
//   shield-grade 5                 (3..6)
//   seed 2024                      (the bots' seed, 0..2^64-1)
//   row 0 06 06 06 ... 06          (19 rows, 0 to 18, of 23 tile codes in two hex digits each,
//   ...                             column 0 first: the level file's 437 bytes as the map shows)
//   row 18 02 02 ... 02
//   presses 3                      (how many press lines follow)
//   press 0 right                  (the tick the press landed before, and the key: left, up,
//   press 365 left                  right, down or escape; in the order of their ticks)
//   press 365 down
//   end won 513 6b1f0a93c2d4e587   (won, lost, completed, quit or unfinished; the ticks run;
//                                   the flight's final state's checksum in 16 hex digits)
//
// One space between fields, a line feed after every line, nothing else: no blank lines, no
// comments, every key once and in this order. The reader refuses anything else with the line and
// the reason, so a tape cut short or edited by hand is never half read.

#include "campaign.h"
#include "geometry.h"
#include "replay.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

inline constexpr std::string_view kTapeMagic = "talvo-tape";
inline constexpr int32_t kTapeVersion = 1;

// The longest flight a tape holds: an hour of play. Nothing in the rules ends a flight that
// hovers over a haven, so the bound is the tape's own.
inline constexpr int32_t kTapeLongestFlight = 3600 * 1000 / kTickMs; // 120000 ticks
// Every key a tape knows (the four arrows and Escape) in every tick of the longest flight: more
// presses than this is no tape, whatever its count line says.
inline constexpr int32_t kTapeMostPresses = 5 * kTapeLongestFlight;
// The longest text a tape can be: its header and map in under 4 KB, and its presses in lines of
// at most 20 bytes ("press 120000 escape"). A program need not read a longer file to refuse it.
inline constexpr size_t kTapeMostBytes = 4096 + 20 * size_t(kTapeMostPresses);

// How a taped flight ended: one of the game's outcomes, Escape (with fuel left), or still under
// way when the recording stopped.
enum class TapeOutcome { Won, Lost, Completed, Quit, Unfinished };

struct TapeEnding
{
    TapeOutcome outcome = TapeOutcome::Unfinished;
    int32_t ticks = 0;     // ticks run
    uint64_t checksum = 0; // flightChecksum of the final flight

    friend bool operator==(const TapeEnding &, const TapeEnding &) = default;
};

struct Tape
{
    TileMap map{};
    std::string levelSetSha256; // lowercase hex, or empty when not known
    int32_t level = 0;
    Grades grades;
    uint64_t seed = 0;
    // Sorted by tick; only the arrows and Escape, by their recorded codes.
    std::vector<KeyPress> presses;
    TapeEnding ending;

    friend bool operator==(const Tape &, const Tape &) = default;
};

// The tape as text, in the format above. Presses of any other key code are left out: they do
// nothing in a flight.
std::string writeTape(const Tape &tape);

// A tape read from text, or why not: "line 7: ..." with the first thing wrong.
struct TapeReading
{
    Tape tape;
    std::string error; // empty when the tape was read
};
TapeReading readTape(std::string_view text);

// The name a tape gives a recorded key code ("left", "up", "right", "down", "escape"); none for
// a code no key of a flight has.
std::optional<std::string_view> tapeKeyName(int32_t code);
// The word a tape writes for an outcome: "won", "lost", ...
std::string_view tapeOutcomeName(TapeOutcome outcome);
// An ending in words: "won at tick 513 (checksum 6b1f0a93c2d4e587)".
std::string describeEnding(const TapeEnding &ending);

} // namespace talvo
