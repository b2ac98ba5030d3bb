// SPDX-License-Identifier: GPL-3.0-or-later
// The tape reader over arbitrary bytes. A refused input gives a message with its line and no tape;
// a tape that is read holds only what the format allows, and writing it gives text that reads
// back to the same tape and writes the same again.
#include "model/tape.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace talvo {
namespace {

// Printing comes before the abort because abort ends the process at once; the input then stays
// visible beside the rule it broke.
[[noreturn]] void broken(const char *what, std::string_view text)
{
    // The text need not end in a NUL, so the precision bounds the read. It is clipped to 4096
    // bytes, though the size printed is the full one; a NUL inside the text ends the print sooner.
    std::fprintf(stderr, "broken invariant: %s\n--- input (%zu bytes) ---\n%.*s\n", what,
                 text.size(), int(std::min<size_t>(text.size(), 4096)), text.data());
    std::abort();
}

void check(bool ok, const char *what, std::string_view text)
{
    if (!ok)
        broken(what, text);
}

void checkWhatWasRead(const Tape &tape, std::string_view text)
{
    check(tape.level >= 0 && tape.level <= kLastLevel, "a level of the game", text);
    // The sensor grade runs upward from its start to its limit, while the supply grades run
    // downward, so for fuel and shield the limit is the lower bound.
    check(tape.grades.sensor >= kSensorGradeStart && tape.grades.sensor <= kSensorGradeLimit &&
              tape.grades.fuel >= kSupplyGradeLimit && tape.grades.fuel <= kSupplyGradeStart &&
              tape.grades.shield >= kSupplyGradeLimit && tape.grades.shield <= kSupplyGradeStart,
          "grades the campaign can reach", text);
    check(tape.ending.ticks >= 0 && tape.ending.ticks <= kTapeLongestFlight,
          "an ending within the longest flight", text);
    check(tape.presses.size() <= size_t(kTapeMostPresses), "no more presses than a tape holds",
          text);
    for (size_t i = 0; i < tape.presses.size(); ++i) {
        const KeyPress &press = tape.presses[i];
        check(press.tick >= 0 && press.tick <= tape.ending.ticks, "presses up to the end", text);
        // Equal ticks pass, so several presses may share one tick. The test of i comes first
        // because the first press has none before it to index.
        check(i == 0 || tape.presses[i - 1].tick <= press.tick, "presses in tick order", text);
        check(press.keyCode == kRecordedEscape || recordedDirection(press.keyCode).has_value(),
              "only the arrows and Escape", text);
    }
    // A SHA-256 written in hex has 64 digits; the length alone is checked here, not the digits.
    check(tape.levelSetSha256.empty() || tape.levelSetSha256.size() == 64,
          "no hash or a whole one", text);
}

} // namespace
} // namespace talvo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace talvo;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const TapeReading reading = readTape(text);
    // An empty error is the sign of success, so the tape is examined further down only when there
    // was no message.
    if (!reading.error.empty()) {
        check(reading.error.starts_with("line "), "a refusal names its line", text);
        check(reading.tape == Tape{}, "a refused input gives no tape", text);
        return 0;
    }
    checkWhatWasRead(reading.tape, text);
    // The written text is not compared with the input, which may spell the same tape differently.
    // From here on a failure prints the written text, as that is what was being read.
    const std::string written = writeTape(reading.tape);
    const TapeReading again = readTape(written);
    check(again.error.empty(), "a written tape reads back", written);
    check(again.tape == reading.tape, "a written tape reads back as the same tape", written);
    check(writeTape(again.tape) == written, "a tape read back writes the same text", written);
    return 0;
}
